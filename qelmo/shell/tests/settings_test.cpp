// The IDE settings against a private store: first start, a full round trip,
// the group rules for missing and mistyped values, the compiler list and
// compilers.ini.
#include "qelmo/shell/idesettings.h"
#include "qelmo/shell/optionsdialog.h"
#include "qelmo/shell/recentfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <sys/stat.h>

#include "platform/settings.h"
#include "platform/text.h"
#include "qelmo/shell/tests/configdir.h"

using namespace qelmo;
using platform::settings::Key;
using platform::settings::Root;

namespace {

class Settings : public testing::Test {
protected:
    Key User() { return *Key::create(Root::CurrentUser, kSettingsKeyPath); }
    Key Machine() { return *Key::create(Root::LocalMachine, kSettingsKeyPath); }
    Key Colours() { return *User().createSubKey(kColoursSubKey); }
    std::optional<RememberedPanels> Load() { return LoadSettings(options, fields, "/opt/qelmo"); }
    std::vector<std::string> ReadLines(const std::string& path) {
        std::vector<std::string> lines;
        std::string error;
        EXPECT_TRUE(platform::text::readLines(path, lines, error)) << error;
        return lines;
    }

    testing_support::ConfigDir dir;
    TVeskOptions options;
    ShellSettings fields;
};

// A first start reads the same whether the user's settings folder exists
// and is empty, or (a fresh home folder) does not exist at all yet.
TEST_F(Settings, FirstStartWithEmptyKeys) {
    for (bool folderExists : {true, false}) {
        SCOPED_TRACE(folderExists ? "empty settings folder" : "no settings folder");
        if (!folderExists) std::filesystem::remove_all(dir.root + "config/user");
        options = TVeskOptions();
        fields = ShellSettings();
        EXPECT_FALSE(Load());
        EXPECT_EQ(fields.CompilerType, 1);
        EXPECT_FALSE(options.AutoIndent);
        EXPECT_EQ(options.TabSize, 8);
        EXPECT_EQ(options.ClpMHz, 9);
        EXPECT_EQ(options.RamMem, 32);
        EXPECT_EQ(options.OtherRam, "0");
        EXPECT_FALSE(options.MenosW || options.MenosL || options.MenosM || options.OtherPar);
        EXPECT_EQ(fields.ReopenProject, RecentList{});
        // Groups B to E and G keep the constructor and start values.
        EXPECT_TRUE(options.BuildLogo);
        EXPECT_TRUE(options.MagicHomeKey);
        EXPECT_EQ(options.MarginWidth, 12);
        EXPECT_TRUE(options.CodeWindowTitle);
        EXPECT_TRUE(fields.ShowCodeSidebar);
        EXPECT_TRUE(fields.EditOptionsOn);
        EXPECT_EQ(options.idx_PlcID, 1);
        EXPECT_EQ(options.idx_CommPort, 1);
        EXPECT_EQ(options.idx_CommBaud, 1);
        EXPECT_EQ(options.CommPort, "");
        EXPECT_EQ(options.Colours, ColourScheme());
        // Without "Number of Compilers" the machine key asks for the first-start set-up.
        EXPECT_TRUE(fields.FirstStart);
        EXPECT_TRUE(options.Compilers.empty());
        // Reading writes nothing: the folder is made by the first save.
        EXPECT_EQ(std::filesystem::exists(dir.root + "config/user"), folderExists);
    }
}

TEST_F(Settings, SurviveARestart) {
    options.TabSize = 4;
    options.AutoIndent = true;
    options.ExtraLib = "lib";
    options.BuildLogo = false;
    options.TabsToSpaces = true;
    options.MarginWidth = 30;
    options.MarginLineNumbers = true;
    options.ExtraQv520Switches = "-z";
    options.FontName = "Mono";
    options.FontSize = 12;
    options.Plc_ID = "3";
    options.CommPort = "/dev/ttyUSB0";
    options.CommBaud = "19200";
    options.idx_PlcID = 2;
    options.idx_CommPort = 0;
    options.idx_CommBaud = 1;
    options.Colours.Colour[9] = 0x123456;
    options.Colours.Underline[2] = true;
    options.Colours.Background = 0x101010;
    options.Compilers = {{"Zentrel QV-Ladder", {1, "/x/", "qvladder"}}, {"Old", {0, "/y/", "qv410.exe"}}};
    fields.CompilerType = 0;
    fields.AlignProjManLeft = false;
    fields.ReopenProject[0] = "/p/a.qpj";
    fields.ReopenFile[7] = "/p/z.qv";
    fields.ShowCodeSidebar = false;
    fields.ProjManOn = true;
    WindowStateForSettings window;
    window.MaximizedNow = true;
    window.BigIcons = true;
    window.EditOptionsVisible = false;
    ASSERT_EQ(SaveSettings(options, fields, window, dir.tempFolder()), std::nullopt);

    TVeskOptions o2;
    ShellSettings f2;
    LoadSettings(o2, f2, "/opt/qelmo");
    EXPECT_EQ(o2.TabSize, 4);
    EXPECT_TRUE(o2.AutoIndent);
    EXPECT_EQ(o2.ExtraLib, "lib");
    EXPECT_FALSE(o2.BuildLogo);
    EXPECT_TRUE(o2.TabsToSpaces);
    EXPECT_EQ(o2.MarginWidth, 30);
    EXPECT_TRUE(o2.MarginLineNumbers);
    EXPECT_EQ(o2.ExtraQv520Switches, "-z");
    EXPECT_EQ(o2.FontName, "Mono");
    EXPECT_EQ(o2.FontSize, 12);
    EXPECT_EQ(o2.CommPort, "/dev/ttyUSB0");
    EXPECT_EQ(o2.idx_PlcID, 2);
    EXPECT_EQ(o2.idx_CommPort, 0);
    EXPECT_EQ(o2.Colours, options.Colours);
    EXPECT_EQ(f2.CompilerType, 0);
    EXPECT_FALSE(f2.AlignProjManLeft);
    EXPECT_TRUE(f2.Maximized);
    EXPECT_TRUE(f2.BigIcons);
    EXPECT_FALSE(f2.EditOptionsOn);
    EXPECT_FALSE(f2.ShowCodeSidebar);
    EXPECT_EQ(f2.ReopenProject, fields.ReopenProject);
    EXPECT_EQ(f2.ReopenFile, fields.ReopenFile);
    EXPECT_FALSE(f2.FirstStart);
    ASSERT_EQ(o2.Compilers.size(), 2u);
    EXPECT_EQ(o2.Compilers[0].Name, "Zentrel QV-Ladder");
    EXPECT_EQ(o2.Compilers[1].Info.Kind, 0);
    EXPECT_EQ(o2.Compilers[1].Info.Cmd, "qv410.exe");

    // Two compilers: four values each in the machine key, 2 + 2 x 6 lines in compilers.ini.
    Key m = Machine();
    int32_t n = 0;
    EXPECT_TRUE(m.readInt("Number of Compilers", n));
    EXPECT_EQ(n, 2);
    for (const char* v : {"Name1", "Type1", "Cmd1", "Path1", "Name2", "Type2", "Cmd2", "Path2"})
        EXPECT_NE(m.typeOf(v), platform::settings::ValueType::None) << v;
    std::string path;
    EXPECT_TRUE(m.readText("Path1", path));
    EXPECT_EQ(path, "/x/");
    EXPECT_EQ(ReadLines(dir.userKey() + "compilers.ini"),
              (std::vector<std::string>{"[Compiler Setup]",
                                        "# This file is created as a backup, settings are stored in the registry",
                                        "", "[Compiler]", "Name=Zentrel QV-Ladder", "Type=Qv-Ladder",
                                        "Cmd=qvladder", "Path=/x/", "", "[Compiler]", "Name=Old", "Type=Qv410",
                                        "Cmd=qv410.exe", "Path=/y/"}));
    std::string bytes, error;
    platform::text::readFile(dir.userKey() + "compilers.ini", bytes, error);
    EXPECT_NE(bytes.find("registry\r\n"), std::string::npos);
}

TEST_F(Settings, AMissingValueSkipsTheRestOfItsGroup) {
    Key u = User();
    u.writeInt("TabSize", 4);
    // Group B ("BuildLogo") missing; group C read.
    u.writeInt("MagicHomeKey", 0);
    u.writeInt("GroupUndo", 0);
    u.writeInt("TabIndent", 1);  // after the missing "HideScrollbars": not read
    // Group D breaks after "BigIcons": "MarginWidth" missing.
    u.writeInt("BigIcons", 1);
    u.writeInt("MarginVisible", 0);
    // Group F breaks in the middle.
    u.writeInt("idx_PlcID", 4);
    u.writeText("idx_CommPort", "2");
    Load();
    EXPECT_EQ(options.TabSize, 4);
    EXPECT_TRUE(options.BuildLogo);
    EXPECT_FALSE(options.MagicHomeKey);
    EXPECT_FALSE(options.GroupUndo);
    EXPECT_FALSE(options.TabIndent);
    EXPECT_TRUE(fields.BigIcons);
    EXPECT_TRUE(options.MarginVisible);
    EXPECT_EQ(options.idx_PlcID, 1);
    EXPECT_EQ(options.idx_CommPort, 1);
}

TEST_F(Settings, RecentEntryOfAnotherTypeKeepsItsValue) {
    Key u = User();
    for (int n = 1; n <= 8; ++n) u.writeText("ReopenProject" + std::to_string(n), "p" + std::to_string(n));
    u.writeInt("ReopenProject3", 5);
    fields.ReopenProject[2] = "kept";
    Load();
    EXPECT_EQ(fields.ReopenProject,
              (RecentList{"p1", "p2", "kept", "p4", "p5", "p6", "p7", "p8"}));
}

// A value stored with another type than its own (a hand-edited or foreign
// settings file) is named in a message with the value used instead; every
// other value is read as usual, so the next save keeps them all.
TEST_F(Settings, AValueOfAnotherTypeIsReportedAndLosesNothing) {
    Key u = User();
    u.writeText("TabSize", "4");          // group A: its default
    u.writeText("ReopenProject1", "/p/a.qpj");
    u.writeInt("BuildLogo", 0);
    for (const char* v : {"CodeWindowTitle", "ShowCompilerOutputW", "ShowCompilerOutputE", "RememberStuff"})
        u.writeInt(v, 0);
    u.writeInt("FontSize", 0);            // group E below: keeps its value
    u.writeText("FontSize", "big");
    u.writeText("FontName", "Mono");
    for (const char* v : {"ExtraQv520Switches", "ExtraQv410Switches"}) u.writeText(v, "");
    for (const char* v : {"HideFindBox", "CategorizeHeaders", "NoShowProjManHints", "FontCharset", "KeepXPos",
                          "WrapSearches", "HideStdHeaders"})
        u.writeInt(v, 0);
    u.writeInt("OtherRam", 64);           // a text stored as a number
    Key c = Colours();
    c.writeInt("BGColour", 0x111111);
    c.writeText("MarginColour", "grey");
    for (int n = 1; n <= 10; ++n) {
        c.writeInt("Colour" + std::to_string(n), 0x300000 + n);
        for (const char* stem : {"Bold", "Italic", "Underline"}) c.writeInt(stem + std::to_string(n), 1);
    }
    std::vector<std::string> problems;
    LoadSettings(options, fields, "/opt/qelmo", &problems);
    EXPECT_EQ(options.TabSize, 8);
    EXPECT_EQ(options.OtherRam, "0");
    EXPECT_EQ(fields.ReopenProject[0], "/p/a.qpj");
    EXPECT_FALSE(options.BuildLogo);
    EXPECT_EQ(options.FontSize, 10);
    EXPECT_EQ(options.FontName, "Mono");
    EXPECT_FALSE(options.WrapSearches);
    EXPECT_EQ(options.Colours.Background, 0x111111u);
    EXPECT_EQ(options.Colours.Gutter, ColourScheme().Gutter);
    EXPECT_EQ(options.Colours.Colour[9], 0x30000Au);
    const std::string file = dir.userKey() + "values.reg";
    const std::string colours = dir.userKey() + "Colours/values.reg";
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "The setting \"TabSize\" in " + file + " is not stored as a number; 8 is used.",
                            "The setting \"OtherRam\" in " + file + " is not stored as a text; \"0\" is used.",
                            "The setting \"FontSize\" in " + file + " is not stored as a number; 10 is used.",
                            "The setting \"MarginColour\" in " + colours + " is not stored as a number; " +
                                std::to_string(int(ColourScheme().Gutter)) + " is used.",
                        }));

    // The next save writes back what was read and puts right what was not.
    WindowStateForSettings window;
    window.EditOptionsVisible = true;
    ASSERT_EQ(SaveSettings(options, fields, window, dir.tempFolder()), std::nullopt);
    TVeskOptions again;
    ShellSettings f2;
    problems.clear();
    LoadSettings(again, f2, "/opt/qelmo", &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(again.TabSize, 8);
    EXPECT_EQ(f2.ReopenProject[0], "/p/a.qpj");
    EXPECT_EQ(again.FontName, "Mono");
    EXPECT_FALSE(again.BuildLogo);
    EXPECT_EQ(again.Colours, options.Colours);
}

