// Tools > Options in the real main window: the colour scheme and the editor
// font reach the open Code page and outlive a restart; a value the dialog
// cannot take keeps it open and changes nothing. (The Monitor page with the
// polling is in mainmonitor_test.cpp.)
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <optional>
#include <set>
#include <variant>

#include "platform/settings.h"
#include "platform/text.h"
#include "qelmo/shell/idesettings.h"
#include <filesystem>
#include "qelmo/editor/forms/fifsynedit.h"
#include "qelmo/editor/forms/synhighlighter.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/optionsform.h"
#include "qelmo/shell/optionsdialog.h"
#include "qelmo/shell/forms/qtcolours.h"
#include "qelmo/shell/tests/configdir.h"
#include "qelmo/shell/tests/fakedialogs.h"
#include "qelmo/shell/tests/testwindow.h"
#include "qelmo/shell/tests/mainwidgets.h"
#include "qelmo/shell/tests/maincommands.h"

namespace qelmo {
namespace {

using testing_support::Named;

using testing_support::ConfigDir;
using testing_support::FakeShellDialogs;
using testing_support::ScriptedMessageBoxes;

constexpr ColorRef kRed = 0x0000FF;  // COLORREF of red
constexpr int kKeyword = 5;

class OptionsDialog : public testing::Test {
public:
    std::unique_ptr<TMainForm> Start() {
        auto form = std::make_unique<TMainForm>(testing_support::TestWindowSetup(program, dialogs, boxes));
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
        QAction* item = Named<QAction>(form, "Options1");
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
        Parts(*form).TextEditForm()->OpenFile(file, -1);
        Options(*form, [&face](TOptionsForm& o) {
            o.PageControl1->setCurrentWidget(o.Pages[OptionsPage::Colours]);
            o.ListBox1->setCurrentRow(kKeyword);
            const QPoint redCell = o.CColorGrid1->CellRect(9).center();
            QTest::mouseClick(o.CColorGrid1, Qt::LeftButton, {}, redCell);
            o.CBItalic->click();
            ASSERT_GE(o.FontOpCombo->count(), 2) << "no fixed-pitch font installed";
            o.FontOpCombo->setCurrentIndex(1);
            face = o.FontOpCombo->currentText().toStdString();
            o.FontSizeCombo->setCurrentText("12");
            // The drop-down lists show every row whole.
            o.PageControl1->setCurrentWidget(o.Pages[OptionsPage::Style]);
            for (QComboBox* combo : {o.FontSizeCombo, o.FontOpCombo}) {
                combo->showPopup();
                QAbstractItemView* list = combo->view();
                ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 60000));
                const int rows = std::min(combo->count(), combo->maxVisibleItems());
                for (int r = 0; r < rows; ++r) {
                    const QRect row = list->visualRect(combo->model()->index(r, 0));
                    EXPECT_TRUE(row.top() >= 0 && row.bottom() <= list->viewport()->rect().bottom())
                        << combo->objectName().toStdString() << " row " << r << ": " << row.top() << " to "
                        << row.bottom() << " in " << list->viewport()->height();
                }
                combo->grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/options_popup.png"));
                combo->hidePopup();
            }
            // Each page, for a person to look at.
            for (int p = 0; p < kOptionsPageCount; ++p) {
                o.PageControl1->setCurrentIndex(p);
                o.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/options_" +
                                                     std::to_string(p + 1) + ".png"));
            }
        });
        EXPECT_EQ(form->OptionsModel().Colours.Colour[kKeyword], kRed);
        EXPECT_TRUE(form->OptionsModel().Colours.Italic[kKeyword]);
        EXPECT_EQ(form->OptionsModel().FontName, face);
        // The open page shows the new scheme and font.
        const SynAttribute* key = Parts(*form).TextEditForm()->synQv()->Attribute("KeyAttri");
        ASSERT_TRUE(key);
        EXPECT_EQ(key->Foreground, Rgb(255, 0, 0));
        EXPECT_TRUE(key->Italic);
        TFifSynEdit* editor = Parts(*form).TextEditForm()->GetActiveEditor();
        EXPECT_EQ(editor->EditorFont().family().toStdString(), face);
        EXPECT_EQ(editor->EditorFont().pointSize(), 12);
        form->close();
    }
    auto again = Start();
    EXPECT_EQ(again->OptionsModel().Colours.Colour[kKeyword], kRed);
    EXPECT_EQ(again->OptionsModel().FontName, face);
    EXPECT_EQ(again->OptionsModel().FontSize, 12);
    Parts(*again).TextEditForm()->OpenFile(file, -1);
    EXPECT_EQ(Parts(*again).TextEditForm()->synQv()->Attribute("KeyAttri")->Foreground, Rgb(255, 0, 0));
    EXPECT_EQ(Parts(*again).TextEditForm()->GetActiveEditor()->EditorFont().family().toStdString(), face);
    // The dialog shows what was kept.
    dialogs.onExec = [&face](QDialog& d) {
        auto& o = dynamic_cast<TOptionsForm&>(d);
        EXPECT_EQ(o.FontOpCombo->currentText().toStdString(), face);
        EXPECT_EQ(o.FontSizeCombo->currentText(), "12");
        return int(kAnswerCancel);
    };
    Named<QAction>(*again, "Options1")->trigger();
    again->close();
}

