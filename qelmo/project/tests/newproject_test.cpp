// The new-project wizard as a model: the tabs and entries of templates.ini,
// the name rules of its two pages, Browse, and a project description read
// into the files it makes, with the problems that keep anything from being
// made.
#include "qelmo/project/newproject.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/testsupport.h"

namespace qelmo {
namespace {

using Lines = std::vector<std::string>;

TEST(TemplateList, TabsAreTheHeadersAfterTheFirstLine) {
    struct Case {
        const char* name;
        Lines lines;
        Lines tabs;
    };
    const Case cases[] = {
        {"two sections", {"[Templates]", "[Project]", "Name=A", "[File]", "Name=B"}, {"Project", "File"}},
        {"one header only", {"[Templates]", "Name=A"}, {kNoTemplateTab}},
        {"no file", {}, {kNoTemplateTab}},
        {"empty and unclosed headers skipped", {"x", "[]", "[Open", "[Ok]"}, {"Ok"}},
        {"the first line never a tab", {"[Project]", "[File]"}, {"File"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TemplateTabs(c.lines), c.tabs) << c.name;
}

TEST(TemplateList, EachTabListsTheSectionAfterItsHeader) {
    const Lines lines = {"[Templates]", "Name=ignored",
                         "[Project]",   "Icon=3",        "Name=Empty", "File=Empty", "Type=project", "",
                         "Name=",       "Type=PROJECT",  "Name=Ladder", "Icon=x", "File=Ladder", "Type=PROJECT",
                         "Section=Doc", "Type =PROJECT", "noequals",
                         "[File]",      "name=QV Source File", "FILE=source.qv", "icon=4"};
    // The first entry takes the picture given before its Name=; an entry
    // without a name is not listed, and what follows it counts for the next;
    // a number that is not one gives picture 0; "Type =" is no key.
    EXPECT_EQ(TemplateItemsOfTab(lines, 0),
              (std::vector<TemplateItem>{{"Empty", 3, "Empty", "project", ""},
                                         {"Ladder", 0, "Ladder", "PROJECT", "Doc"}}));
    EXPECT_TRUE(TemplateItemsOfTab(lines, 0)[0].IsProject());
    EXPECT_EQ(TemplateItemsOfTab(lines, 1), (std::vector<TemplateItem>{{"QV Source File", 4, "source.qv", "", ""}}));
    EXPECT_FALSE(TemplateItemsOfTab(lines, 1)[0].IsProject());
    // A tab past the last header lists the last section.
    EXPECT_EQ(TemplateItemsOfTab(lines, 5), TemplateItemsOfTab(lines, 1));
    // Only the first line is a header: nothing to list.
    EXPECT_TRUE(TemplateItemsOfTab({"[Templates]", "Name=A"}, 0).empty());
    // A first line that is no header: each tab lists the section after its own.
    EXPECT_EQ(TemplateItemsOfTab({"; list", "[P]", "Name=A", "[F]", "Name=B"}, 0)[0].Caption, "B");
}

class Wizard : public ::testing::Test {
protected:
    WizardNameRules Rules() {
        return {[this](const std::string& f) { return folders.count(f) > 0; },
                [this](const std::string& f) { return files.count(f) > 0; },
                [](std::string_view n) { return n.find_first_of("?*:") != std::string_view::npos; },
                [](std::string_view) { return std::string("CHARS"); }, "EMPTY",
                [](const std::string&) { return size_t(40); },
                [this](const std::string& f) { return projectFiles.count(f) > 0; }};
    }
    std::set<std::string> folders, files, projectFiles;
    NewProjectWizard wizard{Rules(), "/home/u/QVF"};
};

TEST_F(Wizard, TheNameRulesOfAProject) {
    EXPECT_EQ(wizard.LocationText, "/home/u/QVF/Project1");
    wizard.ChooseTemplate({"Ladder", 2, "Ladder", "Project", ""});
    EXPECT_TRUE(wizard.NamePage);
    EXPECT_EQ(wizard.InfoText, "New Project - Ladder");
    EXPECT_EQ(wizard.GroupTitle, kProjectNameTitle);
    EXPECT_EQ(wizard.Picture, 2);
    EXPECT_EQ(wizard.TemplateFile, "Ladder");
    folders.insert("/home/u/QVF/Pump");
    struct Case {
        const char* name;
        const char* warning;
    };
    for (const Case& c : {Case{"Mixer", ""}, Case{"", "EMPTY"}, Case{"Pu?mp", "CHARS"},
                          Case{"Pump", kFolderExistsWarning}}) {
        wizard.SetName(c.name);
        EXPECT_EQ(wizard.Warning, c.warning) << c.name;
        EXPECT_EQ(wizard.LocationText, std::string("/home/u/QVF/") + c.name);
        EXPECT_EQ(wizard.TargetPath, wizard.LocationText);
    }
    // The location edited by hand is what Create takes, checked as it is
    // typed; "~" is the home folder, as in a shell.
    wizard.SetName("Mixer");
    wizard.SetLocation("/data/plant");
    EXPECT_EQ(wizard.Warning, "");
    wizard.Confirm();
    EXPECT_EQ(wizard.ProjectName, "Mixer");
    EXPECT_EQ(wizard.TargetPath, "/data/plant");
    folders.insert("/data/taken");
    wizard.SetLocation("/data/taken");
    EXPECT_EQ(wizard.Warning, kFolderExistsWarning);
    wizard.SetLocation("QVF/Mixer");
    EXPECT_EQ(wizard.Warning, kLocationNotWholeWarning) << "a folder wherever the IDE runs";
    wizard.SetLocation("~/QVF/Mixer");
    EXPECT_EQ(wizard.Warning, "");
    wizard.Confirm();
    EXPECT_EQ(wizard.TargetPath, ExpandHomeFolder("~") + "/QVF/Mixer");
    EXPECT_EQ(wizard.LocationText, "~/QVF/Mixer") << "the edit keeps what was typed";
}

TEST_F(Wizard, TheNameRulesOfAFile) {
    files.insert("/home/u/QVF/untitled1.qv");
    wizard.ChooseTemplate({"QV Source File", 4, "source.qv", "", ""});
    EXPECT_FALSE(wizard.IsProject);
    EXPECT_EQ(wizard.GroupTitle, kFileNameTitle);
    EXPECT_EQ(wizard.InfoText, "New File - QV Source File");
    EXPECT_EQ(wizard.LocationText, "/home/u/QVF");
    EXPECT_EQ(wizard.TargetPath, "/home/u/QVF/untitled1.qv");
    EXPECT_EQ(wizard.Warning, "Warning: There is already a file name 'untitled1' in this directory!");
    struct Case {
        const char* name;
        const char* warning;
    };
    // A name ending in "*" is refused before anything is looked up.
    files.insert("/home/u/QVF/a*.qv");
    for (const Case& c : {Case{"pump", ""}, Case{"a*", "CHARS"}, Case{"", "EMPTY"}, Case{"p:q", "CHARS"}}) {
        wizard.SetName(c.name);
        EXPECT_EQ(wizard.Warning, c.warning) << c.name;
    }
    // The two captions the wizard knows give the extension; any other file
    // template the one of its template file, which the new file gets.
    wizard.ChooseTemplate({"Text File", 5, "text.txt", "", ""});
    EXPECT_EQ(wizard.TargetPath, "/home/u/QVF/untitled1.txt");
    wizard.ChooseTemplate({"HTML Page", 9, "page.htm", "", ""});
    EXPECT_EQ(wizard.TargetPath, "/home/u/QVF/untitled1.htm");
    wizard.Confirm();
    EXPECT_EQ(wizard.TargetPath, "/home/u/QVF");

    // With a project open, a file template makes a file of that project: it
    // goes into the project's folder, which Browse does not change.
    wizard.Open(std::nullopt, "/data/Plant");
    wizard.ChooseTemplate({"QV Source File", 4, "source.qv", "", ""});
    EXPECT_TRUE(wizard.LocationFixed());
    EXPECT_EQ(wizard.LocationText, "/data/Plant");
    EXPECT_EQ(wizard.TargetPath, "/data/Plant/untitled1.qv");
    files.insert("/data/Plant/Valve.qv");
    wizard.SetName("Valve");
    EXPECT_EQ(wizard.Warning, "Warning: There is already a file name 'Valve' in this directory!");
    // A file of the project not saved yet has no file there, and takes its name all the same.
    projectFiles.insert("dupx.qv");
    wizard.SetName("dupx");
    EXPECT_EQ(wizard.Warning, "Warning: There is already a file name 'dupx' in this directory!");
    wizard.SetName("dupx2");
    EXPECT_EQ(wizard.Warning, "");
    wizard.Browse("/elsewhere");
    EXPECT_EQ(wizard.LocationText, "/data/Plant");
    wizard.ChooseTemplate({"Empty", 0, "Empty", "PROJECT", ""});
    EXPECT_FALSE(wizard.LocationFixed()) << "a project goes where the user says";
}

// Names the build tools could never build: characters outside ASCII in the
// name (its folder may hold any letters, but no control character), and
// names the file system takes, but not with what the build adds to them
// (here 40 characters, so 34 at most).
TEST_F(Wizard, NamesThatCouldNeverBuildAreRefused) {
    const std::string tooLong(35, 'a'), longest(34, 'a');
    struct Case {
        bool project;
        std::string name;
        std::string warning;
    };
    const Case cases[] = {
        {true, "Gr\xF6\xDF\xF6", std::string(kUnbuildableBefore) + "\xF6\xDF" + kUnbuildableAfter},
        {false, "Z\xFCndung", std::string(kUnbuildableBefore) + "\xFC" + kUnbuildableAfter},
        {true, tooLong, NameTooLongWarning(34)},
        {true, longest, ""},
        {false, longest.substr(3), ""},  // + ".qv"
        {false, longest.substr(2), NameTooLongWarning(34)},
    };
    for (const Case& c : cases) {
        wizard.ChooseTemplate(c.project ? TemplateItem{"Empty", 0, "Empty", "PROJECT", ""}
                                        : TemplateItem{"QV Source File", 4, "source.qv", "", ""});
        wizard.SetName(c.name);
        EXPECT_EQ(wizard.Warning, c.warning) << c.name;
    }
    // The folder, chosen, typed or of the home folder (the file system's
    // bytes, UTF-8 here): any letters are taken, since the build names its
    // files without it; a control character is refused, and the folder it
    // is in is kept for the form, which shows it in the user's characters.
    wizard.ChooseTemplate({"Empty", 0, "Empty", "PROJECT", ""});
    wizard.Browse("/home/J\xC3\xBCrgen");
    EXPECT_EQ(wizard.Warning, "");
    EXPECT_EQ(wizard.TargetPath, "/home/J\xC3\xBCrgen/Project1");
    wizard.SetLocation("/home/u/QVF/Gr\xC3\xB6\xC3\x9F" "e\t8");
    EXPECT_EQ(wizard.Warning, "Warning: The folder /home/u/QVF/Gr\xC3\xB6\xC3\x9F" "e\t8 holds the characters '\t', "
                              "which the build tools cannot take: choose another.")
        << "said as soon as the folder is typed";
    EXPECT_EQ(wizard.WarningFolder, "/home/u/QVF/Gr\xC3\xB6\xC3\x9F" "e\t8");
    wizard.SetLocation("/home/u/QVF/Pump");
    EXPECT_EQ(wizard.Warning, "");
    EXPECT_EQ(wizard.WarningFolder, "");
    wizard.ChooseTemplate({"QV Source File", 4, "source.qv", "", ""});
    wizard.SetLocation("/home/D\xC3\xA4");
    EXPECT_EQ(wizard.Warning, "");
    wizard.SetLocation("/home/D\x7F");
    EXPECT_EQ(wizard.WarningFolder, "/home/D\x7F");
    EXPECT_EQ(UnbuildableChars("a\tb\x7F\xE9\xE9"), "\t\x7F\xE9");
    EXPECT_EQ(ControlChars("/a\tb\x7F\xC3\xA4\t"), "\t\x7F");
}

// Before a project is made: every file it gets must fit the file system
// with what the build adds; the message names the first that does not.
TEST(ProjectTemplateNames, TheLongestNameOfTheProjectDecides) {
    ProjectTemplate made;
    made.Files = {{"Press.qv", "", "", false}, {"PressSub.qld", "", "", false}};
    EXPECT_FALSE(ProjectNameTooLong(made, "Press", "/p/Press", 14));  // "PressSub" + 6
    const std::optional<std::string> tooLong = ProjectNameTooLong(made, "Press", "/p/Press", 13);
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->rfind("The project Press cannot be made: the name of its file PressSub.qld is too long.", 0), 0u)
        << *tooLong;
    EXPECT_TRUE(ProjectNameTooLong({}, "Press", "/p/Press", 10)) << "Press.qpj and what the build adds";
}

TEST_F(Wizard, BrowseResetsToTheHomeFolderAndTheNextNameFollows) {
    wizard.ChooseTemplate({"Empty", 0, "Empty", "PROJECT", ""});
    wizard.Browse("/data");
    EXPECT_EQ(wizard.LocationText, "/data/Project1");
    folders.insert("/data/Project1");
    wizard.Browse("/data");
    EXPECT_EQ(wizard.Warning, kFolderExistsWarning) << "the folder chosen is checked at once";
    wizard.SetName("Pump");
    EXPECT_EQ(wizard.Warning, "");
    wizard.Browse(std::nullopt);
    EXPECT_EQ(wizard.DefaultLocation, "/home/u/QVF");
    EXPECT_EQ(wizard.LocationText, "/data/Pump") << "a cancelled Browse keeps the text";
    wizard.SetName("Pump");
    EXPECT_EQ(wizard.LocationText, "/home/u/QVF/Pump");
    // Opening again keeps the texts, renews the lines unless they could not be read.
    wizard.Open(Lines{"[T]", "[Project]"});
    wizard.Open(std::nullopt);
    EXPECT_EQ(wizard.TemplateLines, (Lines{"[T]", "[Project]"}));
    EXPECT_FALSE(wizard.NamePage);
    EXPECT_EQ(wizard.TemplateCaption, "");
    EXPECT_EQ(wizard.NameText, "Pump");
}

TEST(TemplateTexts, NamesSlashesAndIconLines) {
    struct Case {
        const char* value;
        const char* result;
    };
    // Filename= keeps its file-name part; the template's name in the base
    // name (first occurrence, case counts) becomes the project's.
    for (const Case& c : {Case{"Demo.qv", "Pump.qv"}, Case{"defines.qv", "defines.qv"},
                          Case{"DemoSub.qld", "PumpSub.qld"}, Case{"../../etc/Demo.qv", "Pump.qv"},
                          Case{"/abs/x\\DemoDemo.txt", "PumpDemo.txt"}, Case{"demo.qv", "demo.qv"},
                          Case{"..", ""}, Case{"", ""}})
        EXPECT_EQ(TemplateFileName(c.value, "Demo", "Pump"), c.result) << c.value;

    EXPECT_EQ(ReplaceTemplateName("project1 is MyProject1x; PROJECT1", "Project1", "Pump"), "Pump is MyPumpx; Pump");
    EXPECT_EQ(ReplaceTemplateName("Project1", "Project1", "Project1Project1"), "Project1Project1");
    EXPECT_EQ(ToForwardSlashes("C:\\\\icons\\a.ico\\"), "C:/icons/a.ico/");

    auto expand = [](std::string_view t) { return std::string(t) == "$VESKPATH\\x.ico" ? "/opt/q/x.ico" : std::string(t); };
    EXPECT_EQ(IconResourceLines("MAIN,C:\\\\icons\\\\app.ico", expand), "MAIN ICON DISCARDABLE \"C:/icons/app.ico\"\r\n\r\n");
    EXPECT_EQ(IconResourceLines("$VESKPATH\\x.ico", expand), "IDI_ICON1 ICON DISCARDABLE \"/opt/q/x.ico\"\r\n\r\n");
    EXPECT_EQ(IconResourceLines(",a,b.ico", expand), "IDI_ICON1 ICON DISCARDABLE \"a,b.ico\"\r\n\r\n");
}

class Description : public ::testing::Test {
protected:
    std::optional<TemplateProblem> Read(const std::string& name = "Demo") {
        return ReadProjectTemplate(dir.path(), name, "Pump", [](std::string_view t) { return std::string(t); }, made);
    }
    testsupport::TempDir dir{"qelmo-templates"};
    ProjectTemplate made;
};

TEST_F(Description, TheFilesTheirTextsAndTheSettings) {
    dir.write("Demo.qv", "// Project1: the program\r\nMACHINE(1)");
    dir.write("notes.htm", "<h1>project1</h1>\r\n");
    dir.write("demo.set", "ApplicationType=qv\r\n");
    dir.write("Demo.ini", "[Demo]\r\nAddIconResource=skipped.ico\r\nSection=Documentation\r\n"
                          "Filename=Demo.qv\r\nAddIconResource=app.ico\r\nAddIconResource=B,b.ico\r\n"
                          "Settings=other.set\r\nsettings=demo.set\r\nFilename=../notes.htm\r\n"
                          "Section=documentation\r\nunknown=1\r\n");
    ASSERT_FALSE(Read());
    ASSERT_EQ(made.Files.size(), 2u);
    EXPECT_EQ(made.Files[0].Name, "Pump.qv");
    EXPECT_EQ(made.Files[0].Template, dir.file("Demo.qv"));
    EXPECT_EQ(made.Files[0].Text, "// Pump: the program\r\nMACHINE(1)\r\n"
                                  "IDI_ICON1 ICON DISCARDABLE \"app.ico\"\r\n\r\n"
                                  "B ICON DISCARDABLE \"b.ico\"\r\n\r\n");
    EXPECT_FALSE(made.Files[0].Documentation);
    EXPECT_EQ(made.Files[1].Name, "notes.htm");
    EXPECT_EQ(made.Files[1].Text, "<h1>Pump</h1>\r\n");
    EXPECT_TRUE(made.Files[1].Documentation);
    EXPECT_EQ(made.Settings, "demo.set");
}

TEST_F(Description, ProblemsNameTheFileAndTheLine) {
    dir.write("Demo.qv", "x");
    struct Case {
        const char* name;
        const char* description;  // null: none
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"missing description", nullptr, 0, kNoDescription},
        {"missing template", "[Demo]\nFilename=Demo.qv\nFilename=Gone.qv\n", 3, "Cannot read the template file"},
        {"a folder for a template", "Filename=Demo.qv\nFilename=.\n", 2, "Filename= names no file."},
        {"settings with a folder", "Settings=../demo.set\n", 1, "Settings= must name a file"},
        {"empty settings", "Filename=Demo.qv\nSettings=\n", 2, "Settings= must name a file"},
        {"missing settings", "Settings=gone.set\nFilename=Demo.qv\n", 1, "The settings file"},
    };
    for (const Case& c : cases) {
        std::remove(dir.file("Demo.ini").c_str());
        if (c.description) dir.write("Demo.ini", c.description);
        std::optional<TemplateProblem> problem = Read();
        ASSERT_TRUE(problem) << c.name;
        EXPECT_EQ(problem->File, dir.file("Demo.ini")) << c.name;
        EXPECT_EQ(problem->Line, c.line) << c.name;
        EXPECT_EQ(problem->Text.rfind(c.text, 0), 0u) << c.name << ": " << problem->Text;
    }
    EXPECT_EQ((TemplateProblem{"/t/Demo.ini", 3, "Why."}.Message()), "Why.\n\n/t/Demo.ini, line 3");
    // A template name is a file name of the templates folder, never a path.
    dir.write("Demo.ini", "Filename=Demo.qv\n");
    EXPECT_TRUE(Read("../" + dir.path().substr(dir.path().rfind('/') + 1) + "/Gone"));

    std::string text;
    EXPECT_FALSE(ReadFileTemplate(dir.path(), "Demo.qv", "Pump", text));
    EXPECT_EQ(text, "x");
    EXPECT_TRUE(ReadFileTemplate(dir.path(), "Gone.qv", "Pump", text));
}

}  // namespace
}  // namespace qelmo