// Every row of the user key survives a save and a load; the rows that are
// only read come from the store, the rows that are only written reach it.
TEST_F(Settings, EveryRowRoundTrips) {
    RememberedPanels panels;
    SettingsValues values{options, fields, panels};
    options.RememberStuff = true;  // the panel rows are read only then
    int number = 100;
    for (const SettingRow& row : UserSettingRows()) {
        for (int n = 0; n < row.count; ++n) {
            SettingSlot slot = row.slot(values, n);
            if (auto* flag = std::get_if<bool*>(&slot); flag && *flag != &options.RememberStuff) **flag = !**flag;
            // A value of the row's range, other than the one it starts with.
            if (auto* value = std::get_if<int*>(&slot))
                **value = row.max - row.min < 1000 ? (**value == row.max ? row.min : row.max) : ++number;
            if (auto* text = std::get_if<std::string*>(&slot)) **text = SettingName(row, n) + " value";
        }
    }
    WindowStateForSettings window{fields.Maximized, panels.ToolbarOn, panels.CompOutputOn, panels.TabBarOn,
                                  panels.StatusBarOn, fields.BigIcons, fields.EditOptionsOn};
    fields.ProjManOn = panels.ProjManOn;
    ASSERT_EQ(SaveSettings(options, fields, window, dir.tempFolder()), std::nullopt);
    Key u = User();
    for (const SettingRow& row : UserSettingRows())
        if (!(row.use & kSettingWrite)) {
            SettingSlot slot = row.slot(values, 0);
            ASSERT_TRUE(u.writeText(row.key, **std::get_if<std::string*>(&slot))) << row.key;
        }

    // Without its compiler list the machine key's proxy values do not
    // replace the user key's.
    platform::settings::deleteKey(Root::LocalMachine, kSettingsKeyPath);
    TVeskOptions o2;
    ShellSettings f2;
    auto read = LoadSettings(o2, f2, "/opt/qelmo");
    ASSERT_TRUE(read);
    RememberedPanels p2 = *read;
    SettingsValues back{o2, f2, p2};
    for (const SettingRow& row : UserSettingRows()) {
        for (int n = 0; n < row.count; ++n) {
            const std::string name = SettingName(row, n);
            SCOPED_TRACE(name);
            if (!(row.use & kSettingRead)) {
                EXPECT_NE(u.typeOf(name), platform::settings::ValueType::None);
                continue;
            }
            const SettingSlot got = row.slot(back, n);
            std::visit(
                [&](auto* want) {
                    using T = std::remove_pointer_t<decltype(want)>;
                    EXPECT_EQ(*std::get<T*>(got), *want);
                },
                row.slot(values, n));
        }
    }
}

