// The main window started as the screen tests drive it: the shipped
// templates and configuration with the build's qvladder as the compiler, the
// scripted dialogs and message boxes, a project folder with a QV source and a
// screen set file, and helpers that click the display, the palette and the
// screen property grid as a user does.
#pragma once

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/text.h"
#include "qelmo/hmi/forms/screeneditform.h"
#include "qelmo/hmi/forms/defihmform.h"
#include "qelmo/hmi/forms/screenform.h"
#include "qelmo/hmi/forms/screengridform.h"
#include "qelmo/ladder/forms/laddernameform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/tests/maincommands.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"

namespace qelmo {
namespace screen_test {

namespace fs = std::filesystem;
using V = std::vector<std::string>;
using testing_support::ConfigDir;
using testing_support::Named;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

constexpr const char* kProgram =
    "// The plant: counts its cycles; its operator display is a 4 x 40 LCD.\r\n"
    "DEFINE DISPLAY LCD:\r\n"
    "\t4 ROWS, 40 COLS\r\n"
    "DEFINE KEYBOARD:\r\n"
    "\t4 ROWS, 4 COLS\r\n"
    "WORD CYCLES\r\n"
    "MACHINE(1)\r\n"
    "STATE 0:\r\n"
    "\tCYCLES := CYCLES + 1\r\n"
    "\tLEVEL := CYCLES\r\n"
    "ENDMACHINE\r\n";

// A project of a QV source and a screen file, with the variables LEVEL and SPEED. The
// screen file is open, so that the project opens its set.
inline std::string ProjectFile(const std::string& screenFile) {
    return "[Qelmo Project 2.0]\r\n2\r\n"
           "T20260101000000 0Plant.qv\r\n"
           "F20260101000000 0" + screenFile + "\r\n-1\r\n-1\r\n"
           "[Relative Filenames]\r\nRelativeFileName=0,Plant.qv\r\nRelativeFileName=1," + screenFile + "\r\n"
           "[Options]\r\nOutput=Plant.hex\r\nApplicationType=qv\r\n"
           "[Open Files]\r\nOpenFile=1,1,1,1,0,0,0,0,0,0,0,0,0,0," + screenFile + "\r\n"
           "CurrentOpenFile=" + screenFile + "\r\n"
           "[Define Variables]\r\nMaxVar=2\r\nCodeVar=2\r\nDefVariable=1:LEVEL,tank level\r\n"
           "DefVariable=2:SPEED,pump speed\r\n";
}

// A set of one screen of the shipped LCD model with one text.
inline std::string OneScreenSet(const std::string& text) {
    return "[BEGIN]\r\n\t[IHM_CONF]\r\n\t\t{IHM_HARDWARE} = \"QV520\"\r\n\t\t{IHM_MODEL} = \"LCD\"\r\n"
           "\t\t{IHM_LINES} = \"4\"\r\n\t\t{IHM_COLUMNS} = \"40\"\r\n\t\t{IHM_PXLINES} = \"54\"\r\n"
           "\t\t{IHM_PXCOLUMNS} = \"410\"\r\n\t[/IHM_CONF]\r\n\t[SCREEN_0]\r\n\t\t{FILE} = \"Panel.qfm\"\r\n"
           "\t\t[FIELD_0]\r\n\t\t[/FIELD_0]\r\n\t\t[FIELD_1]\r\n\t\t\t{TEXT}\t//A fixed text.\r\n\r\n"
           "\t\t\t{Col} =\"2\" \t//Coluna;\r\n\t\t\t{Lin} =\"1\"\t//Linha;\r\n"
           "\t\t\t{SOURCE} = \"" + text + "\"\t//Text;\r\n\t\t[/FIELD_1]\r\n\t[/SCREEN_0]\r\n[END]\r\n";
}

class MainScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Start();
        // The HMI definition dialog takes the shipped LCD; the define picker
        // the variable LEVEL.
        dialogs.onExec = [](QDialog& d) {
            if (d.objectName() == "DefIHMForm") {
                auto* models = d.findChild<QComboBox*>("cbModels");
                models->setCurrentIndex(models->findText("QV520"));
                return int(kAnswerOk);
            }
            if (auto* name = dynamic_cast<TLadderName*>(&d)) return Name(*name, "Variables", "LEVEL");
            return int(kAnswerCancel);
        };
    }
    // The main window as the program starts it; a termination signal that
    // it answers is recorded in `endedBy` where the program would end.
    void Start() {
        MainFormSetup setup = testing_support::TestWindowSetup(Program(), dialogs, boxes);
        if (!endsForReal) setup.endOnSignal = [this](int sig) { endedBy.push_back(sig); };
        setup.signalGraceSeconds = graceSeconds;
        form = std::make_unique<TMainForm>(std::move(setup));
        ASSERT_FALSE(form->StartFailed());
        form->resize(1100, 760);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        boxes.Clear();
    }
    // The naming dialog: the entry of that name among the defines of that kind.
    static int Name(TLadderName& d, const char* kind, const std::string& entry) {
        const int i = d.cbTypes->findText(kind);
        EXPECT_GE(i, 0) << kind;
        d.cbTypes->setCurrentIndex(i);
        emit d.cbTypes->activated(i);
        QTableWidget* list = d.sgDef;
        for (int r = 0; r < list->rowCount(); ++r) {
            for (int c = 0; c < list->columnCount(); ++c) {
                if (!list->item(r, c) || list->item(r, c)->text().toStdString() != entry) continue;
                list->setCurrentCell(r, 0);
                d.btnClose->click();
                return d.result();
            }
        }
        ADD_FAILURE() << entry << " is not listed";
        return int(kAnswerCancel);
    }
    // The program folder: the shipped templates and configuration, with the
    // build's qvladder as the compiler.
    std::string Program() {
        return config.ProgramFolderWithBuiltCompiler();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(path, text, error)) << error;
    }
    // The project folder with its source, its screen file and its project file.
    std::string MakeProject(const std::string& screenText) {
        fs::create_directories(folder);
        Write(folder + "/Plant.qv", kProgram);
        Write(folder + "/defines.qv", "// Plant: definitions shared by the project's sources.\r\n");
        Write(folder + "/Panel.qfm", screenText);
        Write(folder + "/Plant.qpj", ProjectFile("Panel.qfm"));
        return folder + "/Plant.qpj";
    }

    // A second screen made from the project's menu, named "Setup".
    void AddSetupScreen(const char* name = "Setup") {
        const auto picker = dialogs.onExec;
        dialogs.onExec = [picker, name](QDialog& d) {
            if (auto* named = dynamic_cast<TNewFile*>(&d)) {
                named->Edit_FileName->setText(name);
                named->Button_Create->click();
                return named->result();
            }
            return picker(d);
        };
        Named<QAction>(*form, "NewScreenFile1")->setVisible(true);
        Named<QAction>(*form, "NewScreenFile1")->trigger();
        dialogs.onExec = picker;
    }

    TScreenForm& Window() { return *static_cast<TScreenForm*>(form->Screen().Widget()); }
    TScreenEditForm& Page() {
        TScreenEditForm* page = Window().GetActiveScreenEditor();
        EXPECT_NE(page, nullptr);
        return *page;
    }
    ScreenPage& Model() { return Page().Page(); }
    FCommand& Field(int i) { return *Model().Fields().at(size_t(i)); }
    // A click in the middle of the display's character cell at column c, line l.
    void ClickCell(int c, int l) {
        const PixelRect& d = Model().Display;
        const QPoint at(d.Left / 10 * 10 + 10 * c + 5, d.Top / 12 * 12 + 12 * l + 6);
        QTest::mouseClick(&Page(), Qt::LeftButton, {}, at);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&Page(), Qt::Key(key), modifiers); }
    void Palette(const char* button) { Named<QToolButton>(*form, button)->click(); }
    // A text typed on the display at column c, line l.
    void AddText(const char* text, int c, int l) {
        Palette("SBText");
        ClickCell(c, l);
        QTest::keyClicks(Page().NewLabel, text);
        QTest::keyClick(Page().NewLabel, Qt::Key_Return);
        Palette("SBPointer");
    }
    // A drag of a field's label with a key held: press, moves, release.
    void Drag(FCommand& field, QPoint by, Qt::KeyboardModifiers modifiers) {
        TScreenFieldLabel* label = Page().LabelOf(&field);
        ASSERT_NE(label, nullptr);
        const QPoint from(3, 3);
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(at), label->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, modifiers);
            QApplication::sendEvent(label, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step) send(QEvent::MouseMove, from + by * step / 4, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    }
    TScreenGrid& Grid() { return *Window().PropertyGrid(); }
    // A click on the value cell of a row of the property grid.
    void ClickGrid(const std::string& name) { testing_support::ClickScreenGridValue(Grid(), name); }
    std::vector<std::string> GridRows() { return testing_support::ScreenGridRows(Grid()); }
    // A value typed into a row's edit box and written with Enter.
    void TypeIntoGrid(const std::string& row, const char* text) {
        ClickGrid(row);
        ASSERT_TRUE(Grid().ItemEdit->isVisible()) << row;
        QTest::keyClicks(Grid().ItemEdit, text);
        QTest::keyClick(Grid().ItemEdit, Qt::Key_Return);
        EXPECT_FALSE(Grid().ItemEdit->isVisible()) << row;
    }
    // A value typed into a row of the screen's own properties.
    void TypeScreenValue(const std::string& row, const char* text) {
        auto* items = Parts(*form).TabSheet1()->findChild<QComboBox*>("ComboBoxItems");
        items->setCurrentIndex(0);
        emit items->activated(0);
        for (int r = 0; r < Grid().rowCount(); ++r) {
            if (Grid().item(r, 0)->text().toStdString() != row) continue;
            // The first row opens from its name, the others from their value.
            QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                              Grid().visualItemRect(Grid().item(r, r == 0 ? 0 : 1)).center());
        }
        ASSERT_TRUE(Grid().ItemEdit->isVisible()) << row;
        QTest::keyClicks(Grid().ItemEdit, text);
        QTest::keyClick(Grid().ItemEdit, Qt::Key_Return);
    }
    // For a person to look at: a widget, and a dialog over the main window.
    static void Shot(QWidget& w, const char* name, QWidget* over = nullptr) {
        QPixmap shot = w.grab();
        if (over) {
            QPainter painter(&shot);
            const QPixmap dialog = over->grab();
            painter.drawPixmap((shot.width() - dialog.width()) / 2, 120, dialog);
        }
        EXPECT_TRUE(shot.save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/" + name)));
    }

    // What a field is in the set, for comparing two reads of it.
    static std::string Describe(const ScreenPage& page) {
        std::string all;
        for (const auto& f : page.Fields()) {
            all += f->Type + " '" + f->Caption + "' " + std::to_string(f->Col) + "," + std::to_string(f->Lin);
            for (const CMD_ATTRIB& p : f->Attribs) {
                const ATT_TYPE& v = p.Value;
                all += " " + p.Name + "=" +
                       (v.Index == -1 ? v.Text : std::to_string(v.Kind) + ":" + std::to_string(v.Index));
            }
            all += "\n";
        }
        return all;
    }

    ConfigDir config;
    FakeShellDialogs dialogs;
    ScriptedMessageBoxes boxes;
    std::vector<int> endedBy;  // the signals the window answered, where the program would end
    bool endsForReal = false;  // a signal ends the process as it ends the program
    unsigned graceSeconds = 5;
    std::unique_ptr<TMainForm> form;
    std::string folder = config.root + "Plant";
};

}  // namespace screen_test
}  // namespace qelmo