// Every value of the user key, each stored unlike a first start's, comes
// back through a restart and Options: the dialog shows what is stored, and
// OK without a change writes back what was read. The rows whose value is
// the window's own state are written as the window is.
TEST_F(OptionsDialog, EveryStoredSettingShowsAndOkWithoutAChangeKeepsIt) {
    using platform::settings::Key;
    using platform::settings::Root;
    using StoredValue = std::variant<int, std::string>;
    const std::vector<FontRow> faces = FilterFontFamilies(TOptionsForm::SystemFontFamilies());
    ASSERT_GE(faces.size(), 2u) << "no fixed-pitch font installed";
    struct Stored {
        Stored(std::string n, StoredValue v, std::optional<StoredValue> w = std::nullopt)
            : name(std::move(n)), value(std::move(v)), written(std::move(w)) {}
        std::string name;
        StoredValue value;
        std::optional<StoredValue> written;  // none: the stored value
    };
    std::vector<Stored> values = {
        {"Initial Dir", "/work/plant"},
        {"CodeBlocks File", program + "/CodeBlocks.sml"},
        {"IHMForms File", program + "/IHMBlocks.sml"},
        {"Maximized", 1},
        {"Compiler Type", 1},
        {"ExtraLib", "extra.lib"},
        {"SplashScreen", 0},
        {"SmartTabs", 1},
        {"AutoIndent", 1},
        {"ScrollPastEOL", 1},
        {"TabSize", 5},
        {"CtrlTabSwitch", 0},
        {"AlignProjManLeft", 0},
        {"Clp MHz", 18},
        {"RamMem", 256},
        {"MenosW", 1},
        {"MenosL", 1},
        {"MenosM", 1},
        {"OtherPar", 1},
        {"OtherRam", "256"},
        {"BuildLogo", 0},
        {"MagicHomeKey", 0},
        {"GroupUndo", 0},
        {"HideScrollbars", 1},
        {"ShowSpecialChars", 1},
        {"SmartTabDelete", 1},
        {"TabIndent", 1},
        {"TabsToSpaces", 1},
        {"TrimTrailingSpaces", 1},
        {"BigIcons", 1},
        {"MarginWidth", 20},
        {"MarginVisible", 0},
        {"MarginLineNumbers", 1},
        {"MarginBevel", 0},
        {"CodeWindowTitle", 0},
        {"ShowCompilerOutputW", 0},
        {"ShowCompilerOutputE", 1},
        {"RememberStuff", 1},
        {"ToolbarOn", 0},
        // Whether the project manager showed as the window closed: without a
        // project it is hidden.
        {"ProjManOn", 1, 0},
        {"CompOutputOn", 1},
        {"TabBarOn", 0},
        {"StatusBarOn", 0},
        {"ExtraQv520Switches", "-z"},
        {"ExtraQv410Switches", "-y"},
        {"HideFindBox", 0},
        {"CategorizeHeaders", 1},
        {"NoShowProjManHints", 1},
        {"FontName", faces[1].Name},
        {"FontSize", 12},
        {"FontCharset", faces[1].Charset},
        {"KeepXPos", 0},
        {"WrapSearches", 0},
        {"HideStdHeaders", 0},
        {"idx_PlcID", 3},
        {"idx_CommPort", 4},
        {"idx_CommBaud", 3},
        {"Plc_ID", "4"},
        {"CommPort", "/dev/ttyUSB0"},
        {"CommBaud", "57600"},
        {"ShowCodeSidebar", 0},
        {"EditOptionsOn", 0},
        {"ProxyHost", "proxy"},
        {"ProxyPort", "3128"},
        {"MSDOS Stay Open", 1},
        // Written from the child windows' state, which the panels' restore
        // ("RememberStuff") maximises; no stored value is read back.
        {"TextEditFormMax", 0, 1},
    };
    for (int n = 1; n <= 8; ++n) {
        values.push_back({"ReopenProject" + std::to_string(n), "/work/p" + std::to_string(n) + ".qpj"});
        values.push_back({"ReopenFile" + std::to_string(n), "/work/f" + std::to_string(n) + ".qv"});
    }
    std::vector<Stored> colours = {{"BGColour", 0x102030}, {"MarginColour", 0x405060}};
    for (int n = 1; n <= 10; ++n) {
        colours.push_back({"Colour" + std::to_string(n), 0x010101 * n});
        colours.push_back({"Bold" + std::to_string(n), n % 2});
        colours.push_back({"Italic" + std::to_string(n), (n + 1) % 2});
        colours.push_back({"Underline" + std::to_string(n), n % 3 == 0});
    }
    // The table covers every row of the user key.
    std::set<std::string> named;
    for (const Stored& v : values) named.insert(v.name);
    for (const SettingRow& row : UserSettingRows())
        for (int n = 0; n < row.count; ++n) EXPECT_TRUE(named.count(SettingName(row, n))) << SettingName(row, n);

    auto write = [](Key& key, const std::vector<Stored>& rows) {
        for (const Stored& v : rows) {
            if (auto* i = std::get_if<int>(&v.value)) ASSERT_TRUE(key.writeInt(v.name, *i)) << v.name;
            else ASSERT_TRUE(key.writeText(v.name, std::get<std::string>(v.value))) << v.name;
        }
    };
    {
        Key user = *Key::create(Root::CurrentUser, kSettingsKeyPath);
        write(user, values);
        Key colourKey = *user.createSubKey(kColoursSubKey);
        write(colourKey, colours);
        Key machine = *Key::create(Root::LocalMachine, kSettingsKeyPath);
        machine.writeInt("Number of Compilers", 2);
        for (const char* v : {"AboutQelmo", "AboutZentrel", "AboutCopyright"}) machine.writeText(v, "");
        for (int k = 1; k <= 2; ++k) {
            machine.writeText("Name" + std::to_string(k), "Compiler " + std::to_string(k));
            machine.writeInt("Type" + std::to_string(k), 1);
            machine.writeText("Cmd" + std::to_string(k), "qvladder");
        }
    }
    {
        auto form = Start();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.Lines().front();
        Options(*form, [&faces](TOptionsForm& o) {
            EXPECT_TRUE(o.findChild<QRadioButton*>("rbOpen")->isChecked());
            EXPECT_EQ(o.FontOpCombo->currentText().toStdString(), faces[1].Name);
            EXPECT_EQ(o.FontSizeCombo->currentText(), "12");
            EXPECT_EQ(o.ComboBox6->currentText(), "Compiler 2");
            EXPECT_EQ(o.TabSizeEdit->text(), "5");
            o.PageControl1->setCurrentWidget(o.Pages[OptionsPage::Compilers]);
            o.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/options_stored.png"));
        });
        form->close();
    }
    auto read = [](const Key& key, const std::vector<Stored>& rows) {
        for (const Stored& v : rows) {
            const StoredValue wanted = v.written ? *v.written : v.value;
            if (std::holds_alternative<int>(wanted)) {
                int32_t got = -12345;
                EXPECT_TRUE(key.readInt(v.name, got)) << v.name;
                EXPECT_EQ(got, std::get<int>(wanted)) << v.name;
            } else {
                std::string got = "(none)";
                EXPECT_TRUE(key.readText(v.name, got)) << v.name;
                EXPECT_EQ(got, std::get<std::string>(wanted)) << v.name;
            }
        }
    };
    auto user = Key::open(Root::CurrentUser, kSettingsKeyPath);
    ASSERT_TRUE(user);
    read(*user, values);
    auto colourKey = user->openSubKey(kColoursSubKey);
    ASSERT_TRUE(colourKey);
    read(*colourKey, colours);
}