// A first start (nothing stored yet) gives every field of a row with a
// default that default: the values a new user starts with.
TEST_F(Settings, FirstStartDefaults) {
    struct Case {
        const char* key;
        SettingValue value;
    };
    const Case cases[] = {
        {"Compiler Type", 1}, {"AutoIndent", false}, {"TabSize", 8},     {"Clp MHz", 9},
        {"RamMem", 32},       {"OtherRam", "0"},     {"MenosW", false},  {"OtherPar", false},
        {"SplashScreen", true}, {"CtrlTabSwitch", true}, {"AlignProjManLeft", true},
    };
    std::filesystem::remove_all(dir.root + "config/user");
    Load();
    RememberedPanels panels;
    SettingsValues values{options, fields, panels};
    for (const SettingRow& row : UserSettingRows()) {
        if (std::holds_alternative<std::monostate>(row.whenMissing)) continue;
        SCOPED_TRACE(row.key);
        SettingSlot slot = row.slot(values, 0);
        std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                if constexpr (std::is_same_v<T, std::string>)
                    EXPECT_EQ(*field, std::get<const char*>(row.whenMissing));
                else
                    EXPECT_EQ(*field, std::get<T>(row.whenMissing));
            },
            slot);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto row = std::find_if(UserSettingRows().begin(), UserSettingRows().end(),
                                [&](const SettingRow& r) { return std::string(r.key) == c.key; });
        ASSERT_NE(row, UserSettingRows().end());
        if (auto* text = std::get_if<const char*>(&c.value))
            EXPECT_EQ(std::string(std::get<const char*>(row->whenMissing)), *text);
        else
            EXPECT_EQ(row->whenMissing, c.value);
    }
    // The monitor lists' rows: controller 2, the second serial port, 19200 baud.
    EXPECT_EQ(options.idx_PlcID, 1);
    EXPECT_EQ(options.idx_CommPort, 1);
    EXPECT_EQ(options.idx_CommBaud, 1);
}

