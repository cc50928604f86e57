// File-name rules of the naming dialog and the save dialog's filters.
#include "qelmo/shell/filenames.h"

#include <gtest/gtest.h>

#include <set>

using namespace qelmo;

namespace {

TEST(FileNameChars, EveryForbiddenCharacterIsRefused) {
    ASSERT_EQ(kForbiddenFileNameChars.size(), 33u);
    std::set<char> distinct(kForbiddenFileNameChars.begin(), kForbiddenFileNameChars.end());
    EXPECT_EQ(distinct.size(), 30u);
    for (char c : distinct) {
        EXPECT_TRUE(CheckFileNameChars(std::string("Ladder") + c + "1")) << int(static_cast<unsigned char>(c));
        EXPECT_EQ(NewFileNameWarning(std::string(1, c), {}), kNameCharsWarning);
    }
    // The message leaves out the backslash and the blank, and they are refused all the same.
    EXPECT_EQ(std::string(kNameCharsWarning).find('\\'), std::string::npos);
    EXPECT_TRUE(CheckFileNameChars("a\\b"));
    EXPECT_TRUE(CheckFileNameChars("New Ladder"));
    for (const char* ok : {"NewLadder", "Mixer_2", "valve-3.old", "\xC7" "ao", ""})
        EXPECT_FALSE(CheckFileNameChars(ok)) << ok;
}

TEST(FileNameChars, WarningTexts) {
    const std::vector<std::string> used = {"NewLadder", "Main"};
    struct Case {
        const char* name;
        bool testEmpty;
        std::string expected;
    };
    const Case cases[] = {
        {"", true, kNameEmptyWarning},
        {"", false, ""},  // on activation the empty test is left out
        {"NewLadder", true, kNameInUseWarning},
        {"NewLadder", false, kNameInUseWarning},
        {"newladder", true, ""},  // letter case counts
        {"New?", true, kNameCharsWarning},
        {"Pump", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NewFileNameWarning(c.name, used, c.testEmpty), c.expected) << c.name;
    EXPECT_EQ(std::string(kNameCharsWarning),
              "Warning: The name must not contain any of the characters '?:&*=|!#@\xA8'$\"%<>/[](){}\xAA\xBA\xB9\xB2\xB3'.");
}

// The wizard's warning names the characters a name holds, the blank and
// the backslash too, which the fixed list leaves out.
TEST(FileNameChars, TheWarningNamesTheCharactersFound) {
    const std::pair<const char*, const char*> cases[] = {
        {"My Project", "Warning: The name must not contain the space."},
        {"a\\b", "Warning: The name must not contain '\\'."},
        {"a?b c*?", "Warning: The name must not contain '?', the space or '*'."},
        {"Pump", ""},
    };
    for (const auto& [name, warning] : cases) EXPECT_EQ(ForbiddenCharsWarning(name), warning) << name;
}

// A name whose file lies in the folder the new file is saved into is the
// user's own file: refused, after the rules above.
TEST(FileNameChars, ANameWhoseFileIsInTheProjectFolderIsRefused) {
    const FolderFileLookup folder = [](const std::string& name) {
        return name == "extra" ? std::string("Extra.qv") : std::string();
    };
    EXPECT_EQ(NewFileNameWarning("extra", {}, true, folder),
              "Warning: The project folder holds a file Extra.qv that is not in the project: saving would replace "
              "it. Choose another name!");
    EXPECT_EQ(NewFileNameWarning("extra2", {}, true, folder), "");
    EXPECT_EQ(NewFileNameWarning("extra", {"extra"}, true, folder), kNameInUseWarning);
}

TEST(FileNameChars, ConfirmedNamesAreRecorded) {
    std::vector<std::string> names, invisible;
    RecordNewFileName("Panel", kNewScreenFile, names, invisible);
    RecordNewFileName("Main", kNewLadderFile, names, invisible);
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Main"}));
    EXPECT_EQ(invisible, (std::vector<std::string>{"Panel.qfm"}));
    EXPECT_TRUE(IsFileInProject("Main", names));
    EXPECT_FALSE(IsFileInProject("main", names));
    EXPECT_FALSE(IsFileInProject("Main", {}));
}

TEST(SaveDialogFilter, ByExtension) {
    const char* c = "C/C++ Source File (*.c;*.cpp)|*.c;*.cpp|Resource File (*.rc)|*.rc|Header Files (*.h)|*.h|All Files|*.*";
    struct Case {
        const char* name;
        std::string filter;
        int index;
    };
    const Case cases[] = {
        {"/p/main.qv", "Qelmo File (*.qv)|*.qv;*.qps|All Files|*.*", 1},
        {"/p/Mixer.QPS", "Qelmo File (*.qv)|*.qv;*.qps|All Files|*.*", 1},
        {"Main.qld", "Ladder Diagram (*.qld)|*.qld|All Files|*.*", 1},
        {"Panel.qfm", "IHM Form (*.qfm)|*.qfm|All Files|*.*", 1},
        {"x.c", c, 1},
        {"x.cpp",
         "C/C++ Source File (*.c;*.cpp)|*.cpp;*.c|Resource File (*.rc)|*.rc|Header Files (*.h)|*.h|All Files|*.*", 1},
        {"x.H", c, 3},
        {"x.hpp",
         "C/C++ Source File (*.c;*.cpp)|*.c;*.cpp|Resource File (*.rc)|*.rc|Header Files (*.h;*.hpp)|*.hpp;*.h|All "
         "Files|*.*",
         3},
        {"doc.htm", "HTML Files (*.htm;*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files|*.*", 1},
        {"doc.html", "HTML Files (*.htm;*.html)|*.html;*.htm|Text Files (*.txt)|*.txt|All Files|*.*", 1},
        {"notes.txt", "Text Files (*.txt)|*.txt|All Files|*.*", 1},
        {"Makefile", "All Files|*.*", 1},
        {"image.bmp", "All Files|*.*", 1},
        {"dir.qv/file", "All Files|*.*", 1},  // the extension of the file name, not of a folder
    };
    for (const Case& cs : cases) {
        SaveDialogFilter f = SaveDialogFilterFor(cs.name);
        EXPECT_EQ(f.filter, cs.filter) << cs.name;
        EXPECT_EQ(f.index, cs.index) << cs.name;
    }
}

}  // namespace