// With the default face, the size chosen is shown, kept and used.
TEST_F(OptionsDialog, TheDefaultFaceTakesTheStoredSize) {
    Start()->close();  // every setting stored once
    {
        platform::settings::Key user =
            *platform::settings::Key::create(platform::settings::Root::CurrentUser, kSettingsKeyPath);
        user.writeText("FontName", "");
        user.writeInt("FontSize", 12);
    }
    const std::string file = Source("Mixer.qv", "STATE 0:\r\n");
    {
        auto form = Start();
        Parts(*form).TextEditForm()->OpenFile(file, -1);
        EXPECT_EQ(Parts(*form).TextEditForm()->GetActiveEditor()->EditorFont().pointSize(), 12);
        Options(*form, [](TOptionsForm& o) {
            EXPECT_EQ(o.FontOpCombo->currentIndex(), 0);
            EXPECT_EQ(o.FontSizeCombo->currentText(), "12");
        });
        EXPECT_EQ(form->OptionsModel().FontSize, 12);
        form->close();
    }
    auto user = platform::settings::Key::open(platform::settings::Root::CurrentUser, kSettingsKeyPath);
    int32_t size = 0;
    ASSERT_TRUE(user && user->readInt("FontSize", size));
    EXPECT_EQ(size, 12);
}