// The stored file keeps its form: the values in this order, with these
// types and texts, as settings files already on users' machines hold them.
TEST_F(Settings, TheStoredFileKeepsItsForm) {
    WindowStateForSettings window;
    window.EditOptionsVisible = true;
    ASSERT_EQ(SaveSettings(options, fields, window, ""), std::nullopt);
    std::string recent;
    for (const char* stem : {"ReopenProject", "ReopenFile"})
        for (int n = 1; n <= 8; ++n) recent += std::string("sz ") + stem + std::to_string(n) + "=\n";
    std::string bytes, error;
    ASSERT_TRUE(platform::text::readFile(dir.userKey() + "values.reg", bytes, error)) << error;
    EXPECT_EQ(bytes,
              "dword Maximized=0\ndword Compiler Type=0\nsz ExtraLib=\ndword SplashScreen=1\ndword SmartTabs=0\n"
              "dword AutoIndent=1\ndword ScrollPastEOL=0\ndword TabSize=3\ndword CtrlTabSwitch=1\n"
              "dword AlignProjManLeft=1\ndword Clp MHz=9\ndword RamMem=32\ndword MenosW=0\ndword MenosL=0\n"
              "dword MenosM=0\ndword OtherPar=0\nsz OtherRam=\n" +
                  recent +
                  "dword BuildLogo=1\ndword MagicHomeKey=1\ndword GroupUndo=1\ndword HideScrollbars=0\n"
                  "dword ShowSpecialChars=0\ndword SmartTabDelete=0\ndword TabIndent=0\ndword TabsToSpaces=0\n"
                  "dword TrimTrailingSpaces=0\ndword BigIcons=0\ndword MarginWidth=12\ndword MarginVisible=1\n"
                  "dword MarginLineNumbers=0\ndword MarginBevel=1\ndword CodeWindowTitle=1\n"
                  "dword ShowCompilerOutputW=1\ndword ShowCompilerOutputE=1\ndword RememberStuff=0\n"
                  "dword ToolbarOn=1\ndword ProjManOn=0\ndword CompOutputOn=0\ndword TabBarOn=1\n"
                  "dword StatusBarOn=1\nsz ExtraQv520Switches=\nsz ExtraQv410Switches=\ndword HideFindBox=1\n"
                  "dword CategorizeHeaders=0\ndword NoShowProjManHints=0\nsz FontName=\ndword FontSize=10\n"
                  "dword FontCharset=0\ndword KeepXPos=1\ndword WrapSearches=1\ndword HideStdHeaders=1\n"
                  "dword idx_PlcID=1\ndword idx_CommPort=1\ndword idx_CommBaud=1\nsz Plc_ID=\nsz CommPort=\n"
                  "sz CommBaud=\ndword ShowCodeSidebar=1\ndword EditOptionsOn=1\ndword MSDOS Stay Open=0\n"
                  "dword TextEditFormMax=1\n");
}

