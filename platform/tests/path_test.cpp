/*
 * Checks the path functions in two groups: rules for names, which compare literal strings and
 * accept both '/' and '\' as separators, and lookups that need real files. The second group runs
 * in the PathFolder fixture, which builds a small folder before each test and removes it
 * afterwards, so a test may add or break files there freely. Names given back by the lookups are
 * compared with the fixture's own path, which may hold a doubled '/'; where the function tidies
 * its result, the expected value has to be tidied too.
 */
#include "platform/path.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace path = platform::path;

namespace {

// A leading separator of either kind makes a name absolute, and so does a drive letter with a
// colon. That includes c:x, which has no separator after the colon.
TEST(Path, AbsoluteNamesInBothStyles) {
    struct Case {
        const char* name;
        bool absolute;
    } cases[] = {
        {"/usr/bin", true},   {"\\dir\\x", true}, {"C:\\x.qv", true}, {"c:x", true},
        {"\\\\server\\share", true}, {"x.qv", false}, {"dir\\x.qv", false}, {"../x", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(path::isAbsolute(c.name), c.absolute) << c.name;
}

// The last separator of either kind ends the folder part, and a drive's colon does so too:
// C:main.qv gives main.qv.
TEST(Path, PartsOfNamesWithEitherSeparator) {
    EXPECT_EQ(path::fileName("C:\\proj\\main.qv"), "main.qv");
    EXPECT_EQ(path::fileName("proj/sub\\main.qv"), "main.qv");
    EXPECT_EQ(path::fileName("C:main.qv"), "main.qv");
    EXPECT_EQ(path::directory("proj/sub\\main.qv"), "proj/sub");
    // The root keeps its separator, because an empty result already means that the name has no
    // folder, as on the next line.
    EXPECT_EQ(path::directory("/main.qv"), "/");
    EXPECT_EQ(path::directory("main.qv"), "");
    EXPECT_EQ(path::directoryWithSeparator("C:\\proj\\main.qv"), "C:\\proj\\");
    EXPECT_EQ(path::withSeparator("/tmp/q"), "/tmp/q/");
    EXPECT_EQ(path::withSeparator("/tmp/q/"), "/tmp/q/");
    EXPECT_EQ(path::withSeparator("C:\\q\\"), "C:\\q\\");
    // An empty folder name becomes the root here, not the current folder, so a caller that means
    // the current folder can't pass "".
    EXPECT_EQ(path::withSeparator(""), "/");
    // A dot counts only after the last separator. The dot in dir.v2/main belongs to the folder, so
    // there is no extension, and changeExtension below appends .hex where it would otherwise
    // replace.
    EXPECT_EQ(path::extension("dir.v2/main"), "");
    EXPECT_EQ(path::extension("main.tar.qv"), ".qv");
    EXPECT_EQ(path::baseName("a\\b\\Mixer.qpj"), "Mixer");
    EXPECT_EQ(path::changeExtension("dir.v2/main", ".hex"), "dir.v2/main.hex");
    EXPECT_EQ(path::changeExtension("dir/main.qv", ".hex"), "dir/main.hex");
    EXPECT_EQ(path::changeExtension("dir/main.qv", ""), "dir/main");
    // The ending is matched in any letter case, but only at the end of the whole name:
    // tools.exe/run stays as it is.
    EXPECT_EQ(path::withoutExe("C:\\qv410\\QV.EXE"), "C:\\qv410\\QV");
    EXPECT_EQ(path::withoutExe("qvladder.exe"), "qvladder");
    EXPECT_EQ(path::withoutExe("qvladder"), "qvladder");
    EXPECT_EQ(path::withoutExe("tools.exe/run"), "tools.exe/run");
    EXPECT_EQ(path::withoutExe(".exe"), "");
}

// The base is a file, so its own name is dropped first: from /p/proj/x.qpj the folder is /p/proj,
// and ..\lib\a.qv then leads to /p/lib/a.qv. An absolute name ignores the base.
TEST(Path, ResolvesRelativeNamesAgainstABaseFile) {
    EXPECT_EQ(path::resolveAgainstFile("/p/proj/x.qpj", "src\\main.qv"), "/p/proj/src/main.qv");
    EXPECT_EQ(path::resolveAgainstFile("/p/proj/x.qpj", "..\\lib\\a.qv"), "/p/lib/a.qv");
    EXPECT_EQ(path::resolveAgainstFile("/p/proj/x.qpj", "/abs/a.qv"), "/abs/a.qv");
    EXPECT_EQ(path::resolveAgainstFile("/p/proj/x.qpj", "./a.qv"), "/p/proj/a.qv");
    // Above the root ".." has no effect, so /a/../../b ends as /b. A relative name must keep its
    // leading ".." because the folder it leaves is not known.
    EXPECT_EQ(path::normalize("/a/../../b"), "/b");
    EXPECT_EQ(path::normalize("../a/./b/.."), "../a");
    EXPECT_EQ(path::relativeTo("/p/proj", "/p/proj/src/a.qv"), "src/a.qv");
    EXPECT_EQ(path::relativeTo("/p/proj", "/p/lib/a.qv"), "../lib/a.qv");
    EXPECT_EQ(path::join("dir", "/abs"), "/abs");
    EXPECT_EQ(path::join("dir/", "x"), "dir/x");
}

// Gives each test a folder with an empty sub folder and four files whose names differ in letter
// case from what the tests ask for.
class PathFolder : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir_ = testing::TempDir() + "/path-test-" + std::to_string(getpid());
        std::string error;
        ASSERT_TRUE(path::makeDirectories(dir_ + "/sub", error)) << error;
        std::ofstream(dir_ + "/EPROM.LK") << "x";
        std::ofstream(dir_ + "/module.o") << "y";
        // These two names differ only in case, so the fixture needs a file system that tells them
        // apart; elsewhere the second write would replace the first file and the ambiguous lookups
        // would find one match.
        std::ofstream(dir_ + "/Both.hex") << "1";
        std::ofstream(dir_ + "/both.HEX") << "2";
    }
    // Removes the whole tree, including what a test added; the single quotes keep a path with
    // blanks in one piece.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_;
};

TEST_F(PathFolder, FindsNamesWithoutRegardToCase) {
    EXPECT_EQ(path::findNoCase(dir_, "eprom.lk"), dir_ + "/EPROM.LK");
    EXPECT_EQ(path::findNoCase(dir_, "MODULE.O"), dir_ + "/module.o");
    EXPECT_EQ(path::findNoCase(dir_, "both.HEX"), dir_ + "/both.HEX");  // the exact name wins
    EXPECT_EQ(path::findNoCase(dir_, "BOTH.HEX"), std::nullopt);           // two files match: neither is meant
    // Both.Hex matches both files and equals neither, so the form that takes a whole path gives
    // nothing as well.
    EXPECT_EQ(path::findFileNoCase(dir_ + "/Both.Hex"), std::nullopt);
    EXPECT_EQ(path::findNoCase(dir_, "missing.o"), std::nullopt);
    EXPECT_EQ(path::findNoCase(dir_ + "/nofolder", "x"), std::nullopt);
    EXPECT_EQ(path::findFileNoCase(dir_ + "/Module.O"), dir_ + "/module.o");
}

// A '\' in a name that exists (a folder "Pro\ject", as Linux names may hold
// it) is a character of that name; in the parts of a name that do not exist
// as written it separates folders, as in the stored Windows form.
TEST_F(PathFolder, ABackslashIsACharacterOfANameThatExists) {
    // The doubled backslash in the literal is one character on disk, so this is a single folder
    // called Pro\ject.
    const std::string folder = dir_ + "/Pro\\ject";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::ofstream(folder + "/Mixer.qv") << "m";
    std::ofstream(dir_ + "/sub/Main.qv") << "z";
    // Each pair holds a name and its expected native form. In Pro\ject/Code\Main.qv the first '\'
    // stays, since that folder exists, while the second becomes '/', since nothing called
    // Code\Main.qv is there.
    const std::pair<std::string, std::string> cases[] = {
        {folder + "/Mixer.qv", folder + "/Mixer.qv"},
        {folder + "/new.o", folder + "/new.o"},              // a file to be made in it
        {folder + "/Code\\Main.qv", folder + "/Code/Main.qv"},  // a stored relative name in it
        {dir_ + "/sub\\Main.qv", dir_ + "/sub/Main.qv"},
        {dir_ + "\\sub\\Main.qv", dir_ + "/sub/Main.qv"},
        {"C:\\x\\y.qv", "C:/x/y.qv"},
        {"..\\lib\\a.qv", "../lib/a.qv"},
    };
    for (const auto& [name, native] : cases) EXPECT_EQ(path::toNative(name), native) << name;
    EXPECT_TRUE(path::isRegularFile(folder + "/Mixer.qv"));
    EXPECT_EQ(path::resolveAgainstFile(folder + "/Mixer.qpj", "src\\main.qv"),
              path::normalize(folder) + "/src/main.qv");
    // The ".." must take away Pro\ject as one component. If the name were split at its '\', a
    // folder Pro would be left in the result.
    EXPECT_EQ(path::normalize(folder + "/../sub/Main.qv"), path::normalize(dir_ + "/sub/Main.qv"));
    EXPECT_EQ(path::findFileNoCase(folder + "/MIXER.QV"), folder + "/Mixer.qv");
}

// Mode 0700 passes and 0755 fails; a plain file and a missing name are not private folders either.
// chmod sets the exact bits whatever the umask is.
TEST_F(PathFolder, PrivateFolderIsOnlyOneOthersCannotEnter) {
    ::chmod((dir_ + "/sub").c_str(), 0700);
    EXPECT_TRUE(path::isPrivateFolder(dir_ + "/sub"));
    EXPECT_TRUE(path::isPrivateFolder(dir_ + "/sub/"));
    ::chmod((dir_ + "/sub").c_str(), 0755);
    EXPECT_FALSE(path::isPrivateFolder(dir_ + "/sub"));
    EXPECT_FALSE(path::isPrivateFolder(dir_ + "/EPROM.LK"));
    EXPECT_FALSE(path::isPrivateFolder(dir_ + "/missing"));
}

TEST_F(PathFolder, FindsWholePathsWithoutRegardToCase) {
    std::ofstream(dir_ + "/sub/Main.qv") << "z";
    std::string dir = dir_;  // the path found has no empty components
    // Removes one '/' at each hit and searches again from the start, so longer runs shrink to one
    // as well: a///b becomes a//b and then a/b.
    for (size_t p; (p = dir.find("//")) != std::string::npos;) dir.erase(p, 1);
    EXPECT_EQ(path::findPathNoCase(dir_ + "/SUB/MAIN.QV"), dir + "/sub/Main.qv");
    EXPECT_EQ(path::findPathNoCase(dir_ + "/sub/Main.qv"), dir_ + "/sub/Main.qv");  // exists as named
    // Only the letter case is corrected; the ".." is kept in the result and not resolved.
    EXPECT_EQ(path::findPathNoCase(dir_ + "/SUB/../sub/main.qv"), dir + "/sub/../sub/Main.qv");
    EXPECT_EQ(path::findPathNoCase(dir_ + "/NOSUB/MAIN.QV"), std::nullopt);
    EXPECT_EQ(path::findPathNoCase(""), std::nullopt);
}

// EPROM.LK is a file, so no folder can be made below it, and the reason comes back in error. For
// a/b/c all three missing levels are made.
TEST_F(PathFolder, MakeDirectoriesRefusesAFileInTheWay) {
    std::string error;
    EXPECT_FALSE(path::makeDirectories(dir_ + "/EPROM.LK/x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(path::makeDirectories(dir_ + "/a/b/c", error));
    EXPECT_TRUE(path::isDirectory(dir_ + "/a/b/c"));
}

TEST_F(PathFolder, UserTempFolderIsPrivateAndRefusedWhenOpen) {
    std::string error;
    // Points the function at the fixture's folder, so the test neither uses nor changes the user's
    // real one.
    setenv("TMPDIR", dir_.c_str(), 1);
    auto tmp = path::userTempDir(error);
    ASSERT_TRUE(tmp) << error;
    struct stat st{};
    ASSERT_EQ(stat(tmp->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The second call meets the folder that the first one made, now open to everybody. It must
    // refuse it and not quietly use it.
    chmod(tmp->c_str(), 0777);
    EXPECT_FALSE(path::userTempDir(error));
    EXPECT_NE(error.find("open to other users"), std::string::npos);
    // Later tests in this process would otherwise be sent to a folder that TearDown has removed.
    unsetenv("TMPDIR");
}

TEST_F(PathFolder, RunFolderIsPrivateAndItsTreeGoesWithoutFollowingLinks) {
    std::string error;
    auto run = path::makeRunFolder(dir_, error);
    ASSERT_TRUE(run) << error;
    EXPECT_TRUE(path::isPrivateFolder(*run));
    // With a start position of 0, rfind can match only at the beginning, which makes this a test
    // for the prefix.
    EXPECT_EQ(path::fileName(*run).rfind("run-", 0), 0u) << *run;
    auto other = path::makeRunFolder(dir_, error);
    ASSERT_TRUE(other) << error;
    EXPECT_NE(*run, *other);
    // A file, a folder with a file, and a link to a folder outside: the link
    // goes, what it points to stays.
    ASSERT_TRUE(path::makeDirectories(*run + "/deep/er", error)) << error;
    std::ofstream(*run + "/untitled1.qld") << "";
    std::ofstream(*run + "/deep/er/x.qv") << "x";
    ASSERT_EQ(::symlink((dir_ + "/sub").c_str(), (*run + "/outside").c_str()), 0);
    std::ofstream(dir_ + "/sub/kept.qv") << "k";
    EXPECT_TRUE(path::removeTree(*run, error)) << error;
    EXPECT_FALSE(path::exists(*run));
    EXPECT_TRUE(path::isRegularFile(dir_ + "/sub/kept.qv"));
    EXPECT_TRUE(path::isDirectory(*other));
    // A tree that is already gone counts as removed, so cleaning up twice is no error.
    EXPECT_TRUE(path::removeTree(dir_ + "/missing", error)) << "nothing to remove";
    EXPECT_FALSE(path::makeRunFolder(dir_ + "/EPROM.LK", error));
    EXPECT_FALSE(error.empty());
}

// Names are compared after "." and ".." are resolved and '\' is read as '/'. An empty name is the
// same as nothing, not even as another empty one.
TEST(Path, SameFileIsTheSameNameLetterForLetter) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"/p/Foo.qv", "/p/Foo.qv", true},
        {"/p/Foo.qv", "/p/foo.qv", false},
        {"/p/sub/../Foo.qv", "/p/./Foo.qv", true},
        {"C:\\p\\Foo.qv", "C:/p/Foo.qv", true},
        {"", "", false},
        {"/p/Foo.qv", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(path::sameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// A name taken apart once gives what the rules give it one by one: a page
// of the Code window keeps its file's name so.
TEST(Path, ANameTakenApartOnce) {
    // The name and folder are kept as written, while the key is normalized for comparing:
    // /p/sub/../Foo.qv has the folder /p/sub/../ but the key /p/Foo.qv.
    const struct {
        const char* name;
        const char* key;
        const char* namePart;
        const char* folder;
    } cases[] = {
        {"/p/sub/../Foo.qv", "/p/Foo.qv", "Foo.qv", "/p/sub/../"},
        {"C:\\p\\Foo.qv", "C:/p/Foo.qv", "Foo.qv", "C:\\p\\"},
        {"Foo.qv", "Foo.qv", "Foo.qv", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const path::PathName name(c.name);
        EXPECT_EQ(name.given(), c.name);
        EXPECT_EQ(name.sameFileKey(), c.key);
        EXPECT_EQ(name.namePart(), c.namePart);
        EXPECT_EQ(name.folder(), c.folder);
        EXPECT_EQ(name.empty(), c.name[0] == 0);
    }
    // The absolute form: relative names against the current folder, "" stays "".
    const path::PathName relative = path::PathName::Absolute("sub/./a/../Foo.qv");
    EXPECT_TRUE(path::isAbsolute(relative.given()));
    EXPECT_EQ(relative.namePart(), "Foo.qv");
    // The absolute form is already normalized, so the name and its key are equal:
    // sub/./a/../Foo.qv becomes sub/Foo.qv below the current folder.
    EXPECT_EQ(relative.given(), relative.sameFileKey());
    EXPECT_EQ(relative.folder(), path::withSeparator(path::absolute("sub")));
    EXPECT_TRUE(path::PathName::Absolute("").empty());
}

// Unlike sameFile, this ignores letter case. ".." is resolved before comparing, and a match must
// end at a separator, so run-ab is not inside run-a. A folder is not inside itself, and an empty
// folder name holds nothing.
TEST(Path, InsideAFolderOrBelowIt) {
    struct Case {
        const char* name;
        const char* dir;
        bool inside;
    } cases[] = {
        {"/tmp/qelmo-1/run-a/untitled1.qld", "/tmp/qelmo-1/run-a/", true},
        {"/tmp/qelmo-1/run-a/sub/x.qv", "/tmp/qelmo-1/run-a", true},
        {"/TMP/Qelmo-1/run-A/x.qv", "/tmp/qelmo-1/run-a", true},
        {"/tmp/qelmo-1/run-a/../x.qv", "/tmp/qelmo-1/run-a", false},
        {"/tmp/qelmo-1/run-ab/x.qv", "/tmp/qelmo-1/run-a", false},
        {"/tmp/qelmo-1/run-a", "/tmp/qelmo-1/run-a", false},
        {"/home/u/P/x.qv", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(path::isInside(c.name, c.dir), c.inside) << c.name << " in " << c.dir;
}

TEST(Path, LongestNameIsAskedOfTheNearestFolderThatExists) {
    // None of these three levels exists, so the answer has to come from the temp folder above
    // them.
    EXPECT_EQ(path::maxNameLength(testing::TempDir() + "/not/yet/made"), path::maxNameLength(testing::TempDir()));
    EXPECT_GE(path::maxNameLength("/"), 14u);
}

// Where the test program lies depends on the build, so only the properties that hold everywhere
// are checked.
TEST(Path, ProgramFolderIsTheFolderOfTheRunningProgram) {
    std::string dir = path::programDir();
    EXPECT_TRUE(path::isDirectory(dir));
    EXPECT_TRUE(path::isAbsolute(dir));
}

}  // namespace