// A settings file that cannot be used, or holds a value outside its range,
// is said once at the start, in one box naming the file; the window starts
// with the defaults (a margin it can draw), and the next start is silent.
TEST_F(OptionsDialog, AnUnusableSettingsFileIsSaidOnceAndTheWindowStarts) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
        bool asideKept;
    };
    const std::string values = config.userKey() + "values.reg";
    const Case cases[] = {
        {"margin out of range", "dword BigIcons=0\ndword MarginWidth=2147483647\ndword MarginVisible=1\n",
         "\"MarginWidth\"", false},
        {"too large", "sz Big=" + std::string(platform::settings::kMaxValuesFileBytes, 'x') + "\n",
         "is too large to hold settings", true},
        {"emptied", "", "is empty", false},
        {"corrupt", "\x01\x02garbage\n\xff\xfe", "hold no setting", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(config.root + "config/user");
        std::filesystem::create_directories(config.userKey());
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(values, c.bytes, error)) << error;
        // The boxes about the settings (a first start may also ask about compilers).
        auto said = [&] {
            std::vector<std::string> texts;
            for (const auto& box : boxes.shown)
                if (box.caption == "Settings") texts.push_back(box.text);
            return texts;
        };
        boxes.Clear();
        {
            auto form = Start();
            const std::vector<std::string> texts = said();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(values), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find(c.said), std::string::npos) << texts[0];
            EXPECT_EQ(std::filesystem::exists(values + ".bad"), c.asideKept);
            EXPECT_EQ(form->OptionsModel().MarginWidth, 12);
            form->close();
        }
        boxes.Clear();
        auto again = Start();
        EXPECT_TRUE(said().empty()) << said().front();
        again->close();
    }
}