TEST_F(Settings, FiveColoursRead) {
    Key u = User();
    u.writeText("ReopenFile1", "/f.qv");
    u.writeText("FontName", "read before");  // group E is incomplete: FontName stays
    Key c = Colours();
    c.writeInt("BGColour", 0x111111);
    c.writeInt("MarginColour", 0x222222);
    for (int n = 1; n <= 10; ++n) {
        if (n != 5) c.writeInt("Colour" + std::to_string(n), 0x300000 + n);
        c.writeInt("Bold" + std::to_string(n), 1);
        c.writeInt("Italic" + std::to_string(n), 1);
        c.writeInt("Underline" + std::to_string(n), 1);
    }
    Load();
    const ColourScheme defaults;
    EXPECT_EQ(options.Colours.Background, 0x111111u);
    EXPECT_EQ(options.Colours.Gutter, 0x222222u);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(options.Colours.Colour[e], 0x300000u + e + 1) << e;
        EXPECT_TRUE(options.Colours.Bold[e] && options.Colours.Italic[e] && options.Colours.Underline[e]) << e;
    }
    for (int e = 4; e < 10; ++e) {
        EXPECT_EQ(options.Colours.Colour[e], defaults.Colour[e]) << e;
        EXPECT_EQ(options.Colours.Underline[e], defaults.Underline[e]) << e;
    }
    EXPECT_EQ(fields.ReopenFile[0], "/f.qv");
}

TEST_F(Settings, RememberedPanels) {
    struct Case {
        const char* name;
        bool writeToolbarOn;
        bool expectPanels;
    };
    for (const Case& c : {Case{"all five", true, true}, Case{"ToolbarOn missing", false, false}}) {
        SCOPED_TRACE(c.name);
        platform::settings::deleteKey(Root::CurrentUser, kSettingsKeyPath);
        Key u = User();
        for (const char* v : {"CodeWindowTitle", "ShowCompilerOutputW", "ShowCompilerOutputE"}) u.writeInt(v, 0);
        u.writeInt("RememberStuff", 1);
        if (c.writeToolbarOn) u.writeInt("ToolbarOn", 0);
        u.writeInt("ProjManOn", 1);
        u.writeInt("CompOutputOn", 1);
        u.writeInt("TabBarOn", 1);
        u.writeInt("StatusBarOn", 0);
        u.writeText("ExtraQv520Switches", "-q");
        TVeskOptions o;
        ShellSettings f;
        f.TextEditFormMax = false;
        auto panels = LoadSettings(o, f, "/opt/qelmo");
        EXPECT_TRUE(o.RememberStuff);
        ASSERT_EQ(panels.has_value(), c.expectPanels);
        if (panels) {
            EXPECT_FALSE(panels->ToolbarOn);
            EXPECT_TRUE(panels->CompOutputOn);
            EXPECT_FALSE(panels->StatusBarOn);
            EXPECT_TRUE(f.TextEditFormMax);
            EXPECT_EQ(o.ExtraQv520Switches, "-q");
        } else {
            EXPECT_FALSE(f.TextEditFormMax);
            EXPECT_EQ(o.ExtraQv520Switches, "");  // the rest of the group keeps its values
            EXPECT_TRUE(o.HideStdHeaders);
        }
    }
}

