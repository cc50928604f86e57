// Tools > Options in the real main window: the colour scheme and the editor
// font reach the open Code page and outlive a restart; the monitor polls the
// port chosen on the Monitor page; a value the dialog cannot take keeps it
// open and changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "platform/text.h"
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/synhighlighter.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/monitor/forms/monitorform.h"
#include "qelmo/monitor/forms/monitorpage.h"
#include "qelmo/monitor/tests/simcontroller.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"

namespace qelmo {
namespace {

using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

constexpr ColorRef kRed = 0x0000FF;  // COLORREF of red
constexpr int kKeyword = 5;

class OptionsDialog : public testing::Test {
public:
    std::unique_ptr<TMainForm> Start() {
        MainFormSetup setup;
        setup.programDir = program;
        setup.dialogs = &dialogs;
        setup.messages = &boxes;
        setup.showSplash = false;
        auto form = std::make_unique<TMainForm>(std::move(setup));
        EXPECT_FALSE(form->StartFailed());
        form->resize(1000, 700);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    std::string Source(const std::string& name, const std::string& text) {
        std::string error;
        EXPECT_TRUE(platform::text::writeFileAtomic(config.root + name, text, error)) << error;
        return config.root + name;
    }
    // Runs Tools > Options with `change` on the dialog before OK.
    void Options(TMainForm& form, std::function<void(TOptionsForm&)> change) {
        dialogs.onExec = [change](QDialog& d) {
            auto& options = dynamic_cast<TOptionsForm&>(d);
            options.show();
            change(options);
            options.OKButton->click();
            return options.result();
        };
        QAction* item = form.Action("Options1");
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        dialogs.onExec = nullptr;
    }

    ConfigDir config;
    std::string program = config.ProgramFolder();
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
};

TEST_F(OptionsDialog, ColourSchemeAndFontReachTheOpenEditorAndOutliveARestart) {
    const std::string file = Source("Mixer.qv", "STATE 0:\r\n  x = 1\r\n");
    std::string face;
    {
        auto form = Start();
        form->TextEditForm->OpenFile(file, -1);
        Options(*form, [&face](TOptionsForm& o) {
            o.PageControl1->setCurrentWidget(o.Pages[size_t(OptionsPage::Colours)]);
            o.ListBox1->setCurrentRow(kKeyword);
            const QPoint redCell = o.CColorGrid1->CellRect(9).center();
            QTest::mouseClick(o.CColorGrid1, Qt::LeftButton, {}, redCell);
            o.CBItalic->click();
            ASSERT_GE(o.FontOpCombo->count(), 2) << "no fixed-pitch font installed";
            o.FontOpCombo->setCurrentIndex(1);
            face = o.FontOpCombo->currentText().toStdString();
            o.FontSizeCombo->setCurrentText("12");
            // Each page, for a person to look at.
            for (int p = 0; p < kOptionsPageCount; ++p) {
                o.PageControl1->setCurrentIndex(p);
                o.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/options_" +
                                                     std::to_string(p + 1) + ".png"));
            }
        });
        EXPECT_EQ(form->Options->Colours.Colour[kKeyword], kRed);
        EXPECT_TRUE(form->Options->Colours.Italic[kKeyword]);
        EXPECT_EQ(form->Options->FontName, face);
        // The open page shows the new scheme and font.
        const SynAttribute* key = form->TextEditForm->synQv()->Attribute("KeyAttri");
        ASSERT_TRUE(key);
        EXPECT_EQ(key->Foreground, Rgb(255, 0, 0));
        EXPECT_TRUE(key->Italic);
        TFifSynEdit* editor = form->TextEditForm->GetActiveEditor();
        EXPECT_EQ(editor->EditorFont().family().toStdString(), face);
        EXPECT_EQ(editor->EditorFont().pointSize(), 12);
        form->close();
    }
    auto again = Start();
    EXPECT_EQ(again->Options->Colours.Colour[kKeyword], kRed);
    EXPECT_EQ(again->Options->FontName, face);
    EXPECT_EQ(again->Options->FontSize, 12);
    again->TextEditForm->OpenFile(file, -1);
    EXPECT_EQ(again->TextEditForm->synQv()->Attribute("KeyAttri")->Foreground, Rgb(255, 0, 0));
    EXPECT_EQ(again->TextEditForm->GetActiveEditor()->EditorFont().family().toStdString(), face);
    // The dialog shows what was kept.
    dialogs.onExec = [&face](QDialog& d) {
        auto& o = dynamic_cast<TOptionsForm&>(d);
        EXPECT_EQ(o.FontOpCombo->currentText().toStdString(), face);
        EXPECT_EQ(o.FontSizeCombo->currentText(), "12");
        return int(kAnswerCancel);
    };
    again->Action("Options1")->trigger();
    again->close();
}

// The monitor's own message sends the user to Tools > Options > Monitor;
// what is chosen there is the port, speed and controller the polling uses.
TEST_F(OptionsDialog, MonitorPortChosenInOptionsIsTheOneThePollingOpens) {
    monitortest::SimController sim;
    ASSERT_TRUE(sim.ok());
    sim.setProgramNames({"PUMP.QV"});
    sim.setMemory(3, 100, "\x34\x12");
    const std::string file = Source("PUMP.qv", "STATE 0:\r\n");
    auto form = Start();
    form->TextEditForm->OpenFile(file, -1);
    dialogs.onExec = [](QDialog& d) {
        auto* w = dynamic_cast<TMonitorForm*>(&d);
        if (!w) return 2;
        w->nameEdit->setText("LEVEL");
        w->addrFirstMaskEdit->setText("100");
        w->addrLastMask->setText("102");
        w->xAddrMask->setText("3");
        w->addButton->click();
        w->CheckMEMORY->item(0)->setCheckState(Qt::Checked);
        return 1;
    };
    form->MonitorStartClick();
    auto* page = form->TabSheet4->findChild<MonitorPage*>();
    ASSERT_TRUE(page);

    // Nothing configured yet: the monitor says where to go.
    page->startButton->click();
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_NE(boxes.shown.back().text.find("Go to Tools->Options->Monitor"), std::string::npos);
    EXPECT_FALSE(form->SerialTimer->isActive());

    Options(*form, [&sim](TOptionsForm& o) {
        o.PageControl1->setCurrentWidget(o.Pages[size_t(OptionsPage::Monitor)]);
        EXPECT_EQ(o.PageControl1->tabText(o.PageControl1->currentIndex()), "Monitor");
        o.ComboComm->setEditText(QString::fromStdString(sim.portName()));
        o.ComboRate->setCurrentIndex(0);
        o.ComboID->setCurrentIndex(0);
    });
    EXPECT_EQ(form->Options->CommPort, sim.portName());
    EXPECT_EQ(form->Options->CommBaud, "9600");
    EXPECT_EQ(form->Options->Plc_ID, "1");

    page->startButton->click();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* v = page->memoryGrid->item(0, 1);
        if (v && v->text() == "4660") loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(page->memoryGrid->item(0, 1));
    EXPECT_EQ(page->memoryGrid->item(0, 1)->text(), "4660");
    EXPECT_EQ(page->progNameLabel->text(), "Program Found: PUMP");
    page->stopButton->click();
    EXPECT_FALSE(sim.frames().empty());
    form->close();
}

// OK with a RAM size that is not a whole number, or a monitor list without a
// choice: the message names the value, the dialog stays open on it, and none
// of the dialog's values is applied.
TEST_F(OptionsDialog, AValueThatCannotBeTakenKeepsTheDialogOpenAndChangesNothing) {
    auto form = Start();
    const TVeskOptions before = *form->Options;
    struct Case {
        const char* name;
        std::function<void(TOptionsForm&)> spoil;
        const char* control;
    };
    const Case cases[] = {
        {"ram", [](TOptionsForm& o) { o.edOtherRAM->setText("1x"); }, "edOtherRAM"},
        {"empty ram", [](TOptionsForm& o) { o.edOtherRAM->clear(); }, "edOtherRAM"},
        {"no port", [](TOptionsForm& o) { o.ComboComm->setEditText(""); }, "ComboComm"},
        {"no speed", [](TOptionsForm& o) { o.ComboRate->setCurrentIndex(-1); }, "ComboRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        int result = -1;
        dialogs.onExec = [&](QDialog& d) {
            auto& o = dynamic_cast<TOptionsForm&>(d);
            o.show();
            o.Check("SplashScreenCB")->setChecked(!o.Check("SplashScreenCB")->isChecked());
            o.TabSizeEdit->setText("5");
            c.spoil(o);
            o.OKButton->click();
            EXPECT_TRUE(o.isVisible());
            QWidget* bad = o.findChild<QWidget*>(c.control);
            EXPECT_TRUE(bad && (o.focusWidget() == bad || bad->isAncestorOf(o.focusWidget())));
            result = o.result();
            return int(kAnswerCancel);
        };
        form->Action("Options1")->trigger();
        EXPECT_NE(result, int(kAnswerOk));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, kOptionsCaption);
        EXPECT_EQ(form->Options->SplashScreen, before.SplashScreen);
        EXPECT_EQ(form->Options->TabSize, before.TabSize);
    }
    dialogs.onExec = nullptr;
    form->close();
}

}  // namespace
}  // namespace qelmo
