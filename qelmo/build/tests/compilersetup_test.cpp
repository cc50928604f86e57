/*
 * Checks how a list of compilers comes into being and how one entry of it reaches the project.
 * Entries arrive by two routes: sections of compilers.ini, parsed from lines or loaded from the
 * first folder that has the file, and detected programs, whose text lines are turned back into
 * name, kind, path and command. Both routes end in CompilerLine values, from which the selected
 * one is picked by its position. The choice of the temporary folder is checked here as well. The
 * tests that touch the disk work in scratch folders of their own.
 */
#include "qelmo/build/compilersetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/path.h"
#include "qelmo/build/tests/buildfixtures.h"

namespace qelmo {

// GoogleTest finds this by argument-dependent lookup, so it stays outside the unnamed namespace
// below, where that lookup would miss it and failures would print raw bytes.
void PrintTo(const CompilerLine& c, std::ostream* os) {
    *os << "{" << c.Name << ", " << c.Info.Kind << ", " << c.Info.Path << ", " << c.Info.Cmd << "}";
}

namespace {

using buildtest::ScratchFolder;
using buildtest::WriteText;

// Takes path before cmd, the order of the struct; both are strings, so swapping them would still
// compile.
CompilerLine Line(const std::string& name, int kind, const std::string& path, const std::string& cmd) {
    return {name, {kind, path, cmd}};
}

TEST(CompilersIni, SectionsKeysAndDefaultNames) {
    // The key ahead of the first section is dropped, and "[Compiler] " with its trailing blank
    // opens no section, so four entries result, not five. Type is compared exactly: "qv-ladder" is
    // not recognised and falls back to kind 0 with that kind's default name.
    std::vector<std::string> lines = {
        "Name=before any section",
        "[Compiler]",
        "Name=Ladder at home",
        "Type=Qv-Ladder",
        "Cmd=qvladder",
        "Path=/opt/qelmo/",
        "# a comment",
        "",
        "[Compiler]",
        "Type=Qv410",
        "name=other case is no key",
        "Cmd=qv.exe",
        "Path=C:\\qelmo\\qv410\\",
        "[Compiler] ",
        "[Compiler]",
        "Type=qv-ladder",
        "Cmd=qvladder",
        "Path=",
        "[Compiler]",
        "Type=Qv-Ladder",
        "Path=tools",
    };
    // An empty Path becomes the program folder and "tools" is placed below it, both with a closing
    // slash, while the drive path stays as written. A missing Cmd stays empty.
    EXPECT_EQ(ReadCompilersIni(lines, "/prog"),
              (std::vector<CompilerLine>{Line("Ladder at home", 1, "/opt/qelmo/", "qvladder"),
                                         Line("Zentrel QV410", 0, "C:\\qelmo\\qv410\\", "qv.exe"),
                                         Line("Zentrel QV410", 0, "/prog/", "qvladder"),
                                         Line("Zentrel QV-Ladder", 1, "/prog/tools/", "")}));
    EXPECT_TRUE(ReadCompilersIni({"Name=x", "# nothing else"}, "/prog").empty());
}

TEST(CompilersIni, LoadedFromTheUsersFolderElseTheConfigurationFolderElseTheTemporaryFolder) {
    ScratchFolder dir;
    std::string error;
    ASSERT_TRUE(platform::path::makeDirectories(dir / "config", error));
    ASSERT_TRUE(platform::path::makeDirectories(dir / "temp", error));
    // The lines end in CR LF, and the expected values show that no CR survives in them. The second
    // section has neither Name nor Type, so it takes kind 0 and the default name.
    WriteText(dir / "temp/compilers.ini", "[Compiler]\r\nName=From temp\r\nType=Qv-Ladder\r\nCmd=qvladder\r\nPath=/t/\r\n"
                                          "[Compiler]\r\nCmd=qv\r\nPath=/t/\r\n");
    std::vector<CompilerLine> list;
    // Starts at a value that fits no entry, so that the reset to 0 shows.
    int selected = 5;
    // The user folder does not exist yet and config holds no file, so the search goes on to the
    // third folder.
    EXPECT_TRUE(LoadCompilers(list, selected, {dir / "user", dir / "config", dir / "temp"}, dir.Path()));
    EXPECT_EQ(list, (std::vector<CompilerLine>{Line("From temp", 1, "/t/", "qvladder"), Line("Zentrel QV410", 0, "/t/", "qv")}));
    EXPECT_EQ(selected, 0);

    // A list that holds compilers is left alone.
    EXPECT_FALSE(LoadCompilers(list, selected, {dir / "user", dir / "config", dir / "temp"}, dir.Path()));
    // Still 2 rather than 4: the refused call appended nothing.
    EXPECT_EQ(list.size(), 2u);

    // The configuration folder's file wins; one without sections still counts as read.
    WriteText(dir / "config/compilers.ini", "# no compilers\n");
    std::vector<CompilerLine> none;
    selected = 1;
    EXPECT_TRUE(LoadCompilers(none, selected, {dir / "user", dir / "config", dir / "temp"}, dir.Path()));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(selected, 0);

    // The backup of the user's last session comes before the shipped list.
    ASSERT_TRUE(platform::path::makeDirectories(dir / "user", error));
    WriteText(dir / "user/compilers.ini", "[Compiler]\r\nName=Mine\r\nType=Qv-Ladder\r\nCmd=qvladder\r\nPath=/m/\r\n");
    std::vector<CompilerLine> mine;
    EXPECT_TRUE(LoadCompilers(mine, selected, {dir / "user", dir / "config", dir / "temp"}, dir.Path()));
    EXPECT_EQ(mine, (std::vector<CompilerLine>{Line("Mine", 1, "/m/", "qvladder")}));

    // An empty folder name and folders that do not exist give false, even though the list is empty
    // and could be filled.
    std::vector<CompilerLine> missing;
    EXPECT_FALSE(LoadCompilers(missing, selected, {"", dir / "nothing", dir / "nothing"}, dir.Path()));
}

TEST(Detection, FindsTheProgramsInTheProgramFolderInTableOrder) {
    ScratchFolder dir;
    std::string error;
    ASSERT_TRUE(platform::path::makeDirectories(dir / "qv520", error));
    WriteText(dir / "qvladder", "");
    // Written second but expected first, so the result does not follow the order of creation. Both
    // files are empty: their content plays no part in detection.
    WriteText(dir / "qv520/qv520", "");
    auto found = DetectCompilerFiles(dir.Path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Line, dir / "qv520/qv520 (Zentrel QV520)");
    EXPECT_EQ(found[1].Line, dir / "qvladder (Zentrel QV-Ladder)");
    EXPECT_TRUE(found[0].Checked && found[1].Checked);
    // The program lies directly in this folder, yet it is not found, because it is looked for as
    // qv520/qv520 below the folder passed in.
    EXPECT_TRUE(DetectCompilerFiles(dir / "qv520").empty());
}

TEST(Detection, LinesBecomeCompilers) {
    EXPECT_EQ(CompilerFromDetectedLine("c:\\qelmo\\qvladder\\qvladder.exe (Zentrel QV-Ladder)"),
              Line("Zentrel QV-Ladder", 1, "c:\\qelmo\\qvladder\\", "qvladder.exe"));
    // The name is split off at the last " (": cutting at the first one would leave "/opt/q" as the
    // program.
    EXPECT_EQ(CompilerFromDetectedLine("/opt/q (x)/qv410/qv (Zentrel QV410)"),
              Line("Zentrel QV410", 0, "/opt/q (x)/qv410/", "qv"));

    // One unchecked and one checked line, so that adding must pick out the second.
    std::vector<DetectedCompiler> lines = {{"/a/qv520/qv520 (Zentrel QV520)", false},
                                           {"/a/qvladder (Zentrel QV-Ladder)", true}};
    std::vector<CompilerLine> list;
    int selected = 3;
    AddDetectedCompilers(lines, 2, list, selected);  // Close
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(selected, 3);
    AddDetectedCompilers(lines, 4, list, selected);  // Add
    EXPECT_EQ(list, (std::vector<CompilerLine>{Line("Zentrel QV-Ladder", 1, "/a/", "qvladder")}));
    EXPECT_EQ(selected, 0);
}

TEST(TempFolder, OwnPrivateTempFolderElseThePerUserOne) {
    ScratchFolder dir;
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    std::string oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", dir.Path().c_str(), 1);
    // TMPDIR now points into the scratch folder, so for user id 1000 this is qelmo-1000/ in there.
    const std::string perUser = dir / ("qelmo-" + std::to_string(::getuid())) + "/";

    EXPECT_EQ(ChooseTempFolder(dir / "prog"), perUser);  // no temp folder
    std::string error;
    ASSERT_TRUE(platform::path::makeDirectories(dir / "prog/temp", error));
    ::chmod((dir / "prog/temp").c_str(), 0755);
    // Mode 0755 lets group and others list and enter the folder, which is enough to pass it over
    // although its owner can write to it.
    EXPECT_EQ(ChooseTempFolder(dir / "prog"), perUser);  // open to others
    ::chmod((dir / "prog/temp").c_str(), 0700);
    EXPECT_EQ(ChooseTempFolder(dir / "prog"), dir / "prog/temp/");
    // Choosing the folder leaves this file behind in it.
    EXPECT_TRUE(platform::path::isRegularFile(dir / "prog/temp/vesktest"));

    // The environment belongs to the whole process, so later tests would inherit the scratch path.
    // An unset variable was stored as "", and setting that again would leave it defined.
    if (oldTmp.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", oldTmp.c_str(), 1);
}

TEST(CompilerSetup, TheSelectedCompilerGoesToTheProjectWithoutExe) {
    const std::vector<CompilerLine> list = {Line("QV410", 0, "C:\\qv410\\", "QV.EXE"),
                                            Line("Ladder", 1, "/opt/q/", "qvladder"),
                                            Line("Backup", 1, "/b/", "qvladder.exe.bak")};
    // The type is a position in the list, not a compiler kind: 2 picks Backup, whose kind is 1.
    // The ending .exe is cut in either case, but just at the end of the name, so
    // "qvladder.exe.bak" stays whole. Positions outside the list, 3 and -1, give no compiler.
    const struct {
        int type;
        std::optional<TCSetupInfo> selected;
    } rows[] = {
        {0, TCSetupInfo{0, "C:\\qv410\\", "QV"}},
        {1, TCSetupInfo{1, "/opt/q/", "qvladder"}},
        {2, TCSetupInfo{1, "/b/", "qvladder.exe.bak"}},
        {3, std::nullopt},
        {-1, std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(SelectedCompiler(list, r.type), r.selected) << r.type;
    EXPECT_EQ(SelectedCompiler({}, 0), std::nullopt);
}

}  // namespace
}  // namespace qelmo