TEST_F(Settings, CompilerFoldersFollowTheProgramName) {
    Key m = Machine();
    m.writeInt("Number of Compilers", 4);
    const char* cmds[] = {"QV520.EXE", "qvladder", "qv410.exe", "other"};
    for (int k = 1; k <= 4; ++k) {
        m.writeText("Name" + std::to_string(k), "c" + std::to_string(k));
        m.writeInt("Type" + std::to_string(k), k == 2 ? 1 : 0);
        m.writeText("Cmd" + std::to_string(k), cmds[k - 1]);
        m.writeText("Path" + std::to_string(k), "/stored/is/not/read/");
    }
    Load();
    ASSERT_EQ(options.Compilers.size(), 4u);
    EXPECT_EQ(options.Compilers[0].Info.Path, "/opt/qelmo/qv520/");
    EXPECT_EQ(options.Compilers[1].Info.Path, "/opt/qelmo/") << "qvladder ships beside Qelmo";
    EXPECT_EQ(options.Compilers[2].Info.Path, "/opt/qelmo/qv410/");
    EXPECT_EQ(options.Compilers[3].Info.Path, "/opt/qelmo/qv410/");
    EXPECT_FALSE(fields.FirstStart);
}

TEST_F(Settings, CompilerListEdges) {
    struct Case {
        const char* name;
        int count;
        int written;  // compilers with all their values
        size_t expected;
        bool firstStart;
    };
    for (const Case& c : {Case{"zero compilers", 0, 0, 0, false}, Case{"one complete", 1, 1, 1, false},
                          Case{"second without its type", 2, 1, 1, true}}) {
        SCOPED_TRACE(c.name);
        platform::settings::deleteKey(Root::LocalMachine, kSettingsKeyPath);
        Key m = Machine();
        m.writeInt("Number of Compilers", c.count);
        for (int k = 1; k <= c.written; ++k) {
            m.writeText("Name" + std::to_string(k), "n");
            m.writeInt("Type" + std::to_string(k), 1);
            m.writeText("Cmd" + std::to_string(k), "qvladder");
        }
        TVeskOptions o;
        ShellSettings f;
        LoadSettings(o, f, "/opt/qelmo");
        EXPECT_EQ(o.Compilers.size(), c.expected);
        EXPECT_EQ(f.FirstStart, c.firstStart);
    }
}

TEST_F(Settings, CorruptStoreKeepsTheDefaults) {
    std::filesystem::create_directories(dir.userKey());
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(dir.userKey() + "values.reg",
                                                "\x01garbage\nsz TabSize\ndword TabSize=x\n\xff\xfe",
                                                error));
    Load();
    EXPECT_EQ(options.TabSize, 8);  // missing in group A: its default
    EXPECT_EQ(fields.CompilerType, 1);
    EXPECT_TRUE(fields.FirstStart);
}

