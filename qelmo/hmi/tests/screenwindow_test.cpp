// The Screen window's rules without its form: the tab a file is open in,
// the captions and marks, the answers of saving and closing, a set read into
// the page opened for it, and why a configuration gives no display model.
#include "qelmo/hmi/screensetfile.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/hmi/screenwindow.h"

#include "hmifixtures.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qelmo {
namespace {

using testing_support::ScreenWorld;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(ScreenWindowTabs, AFileIsFoundByItsPathOrInTheTemporaryFolderByItsName) {
    ScreenWorld w;
    w.window.AddScreen("Panel.qfm", "/work/Plant/Panel.qfm");
    w.window.AddScreen("New1.qfm", "/tmp/qelmo/New1.qfm");
    struct Case {
        const char* path;
        const char* temp;
        int tab;
    };
    const Case cases[] = {
        {"/work/Plant/Panel.qfm", "/tmp/qelmo/", 0},
        {"/work/Plant/../Plant/Panel.qfm", "/tmp/qelmo/", 0},
        {"/WORK/plant/PANEL.QFM", "/tmp/qelmo/", -1},  // another file, named in another case
        {"/tmp/qelmo/New1.qfm", "/tmp/qelmo/", 1},
        {"/tmp/qelmo/NEW1.qfm", "/tmp/qelmo/", -1},
        {"/tmp/qelmo/Panel.qfm", "/tmp/qelmo/", 0},  // a new file of the temporary folder, by its name
        {"/other/Panel.qfm", "/tmp/qelmo/", -1},     // elsewhere only the path counts
        {"/tmp/qelmo/Panel.qfm", "", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(w.window.FindOpenTab(c.path, c.temp), c.tab) << c.path;
}

TEST(ScreenWindowTabs, CaptionsAndMarksFollowTheActiveScreen) {
    ScreenWorld w;
    auto shorten = [](const std::string& path) { return "..." + path.substr(path.size() - 9); };
    ScreenCaptions none = w.window.Captions(-1, false, nullptr);
    EXPECT_EQ(none.tabSet, " Screen ");
    EXPECT_EQ(none.window, "Screen");
    EXPECT_EQ(none.mark, "");

    ScreenPage& page = w.AddScreen("Panel.qfm");
    ScreenCaptions saved = w.window.Captions(-1, false, shorten);
    EXPECT_EQ(saved.tab, "Panel.qfm");
    EXPECT_EQ(saved.tabSet, " Screen - Panel.qfm ");
    EXPECT_EQ(saved.window, "Screen - Panel.qfm");
    EXPECT_EQ(saved.mark, "");
    page.Modified = true;
    ScreenCaptions modified = w.window.Captions(0, false, shorten);
    EXPECT_EQ(modified.tab, "Panel.qfm*");
    EXPECT_EQ(modified.tabSet, " Screen - Panel.qfm* ");
    EXPECT_EQ(modified.window, "Screen - Panel.qfm*");
    EXPECT_EQ(modified.mark, "Mod");
    // With the option "Show Filename in Code Window" the path stands in the caption.
    EXPECT_EQ(w.window.Captions(0, true, shorten).window, "...Panel.qfm*");
    page.Modified = false;
    EXPECT_EQ(w.window.Captions(0, true, shorten).window, "...Panel.qfm ");

    // A second screen of the set: its tab names it, the rest names the set's
    // file, which is what a save writes.
    ScreenPage& setup = w.AddScreen("Setup.qfm");
    setup.Modified = true;
    ScreenCaptions second = w.window.Captions(1, false, shorten);
    EXPECT_EQ(second.tab, "Setup.qfm*");
    EXPECT_EQ(second.tabSet, " Screen - Panel.qfm* ");
    EXPECT_EQ(second.window, "Screen - Panel.qfm*");
    EXPECT_EQ(second.mark, "Mod");
    EXPECT_EQ(w.window.Captions(1, true, shorten).window, "...Panel.qfm*");
    EXPECT_EQ(w.window.Captions(0, false, shorten).tab, "Panel.qfm");
}

// One save: the screen's state, what the user answers, and what comes of it.
struct SaveCase {
    const char* what;
    bool named, modified, toCopy, ask;
    int boxAnswer;       // -1: no box is expected
    const char* chosen;  // the save dialog's answer ("" cancels); null: no dialog expected
    int copyAnswer;
    int answer;
    bool written;
};

TEST(ScreenWindowSaving, SaveTabAnswers) {
    const SaveCase cases[] = {
        {"nothing to save", true, false, false, false, -1, nullptr, 0, kAnswerNo, false},
        {"nothing to save, asked", true, false, false, true, -1, nullptr, 0, kAnswerNo, false},
        {"saved", true, true, false, false, -1, nullptr, 0, kAnswerYes, true},
        {"asked, yes", true, true, false, true, kAnswerYes, nullptr, 0, kAnswerYes, true},
        {"asked, no", true, true, false, true, kAnswerNo, nullptr, 0, kAnswerNo, false},
        {"asked, cancel", true, true, false, true, kAnswerCancel, nullptr, 0, kAnswerCancel, false},
        {"unnamed, named now", false, true, false, false, -1, "MAIN.qfm", 0, kAnswerYes, true},
        {"unnamed, dialog cancelled", false, true, false, false, -1, "", 0, kAnswerNo, false},
        {"unnamed, asked, yes", false, true, false, true, kAnswerYes, "MAIN.qfm", 0, kAnswerYes, true},
        {"unnamed, asked, no", false, true, false, true, kAnswerNo, nullptr, 0, kAnswerNo, false},
        // Yes, then the name not given: a close that asked stops, the changes kept.
        {"unnamed, asked, yes, dialog cancelled", false, true, false, true, kAnswerYes, "", 0, kAnswerCancel, false},
        {"copied into the project", true, false, true, false, -1, nullptr, kAnswerYes, kAnswerYes, true},
        {"copy failed", true, true, true, false, -1, nullptr, kAnswerNo, kAnswerNo, false},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWorld w;
        const std::string file = w.AddScreenEntry("MAIN.qfm");
        ScreenPage& page = w.AddScreen("MAIN.qfm");
        if (!c.named) w.window.Tab(0)->Name.clear();
        page.Modified = c.modified;
        if (c.toCopy) w.view.toCopy = file;
        w.view.copyAnswer = c.copyAnswer;
        w.view.chosenName = c.chosen && *c.chosen ? w.dir.file(c.chosen) : "";
        if (c.boxAnswer >= 0) w.view.boxes.answers = {c.boxAnswer};

        w.ListSet();
        EXPECT_EQ(w.documents.Save(w.set, c.ask), c.answer);
        EXPECT_EQ(fs::exists(file), c.written);
        EXPECT_EQ(page.Modified, c.written ? false : c.modified);
        EXPECT_EQ(w.view.boxes.shown.size(), c.boxAnswer >= 0 ? 1u : 0u);
        if (c.boxAnswer >= 0) {
            EXPECT_EQ(w.view.boxes.Lines().at(0), std::string("Save|Save changes to MAIN.qfm?"));
        }
        EXPECT_EQ(w.view.offered.size(), c.chosen ? 1u : 0u);
        if (c.chosen && *c.chosen) {
            EXPECT_EQ(w.window.GetFileName(0), file);
        }
        EXPECT_EQ(w.view.copies.size(), c.toCopy ? 1u : 0u);
    }
}

// The box of a set that cannot be written because its folder is missing.
std::string NotWritten(const std::string& file) {
    return "Error|Error saving to file " + file + "\n\nCannot write '" + file + "': the folder it goes into is not there (No such file or directory).";
}

TEST(ScreenWindowSaving, ASetThatCannotBeWrittenIsNotReportedSaved) {
    ScreenWorld w;
    w.AddScreenEntry("MAIN.qfm");
    ScreenPage& page = w.AddScreen("MAIN.qfm");
    w.window.SetFileName(0, w.dir.file("missing/MAIN.qfm"));
    page.Modified = true;
    w.ListSet();
    EXPECT_EQ(w.documents.Save(w.set, false), kAnswerNo);
    EXPECT_TRUE(page.Modified);
    EXPECT_EQ(w.view.boxes.Lines(), Lines{NotWritten(w.dir.file("missing/MAIN.qfm"))});
    // Asked and answered Yes: the close that asked stops, the tab stays with its changes.
    w.view.boxes.Clear();
    w.view.boxes.answers = {kAnswerYes};
    EXPECT_FALSE(w.documents.Leave({&w.set}, Leaving::One));
    EXPECT_EQ(w.window.ScreenCount(), 1);
    EXPECT_TRUE(page.Modified);
    EXPECT_EQ(w.view.boxes.Lines(),
              (Lines{"Save|Save changes to MAIN.qfm?", NotWritten(w.dir.file("missing/MAIN.qfm"))}));
}

// A name chosen for an unnamed screen is kept only with the set written there.
TEST(ScreenWindowSaving, AnUnnamedScreenWhoseSetCannotBeWrittenStaysUntitled) {
    ScreenWorld w;
    w.AddScreenEntry("MAIN.qfm");
    ScreenPage& page = w.AddScreen("MAIN.qfm");
    w.window.Tab(0)->Name.clear();
    page.Modified = true;
    w.view.chosenName = w.dir.file("missing/OTHER.qfm");
    w.ListSet();
    EXPECT_EQ(w.documents.Save(w.set, false), kAnswerNo);
    EXPECT_EQ(w.window.GetFileName(0), "");
    EXPECT_EQ(w.window.Tab(0)->Caption, "MAIN.qfm");
    EXPECT_TRUE(page.Modified);
    EXPECT_EQ(w.view.boxes.Lines(), Lines{NotWritten(w.dir.file("missing/OTHER.qfm"))});
}

TEST(ScreenWindowSaving, OneSaveWritesTheWholeSetAndEveryScreenIsSaved) {
    ScreenWorld w;
    const std::string main = w.AddScreenEntry("MAIN.qfm");
    w.AddScreenEntry("SETUP.qfm");
    w.AddScreen("MAIN.qfm");
    ScreenPage& setup = w.AddScreen("SETUP.qfm");
    setup.AddText("HI", 200, 40);
    // The set is one document: its name is the first screen's file, where
    // the whole set goes, and it is modified while any screen is.
    w.ListSet();
    EXPECT_EQ(w.set.FileName(), main);
    EXPECT_EQ(w.set.Caption(), "MAIN.qfm");
    EXPECT_TRUE(w.set.IsModified());
    EXPECT_EQ(w.documents.Save(w.set, false), kAnswerYes);
    EXPECT_TRUE(fs::exists(main));
    EXPECT_NE(testsupport::read_file(main).find("{SOURCE} = \"HI\""), std::string::npos);
    EXPECT_FALSE(w.window.IsModified(0));
    EXPECT_FALSE(w.window.IsModified(1));
}

TEST(ScreenWindowSaving, ClosingTheSetClosesEveryScreenUnlessCancelled) {
    struct Case {
        int boxAnswer;
        bool closed;
    };
    const Case cases[] = {{kAnswerYes, true}, {kAnswerNo, true}, {kAnswerCancel, false}};
    for (const Case& c : cases) {
        ScreenWorld w;
        w.AddScreenEntry("MAIN.qfm");
        w.AddScreenEntry("SETUP.qfm");
        w.AddScreen("MAIN.qfm");
        w.AddScreen("SETUP.qfm").Modified = true;
        w.ListSet();
        w.view.boxes.answers = {c.boxAnswer};
        EXPECT_EQ(w.documents.Leave({&w.set}, Leaving::One), c.closed) << c.boxAnswer;
        // The question names the set's file, which is what Yes writes.
        EXPECT_EQ(w.view.boxes.Lines(), Lines{"Save|Save changes to MAIN.qfm?"});
        EXPECT_EQ(w.window.ScreenCount(), c.closed ? 0 : 2) << c.boxAnswer;
    }
}

TEST(ScreenWindowSaving, ASetOpenedWithoutItsProjectKeepsEveryScreen) {
    ScreenWorld w;
    w.project.FileName.clear();  // no project: no folder, no screen entries
    w.AddScreen("A.qfm").AddText("ONE", 200, 40);
    w.AddScreen("B.qfm");
    Lines lines;
    std::string error;
    ASSERT_TRUE(WriteScreenSet(w.window, w.project, lines, error)) << error;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\t\t{FILE} = \"" + w.dir.file("A.qfm") + "\""), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\t[SCREEN_1]"), lines.end());
}

// A set file with the fixture's configuration and two screens.
std::string TwoScreenSet(ScreenWorld& w, const std::string& name) {
    Lines lines = {"[BEGIN]", "\t[IHM_CONF]"};
    for (size_t i = 0; i < w.window.ConfNames.size(); ++i)
        lines.push_back("\t\t{" + w.window.ConfNames[i] + "} = \"" + w.window.ConfValues[i] + "\"");
    lines.insert(lines.end(), {"\t[/IHM_CONF]", "\t[SCREEN_0]", "\t\t{FILE} = \"C:\\Old\\MAIN.qfm\"", "\t\t[FIELD_0]",
                               "\t\t[/FIELD_0]", "\t\t[FIELD_1]", "\t\t\t{TEXT}\t//t", "\t\t\t{Col} =\"3\" \t//Coluna;",
                               "\t\t\t{Lin} =\"2\"\t//Linha;", "\t\t\t{SOURCE} = \"MAIN\"\t//Text;", "\t\t[/FIELD_1]",
                               "\t[/SCREEN_0]", "\t[PICTURE_0]", "\t[SCREEN_1]", "\t\t{FILE} = \"C:\\Old\\SETUP.qfm\"",
                               "\t\t[FIELD_0]", "\t\t[/FIELD_0]", "\t[/SCREEN_1]", "[END]"});
    return w.dir.write(name, platform::text::joinLinesCrLf(lines));
}

TEST(ScreenWindowReading, TheFirstBlockFillsThePageOpenedForTheFile) {
    ScreenWorld w;
    const std::string set = TwoScreenSet(w, "MAIN.qfm");
    ScreenPage& open = w.AddScreen("MAIN.qfm");
    w.window.ConfValues[6] = "0";  // the window's own configuration stays
    ScreenSetReading how;
    how.firstPage = &open;
    how.keepConfiguration = true;
    EXPECT_EQ(ReadScreenSet(w.window, set, how), 1);
    ASSERT_EQ(w.window.ScreenCount(), 2);
    EXPECT_EQ(w.window.GetFileName(0), set);
    EXPECT_EQ(open.FileName, "C:\\Old\\MAIN.qfm");
    ASSERT_EQ(open.FieldCount(), 2);
    EXPECT_EQ(open.Fields()[1]->Caption, "MAIN");
    EXPECT_EQ(open.Fields()[1]->Col, 3);
    // A later screen is named in the folder the set was read from.
    EXPECT_EQ(w.window.GetFileName(1), w.dir.file("SETUP.qfm"));
    EXPECT_EQ(w.window.Tab(1)->Caption, "SETUP.qfm");
    EXPECT_EQ(w.window.GetScreenEditor(1)->Display.Left, open.Display.Left);
    EXPECT_EQ(w.window.ConfValues[6], "0");
    // The unknown block is the one thing said.
    EXPECT_EQ(w.view.boxes.Lines(),
              Lines{"Load Error|Error loading MAIN.qfm.\nUnknown block, ignored: [PICTURE_0] (line 22)"});

    // Read again, the configuration comes from the file.
    ScreenWorld other;
    other.window.ConfValues[6] = "0";
    ASSERT_TRUE(ReadScreenSetConfiguration(other.window, set));
    EXPECT_EQ(other.window.ConfValues, testing_support::LcdConfValues());
    EXPECT_EQ(other.window.ScreenCount(), 0);
}

TEST(ScreenWindowModel, AConfigurationSaysWhyItGivesNoDisplay) {
    struct Case {
        size_t entry;  // of the fixture's configuration; 99: none changed
        const char* value;
        const char* problem;
    };
    const Case cases[] = {
        {99, "", ""},
        {1, "Vorlanb", ""},
        {1, "VorlanZ", "IHM Model not yet suported! VorlanZ"},
        {2, "four", "IHM_LINES is not a number: four"},
        {5, "", "IHM_PXCOLUMNS is not a number: "},
    };
    for (const Case& c : cases) {
        ScreenWorld w;
        if (c.entry < w.window.ConfValues.size()) w.window.ConfValues[c.entry] = c.value;
        EXPECT_EQ(w.window.DisplayModelProblem(), c.problem) << c.value;
    }
    ScreenWorld missing;
    missing.window.ConfNames.erase(missing.window.ConfNames.begin() + 3);
    missing.window.ConfValues.erase(missing.window.ConfValues.begin() + 3);
    EXPECT_EQ(missing.window.DisplayModelProblem(), "IHM_COLUMNS is missing");

    // A display whose left edge falls on the 10-pixel grid moves a pixel off it.
    ScreenWorld w;
    ScreenPage& page = w.window.AddScreen("A.qfm", "A.qfm");
    ASSERT_EQ(w.window.ApplyModel(page, 640, false), kModelApplied);
    EXPECT_EQ(page.Display.Left, 120);
    ASSERT_EQ(w.window.ApplyModelOffGrid(page, 640), kModelApplied);
    EXPECT_EQ(page.Display.Left, 121);
    ASSERT_EQ(w.window.ApplyModelOffGrid(page, 646), kModelApplied);
    EXPECT_EQ(page.Display.Left, 123);
}

}  // namespace
}  // namespace qelmo