// A new user on a machine where Qelmo has run: the machine's compiler list
// is there, the user's settings are not. The shipped compiler is selected,
// Options shows it and OK keeps it.
TEST_F(OptionsDialog, ANewUserBesideTheMachinesSettingsHasTheShippedCompiler) {
    {
        platform::settings::Key m = *platform::settings::Key::create(platform::settings::Root::LocalMachine,
                                                                      kSettingsKeyPath);
        m.writeInt("Number of Compilers", 1);
        for (const char* v : {"AboutQelmo", "AboutZentrel", "AboutCopyright"}) m.writeText(v, "");
        m.writeText("Name1", "Zentrel QV-Ladder");
        m.writeInt("Type1", 1);
        m.writeText("Cmd1", "qvladder");
    }
    std::filesystem::remove_all(config.root + "config/user");
    auto form = Start();
    EXPECT_EQ(form->ProjectModel()->CompilerCommand, "qvladder");
    std::string shown;
    Options(*form, [&shown](TOptionsForm& o) {
        shown = o.ComboBox6->currentText().toStdString();
        o.grab().save(QString::fromStdString(std::string(QELMO_BIN_DIR) + "/../tests/options_new_user.png"));
    });
    EXPECT_EQ(shown, "Zentrel QV-Ladder");
    int32_t stored = -2;
    auto user = platform::settings::Key::open(platform::settings::Root::CurrentUser, kSettingsKeyPath);
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->readInt("Compiler Type", stored));
    EXPECT_EQ(stored, 0);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Lines().front();
    form->close();
}

// OK with a RAM size that is not a whole number, or a monitor list without a
// choice: the message names the value, the dialog stays open on it, and none
// of the dialog's values is applied.
TEST_F(OptionsDialog, AValueThatCannotBeTakenKeepsTheDialogOpenAndChangesNothing) {
    auto form = Start();
    const TVeskOptions before = form->OptionsModel();
    struct Case {
        const char* name;
        std::function<void(TOptionsForm&)> spoil;
        const char* control;
    };
    const Case cases[] = {
        {"ram", [](TOptionsForm& o) { o.edOtherRAM->setText("1x"); }, "edOtherRAM"},
        {"other size chosen, none typed",
         [](TOptionsForm& o) {
             o.RamButtons.back()->setChecked(true);
             o.edOtherRAM->clear();
         },
         "edOtherRAM"},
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
        Named<QAction>(*form, "Options1")->trigger();
        EXPECT_NE(result, int(kAnswerOk));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, kOptionsCaption);
        EXPECT_EQ(form->OptionsModel().SplashScreen, before.SplashScreen);
        EXPECT_EQ(form->OptionsModel().TabSize, before.TabSize);
    }
    dialogs.onExec = nullptr;
    form->close();
}

// A face that several foundries make ("Nimbus Mono PS [urw]" and "[UKWN]")
// is one row of the font list, named as the editor asks for it.
TEST(OptionsFonts, EachSystemFaceIsOneRowWithoutItsFoundry) {
    std::set<std::string> names;
    for (const FontFamily& f : TOptionsForm::SystemFontFamilies()) {
        EXPECT_EQ(f.Name.find(" ["), std::string::npos) << f.Name;
        EXPECT_TRUE(names.insert(f.Name).second) << f.Name << " twice";
    }
}

// A system colour of the settings (0x80000000 plus its index) is the colour
// the running desktop's palette gives that role; a plain one is itself.
TEST(SystemColours, TakeTheDesktopPalette) {
    const QPalette palette = QApplication::palette();
    const std::pair<ColorRef, QColor> rows[] = {
        {0x80000004, palette.color(QPalette::Window)},           // MENU, the gutter of a failed read
        {0x80000005, palette.color(QPalette::Base)},             // WINDOW
        {0x8000000D, palette.color(QPalette::Highlight)},        // HIGHLIGHT
        {0x8000000F, palette.color(QPalette::Button)},           // BTNFACE
        {0x80000011, palette.color(QPalette::Disabled, QPalette::Text)},  // GRAYTEXT
        {0x80000018, palette.color(QPalette::ToolTipBase)},      // INFOBK
        {0x80000063, palette.color(QPalette::Window)},           // no such index
        {0x00E9E9BE, QColor(0xBE, 0xE9, 0xE9)},
    };
    for (auto [ref, colour] : rows) EXPECT_EQ(QtColour(ref), colour) << std::hex << ref;
    EXPECT_EQ(ColorRefOf(QColor(0xBE, 0xE9, 0xE9)), 0xE9E9BEu);
}

}  // namespace
}  // namespace qelmo