// A settings file that cannot be used is set aside, said once, and the
// defaults are used; one with damaged lines keeps its good values and a copy
// of the damaged file. The next save writes a clean file: the next start
// says nothing.
TEST_F(Settings, AnUnusableSettingsFileIsSetAsideAndSaid) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;   // in the one sentence about the file
        bool asideKept;     // values.reg.bad holds the old bytes
        int tabSize;        // what reading gives
    };
    const std::string big = "dword TabSize=4\nsz Filler=" + std::string(platform::settings::kMaxValuesFileBytes, 'x') + "\n";
    const Case cases[] = {
        {"too large", big, "is too large to hold settings", true, 8},
        {"emptied", "", "is empty; the default settings are used.", false, 8},
        {"damaged lines", "dword TabSize=4\n\x01garbage\nsz TabSize\n", "has 2 lines that hold no setting", true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.root + "config/user");
        std::filesystem::create_directories(dir.userKey());
        std::string error;
        ASSERT_TRUE(platform::text::writeFileAtomic(dir.userKey() + "values.reg", c.bytes, error)) << error;
        options = TVeskOptions();
        fields = ShellSettings();
        std::vector<std::string> problems;
        LoadSettings(options, fields, "/opt/qelmo", &problems);
        EXPECT_EQ(options.TabSize, c.tabSize);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind("The settings file " + dir.userKey() + "values.reg ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.said), std::string::npos) << problems[0];
        std::string kept;
        EXPECT_EQ(platform::text::readFile(dir.userKey() + "values.reg.bad", kept, error), c.asideKept);
        if (c.asideKept) {
            EXPECT_EQ(kept.size(), c.bytes.size());
        }

        WindowStateForSettings window;
        ASSERT_EQ(SaveSettings(options, fields, window, ""), std::nullopt);
        TVeskOptions again;
        ShellSettings f2;
        problems.clear();
        LoadSettings(again, f2, "/opt/qelmo", &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_EQ(again.TabSize, c.tabSize);
    }
}

// A value too long to be a setting is refused with a message, and the save
// writes none of that file's values: what was stored stays as it was.
TEST_F(Settings, AnOversizedValueIsRefusedAndTheStoredFileStays) {
    WindowStateForSettings window;
    options.TabSize = 5;
    ASSERT_EQ(SaveSettings(options, fields, window, ""), std::nullopt);
    std::string before, after, error;
    ASSERT_TRUE(platform::text::readFile(dir.userKey() + "values.reg", before, error)) << error;
    options.TabSize = 6;
    fields.ReopenFile[0] = std::string(platform::settings::kMaxValueBytes + 1, 'p');
    auto refused = SaveSettings(options, fields, window, "");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind(kSettingsNotSaved, 0), 0u) << *refused;
    EXPECT_NE(refused->find("ReopenFile1"), std::string::npos) << *refused;
    ASSERT_TRUE(platform::text::readFile(dir.userKey() + "values.reg", after, error)) << error;
    EXPECT_EQ(after, before);
    TVeskOptions again;
    ShellSettings f2;
    LoadSettings(again, f2, "/opt/qelmo");
    EXPECT_EQ(again.TabSize, 5);
}

// A value outside its row's range takes the row's default (or the value the
// field starts with) and is named once with its file; the values around it
// are read.
TEST_F(Settings, ValuesOutsideTheirRangeTakeTheirDefault) {
    Key u = User();
    u.writeInt("TabSize", 0);
    u.writeInt("Clp MHz", 1000);
    u.writeInt("BigIcons", 1);
    u.writeInt("MarginWidth", 2147483647);
    u.writeInt("MarginVisible", 0);
    u.writeInt("MarginLineNumbers", 1);
    u.writeInt("MarginBevel", 1);
    std::vector<std::string> problems;
    LoadSettings(options, fields, "/opt/qelmo", &problems);
    EXPECT_EQ(options.TabSize, 8);
    EXPECT_EQ(options.ClpMHz, 9);
    EXPECT_EQ(options.MarginWidth, 12);
    EXPECT_FALSE(options.MarginVisible);
    EXPECT_TRUE(options.MarginLineNumbers);
    const std::string file = dir.userKey() + "values.reg";
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "The setting \"TabSize\" in " + file + " is 0, outside 1 to 64; 8 is used.",
                            "The setting \"Clp MHz\" in " + file + " is 1000, outside 9 to 33; 9 is used.",
                            "The setting \"MarginWidth\" in " + file + " is 2147483647, outside 0 to 100; 12 is used.",
                        }));
    // The monitor's indexes are rows of the Options dialog's lists.
    for (const SettingRow& row : UserSettingRows()) {
        const std::string key = row.key;
        if (key == "idx_PlcID") {
            EXPECT_EQ(row.max + 1, int(PlcIdRows().size()));
        }
        if (key == "idx_CommBaud") {
            EXPECT_EQ(row.max + 1, int(BaudRateRows().size()));
        }
        if (key == "idx_CommPort") {
            EXPECT_EQ(row.max + 1, int(CommPortRows().size()));
        }
    }
}

// A new user on a machine whose compiler list is already stored: "Compiler
// Type" takes its default (1), outside a list of one, and the shipped
// compiler is selected rather than none. A stored index outside the list
// selects the shipped compiler wherever it stands; an empty list is left to
// the first-start set-up.
TEST_F(Settings, ANewUserBesideAStoredCompilerListGetsTheShippedCompiler) {
    struct Case {
        const char* name;
        std::vector<const char*> cmds;
        std::optional<int> stored;  // none: a new user's empty settings
        int selected;
    };
    const Case cases[] = {
        {"new user, one compiler", {"qvladder"}, std::nullopt, 0},
        {"index past the list", {"qv410.exe", "qvladder"}, 7, 1},
        {"no compiler chosen", {"qv410.exe", "qvladder"}, -1, 1},
        {"a valid choice stays", {"qv410.exe", "qvladder"}, 0, 0},
        {"none shipped", {"qv410.exe"}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::settings::deleteKey(Root::LocalMachine, kSettingsKeyPath);
        std::filesystem::remove_all(dir.root + "config/user");
        Key m = Machine();
        m.writeInt("Number of Compilers", int(c.cmds.size()));
        for (const char* v : {"AboutQelmo", "AboutZentrel", "AboutCopyright"}) m.writeText(v, "");
        for (size_t i = 0; i < c.cmds.size(); ++i) {
            const std::string k = std::to_string(i + 1);
            m.writeText("Name" + k, c.cmds[i]);
            m.writeInt("Type" + k, std::string(c.cmds[i]) == "qvladder" ? 1 : 0);
            m.writeText("Cmd" + k, c.cmds[i]);
        }
        if (c.stored) User().writeInt("Compiler Type", *c.stored);
        TVeskOptions o;
        ShellSettings f;
        LoadSettings(o, f, "/opt/qelmo");
        EXPECT_FALSE(f.FirstStart);
        EXPECT_EQ(f.CompilerType, c.selected);
    }
    std::vector<CompilerLine> none;
    int type = 1;
    SelectShippedCompilerWhenNone(none, type);
    EXPECT_EQ(type, 1);
}

// The backup goes to the user's settings folder, else to the temporary
// folder; the machine root (the program folder's config/) gets nothing but
// the machine key, and one that cannot be written is passed over silently.
TEST_F(Settings, CompilersIniPlaces) {
    options.Compilers = {{"A", {1, "/a/", "qvladder"}}};
    WindowStateForSettings window;
    EXPECT_EQ(SaveSettings(options, fields, window, dir.tempFolder()), std::nullopt);
    EXPECT_EQ(ReadLines(dir.userKey() + "compilers.ini").size(), 8u);
    EXPECT_EQ(UserSettingsFolder(), dir.userKey());
    EXPECT_FALSE(std::filesystem::exists(dir.tempFolder() + "/compilers.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir.root + "config/machine/compilers.ini"));

    // A machine root that is a file: no machine key, no message, the backup still written.
    std::filesystem::remove_all(dir.root + "config/machine");
    std::filesystem::remove(dir.userKey() + "compilers.ini");
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(dir.root + "config/machine", "not a folder", error));
    EXPECT_EQ(SaveSettings(options, fields, window, dir.tempFolder()), std::nullopt);
    EXPECT_EQ(ReadLines(dir.userKey() + "compilers.ini").size(), 8u);
}

// A fresh machine has no settings folder before the first save: the save
// makes it, private to the user. One that cannot be made is reported, and
// the backup of the compiler list goes to the temporary folder.
TEST_F(Settings, AFirstSaveMakesTheUsersFolderOrSaysWhyNot) {
    std::filesystem::remove_all(dir.root + "config/user");
    EXPECT_EQ(UserSettingsFolder(), "");
    options.TabSize = 5;
    options.Compilers = {{"A", {1, "/a/", "qvladder"}}};
    WindowStateForSettings window;
    ASSERT_EQ(SaveSettings(options, fields, window, dir.tempFolder()), std::nullopt);
    EXPECT_EQ(std::filesystem::status(dir.root + "config/user").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    TVeskOptions again;
    ShellSettings f2;
    LoadSettings(again, f2, "/opt/qelmo");
    EXPECT_EQ(again.TabSize, 5);

    std::filesystem::remove_all(dir.root + "config/user");
    std::string error;
    ASSERT_TRUE(platform::text::writeFileAtomic(dir.root + "config/user", "a file where the folder goes", error));
    auto failed = SaveSettings(options, fields, window, dir.tempFolder());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->rfind(kSettingsNotSaved, 0), 0u) << *failed;
    EXPECT_NE(failed->find(dir.root + "config/user"), std::string::npos) << *failed;
    EXPECT_EQ(ReadLines(dir.tempFolder() + "/compilers.ini").size(), 8u);
}

}  // namespace

namespace {

// A save that changes nothing leaves the stored files as they are.
TEST(SettingsStore, AnUnchangedSaveRewritesNothing) {
    testing_support::ConfigDir dir;
    TVeskOptions options;
    ShellSettings fields;
    WindowStateForSettings window;
    ASSERT_EQ(SaveSettings(options, fields, window, ""), std::nullopt);
    struct stat before {}, after {};
    const std::string values = dir.userKey() + "values.reg";
    ASSERT_EQ(::stat(values.c_str(), &before), 0);
    ASSERT_EQ(SaveSettings(options, fields, window, ""), std::nullopt);
    ASSERT_EQ(::stat(values.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    fields.ReopenFile[0] = "/p/new.qv";
    ASSERT_EQ(SaveSettings(options, fields, window, ""), std::nullopt);
    ASSERT_EQ(::stat(values.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
}

}  // namespace
