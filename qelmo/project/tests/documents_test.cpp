// The registry of open documents over fake documents and a scripted message
// box: the list and its listener, the question and its answers, the name of
// an untitled document, the copy into the project folder, a write that fails
// (the old file stays, the user is told, nothing claims to be saved), a file
// made read-only, Save As, a row of documents saved with one failure among
// them, the one question before documents close, and two documents of one
// file.
#include "qelmo/project/documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/tests/fixtures.h"
#include "qelmo/testing/scriptedmessages.h"

namespace qelmo {
namespace {

using testing_support::ScriptedMessageBoxes;
using Lines = std::vector<std::string>;

// A document of text in a real file. A failing write stops where a full disk
// would: the new content never replaces the file.
class FakeDocument : public Document {
public:
    std::string name, caption = "Untitled1.qv", text;
    bool modified = false;
    bool failWrites = false;
    bool saysWhyItself = false;  // the writer shows its own box
    Window holder = Window::Code;
    DocumentRegistry* registry = nullptr;  // where it is listed; Discard leaves it
    std::vector<std::string> writes;
    int discards = 0, reloads = 0;

    std::string FileName() const override { return name; }
    void SetFileName(const std::string& f) override { name = f; }
    std::string Caption() const override { return name.empty() ? caption : platform::path::fileName(name); }
    bool IsModified() const override { return modified; }
    void SetModified(bool m) override { modified = m; }
    WriteResult Write(const std::string& fileName) override {
        writes.push_back(fileName);
        if (failWrites)
            return saysWhyItself ? WriteResult::Failed()
                                 : WriteResult::Failed("Error saving " + platform::path::fileName(fileName) + ".",
                                                       "Save Error");
        std::string error;
        return WriteResult::Of(platform::text::writeFileAtomic(fileName, text, error));
    }
    Window Holder() const override { return holder; }
    void Discard() override {
        ++discards;
        if (registry && holder != Window::None) registry->Unregister(*this);
    }
    bool Reload() override {
        ++reloads;
        std::string error;
        modified = false;
        return platform::text::readFile(name, text, error);
    }
};

class FakeServices : public DocumentServices {
public:
    ScriptedMessageBoxes boxes;
    std::deque<std::string> names;  // the save dialog's answers; "" cancels
    Lines offered;                  // what the dialog was offered
    std::string toCopy;             // the one file still outside the project folder
    std::string copyTo;             // where its copy goes ("" : the copy fails)
    Document* copied = nullptr;     // the document the window renames after the copy
    std::vector<std::string> newFiles;  // files the IDE made, never saved where they belong
    std::deque<int> listAnswers;    // the list of files to save: 1 Save, 7 No, 2 Cancel
    std::vector<Lines> lists;       // the lists shown

    FakeServices() {
        boxes.strict = true;
        boxes.otherwise = kAnswerCancel;
    }
    MessageBoxService& Messages() override { return boxes; }
    bool NameDialog(std::string& fileName) override {
        offered.push_back(fileName);
        if (names.empty()) {
            ADD_FAILURE() << "unexpected save dialog";
            return false;
        }
        fileName = names.front();
        names.pop_front();
        return !fileName.empty();
    }
    bool IsFileToCopyIntoProject(const std::string& f) override { return !toCopy.empty() && f == toCopy; }
    int CopyFileIntoProjectFolder(const std::string& f) override {
        if (copyTo.empty()) {
            boxes.Show("Could not save file.", "Error", DialogIcon::Error);
            return kAnswerNo;
        }
        if (copied && copied->FileName() == f) copied->SetFileName(copyTo);
        toCopy.clear();
        return kAnswerYes;
    }
    bool IsNewFile(const std::string& f) const override {
        return std::find(newFiles.begin(), newFiles.end(), f) != newFiles.end();
    }
    int AskToSaveList(const std::vector<ClosingFile>& files) override {
        Lines captions;
        for (const ClosingFile& f : files) captions.push_back(f.caption);
        lists.push_back(captions);
        if (listAnswers.empty()) {
            ADD_FAILURE() << "unexpected list of files";
            return kAnswerCancel;
        }
        const int answer = listAnswers.front();
        listAnswers.pop_front();
        return answer;
    }
};

struct World {
    testing_support::TempDir dir;
    FakeServices services;
    DocumentRegistry registry{services};
    FakeDocument doc;
    std::string file;

    World() {
        file = dir.write("main.qv", "old\r\n");
        doc.name = file;
        doc.text = "new\r\n";
        doc.modified = true;
        Add(doc);
    }
    void Add(FakeDocument& d) {
        d.registry = &registry;
        registry.Register(d);
    }
};

TEST(DocumentPlan, FirstStepByStateAndCaller) {
    const struct {
        const char* what;
        DocumentState state;
        bool ask;
        SavePlan plan;
    } rows[] = {
        {"unmodified file", {false, true, false}, true, SavePlan::Nothing},
        {"unmodified file, saved without asking", {false, true, false}, false, SavePlan::Nothing},
        {"modified file, closing", {true, true, false}, true, SavePlan::AskThenWrite},
        {"modified file, Save", {true, true, false}, false, SavePlan::Write},
        {"untitled, closing", {true, false, false}, true, SavePlan::AskThenName},
        {"untitled, even unmodified", {false, false, false}, false, SavePlan::Name},
        {"project file outside its folder", {true, true, true}, true, SavePlan::Copy},
        {"project file outside its folder, unmodified", {false, true, true}, false, SavePlan::Copy},
    };
    for (const auto& r : rows) EXPECT_EQ(PlanSave(r.state, r.ask), r.plan) << r.what;
    EXPECT_EQ(SaveQuestion("a.qld"), "Save changes to a.qld?");
}

// The list: documents in the order they opened, found by file or window,
// each once; every change of it reaches the listener.
TEST(DocumentRegistry, ListsEachOpenDocumentOnceAndSaysWhenItChanged) {
    World w;
    int changes = 0;
    w.registry.SetChangedListener([&] { ++changes; });
    FakeDocument diagram, project;
    diagram.name = w.dir.file("Main.qld");
    diagram.holder = Window::Ladder;
    project.name = w.dir.file("Plant.qpj");
    project.holder = Window::None;
    w.Add(diagram);
    w.Add(project);
    w.registry.Register(diagram);
    EXPECT_EQ(w.registry.Documents(), (std::vector<Document*>{&w.doc, &diagram, &project}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(w.registry.HeldBy(Window::Ladder), std::vector<Document*>{&diagram});
    EXPECT_EQ(w.registry.Find(w.dir.file("Main.qld")), &diagram);
    EXPECT_EQ(w.registry.Find(w.dir.file("MAIN.QLD")), nullptr) << "another file";
    EXPECT_EQ(w.registry.Find(w.dir.file("none.qv")), nullptr);
    EXPECT_EQ(w.registry.Twin(diagram), nullptr);
    EXPECT_TRUE(w.registry.Holds(&project));
    w.registry.Unregister(diagram);
    EXPECT_FALSE(w.registry.Holds(&diagram));
    EXPECT_EQ(changes, 3);
    w.registry.SetChangedListener(nullptr);
}

// A document that goes leaves the list by itself, and one that outlives its
// registry goes without touching it (ASan sees any list left dangling).
TEST(DocumentRegistry, ADocumentThatGoesLeavesTheList) {
    World w;
    int changes = 0;
    w.registry.SetChangedListener([&] { ++changes; });
    {
        FakeDocument page;
        page.name = w.dir.file("a.qv");
        w.registry.Register(page);
        EXPECT_TRUE(w.registry.Holds(&page));
        changes = 0;
    }
    EXPECT_EQ(w.registry.Documents(), std::vector<Document*>{&w.doc});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(w.registry.Find(w.dir.file("a.qv")), nullptr);
    w.registry.SetChangedListener(nullptr);

    auto outliving = std::make_unique<FakeDocument>();
    {
        FakeServices services;
        DocumentRegistry shortLived(services);
        shortLived.Register(*outliving);
    }
    outliving.reset();
}

// Every way a named, modified document can be saved, asked or not, with the
// write going through or failing: what is answered, shown and left on disk.
TEST(DocumentRegistry, SaveAnswersAndWhatIsLeftOnDisk) {
    const struct {
        const char* what;
        bool ask, modified, fail;
        Lines script;  // answers of the boxes in order
        int answer;
        bool written;
        Lines shown;
    } rows[] = {
        {"Save", false, true, false, {}, kAnswerYes, true, {}},
        {"nothing to save", false, false, false, {}, kAnswerNo, false, {}},
        {"nothing to save, asked", true, false, false, {}, kAnswerNo, false, {}},
        {"asked, Yes", true, true, false, {"6"}, kAnswerYes, true, {"Save|Save changes to main.qv?"}},
        {"asked, No", true, true, false, {"7"}, kAnswerNo, false, {"Save|Save changes to main.qv?"}},
        {"asked, Cancel", true, true, false, {"2"}, kAnswerCancel, false, {"Save|Save changes to main.qv?"}},
        {"Save, the write fails", false, true, true, {}, kAnswerNo, false, {"Save Error|Error saving main.qv."}},
        {"asked, Yes, the write fails: the close stops", true, true, true, {"6"}, kAnswerCancel, false,
         {"Save|Save changes to main.qv?", "Save Error|Error saving main.qv."}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        w.doc.modified = r.modified;
        w.doc.failWrites = r.fail;
        for (const std::string& a : r.script) w.services.boxes.answers.push_back(std::stoi(a));
        if (r.fail) w.services.boxes.answers.push_back(kAnswerOk);
        EXPECT_EQ(w.registry.Save(w.doc, r.ask), r.answer);
        EXPECT_EQ(w.dir.read("main.qv"), r.written ? "new\r\n" : "old\r\n");
        EXPECT_EQ(w.doc.modified, r.written ? false : r.modified);
        EXPECT_EQ(w.doc.name, w.file);
        EXPECT_EQ(w.services.boxes.Lines(), r.shown);
    }
}

// A file the user made read-only is not replaced: the refusal names it, and
// the changes stay; once writable again it is saved.
TEST(DocumentRegistry, AReadOnlyFileIsNotReplaced) {
    World w;
    std::filesystem::permissions(w.file, std::filesystem::perms::owner_read);
    w.services.boxes.answers = {kAnswerOk};
    EXPECT_EQ(w.registry.Save(w.doc, false), kAnswerNo);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{std::string("Save Error|main.qv") + kLockedForWriting});
    EXPECT_EQ(w.doc.writes, Lines{});
    EXPECT_TRUE(w.doc.modified);
    EXPECT_EQ(w.dir.read("main.qv"), "old\r\n");
    std::filesystem::permissions(w.file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(w.registry.Save(w.doc, false), kAnswerYes);
    EXPECT_EQ(w.dir.read("main.qv"), "new\r\n");
}

TEST(DocumentRegistry, UntitledDocumentsAreNamedAndStayUntitledWhenNotWritten) {
    const struct {
        const char* what;
        bool ask;
        Lines script;
        const char* chosen;  // the dialog's answer; null: no dialog
        bool fail;
        int answer;
        bool named;
    } rows[] = {
        {"Save names it", false, {}, "named.qv", false, kAnswerYes, true},
        {"Save, the dialog cancelled", false, {}, "", false, kAnswerNo, false},
        {"asked, Yes, named", true, {"6"}, "named.qv", false, kAnswerYes, true},
        {"asked, No", true, {"7"}, nullptr, false, kAnswerNo, false},
        {"asked, Yes, the dialog cancelled: the close stops", true, {"6"}, "", false, kAnswerCancel, false},
        {"asked, Yes, named, the write fails", true, {"6", "1"}, "named.qv", true, kAnswerCancel, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        w.doc.name.clear();
        w.doc.failWrites = r.fail;
        for (const std::string& a : r.script) w.services.boxes.answers.push_back(std::stoi(a));
        if (r.chosen) w.services.names.push_back(*r.chosen ? w.dir.file(r.chosen) : "");
        EXPECT_EQ(w.registry.Save(w.doc, r.ask), r.answer);
        EXPECT_EQ(w.services.offered, r.chosen ? Lines{"Untitled1.qv"} : Lines{});
        // A name is kept only with the file written under it.
        EXPECT_EQ(w.doc.name, r.named ? w.dir.file("named.qv") : "");
        EXPECT_EQ(w.dir.exists("named.qv"), r.named);
        EXPECT_EQ(w.doc.modified, !r.named);
    }
}

TEST(DocumentRegistry, AProjectFileOutsideItsFolderIsCopiedThenWritten) {
    World w;
    w.services.toCopy = w.file;
    w.services.copied = &w.doc;
    // The copy fails: said by the copy, nothing written, the changes kept,
    // and a close that asked stops.
    w.services.boxes.answers = {kAnswerOk};
    EXPECT_EQ(w.registry.Save(w.doc, true), kAnswerCancel);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{"Error|Could not save file."});
    EXPECT_TRUE(w.doc.modified);
    EXPECT_EQ(w.doc.writes, Lines{});
    // The copy goes through: no question, the document written at the copy.
    w.services.boxes.Clear();
    w.services.copyTo = w.dir.file("project/main.qv");
    std::filesystem::create_directories(w.dir.file("project"));
    EXPECT_EQ(w.registry.Save(w.doc, true), kAnswerYes);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{});
    EXPECT_EQ(w.doc.name, w.dir.file("project/main.qv"));
    EXPECT_EQ(w.dir.read("project/main.qv"), "new\r\n");
    EXPECT_FALSE(w.doc.modified);
}

TEST(DocumentRegistry, SaveAsTakesTheNameOnlyOnceWritten) {
    World w;
    w.doc.failWrites = true;
    w.doc.saysWhyItself = true;  // the writer's own box: the registry adds none
    EXPECT_EQ(w.registry.SaveAs(w.doc, w.dir.file("other.qv")), kAnswerNo);
    EXPECT_EQ(w.doc.name, w.file);
    EXPECT_TRUE(w.doc.modified);
    EXPECT_FALSE(w.dir.exists("other.qv"));
    EXPECT_EQ(w.services.boxes.Lines(), Lines{});

    w.doc.failWrites = false;
    EXPECT_EQ(w.registry.SaveAs(w.doc, w.dir.file("other.qv")), kAnswerYes);
    EXPECT_EQ(w.doc.name, w.dir.file("other.qv"));
    EXPECT_FALSE(w.doc.modified);
    EXPECT_EQ(w.dir.read("other.qv"), "new\r\n");
    EXPECT_EQ(w.dir.read("main.qv"), "old\r\n");
}

TEST(DocumentRegistry, SaveAllStopsAtTheFirstDocumentNotWritten) {
    World w;
    FakeDocument clean, failing, later;
    clean.name = w.dir.write("clean.qv", "c\r\n");
    failing.name = w.dir.write("fail.qv", "f\r\n");
    failing.text = "F\r\n";
    failing.modified = failing.failWrites = true;
    later.name = w.dir.write("later.qv", "l\r\n");
    later.text = "L\r\n";
    later.modified = true;
    for (FakeDocument* d : {&clean, &failing, &later}) w.Add(*d);
    w.services.boxes.answers = {kAnswerOk};

    const auto result = w.registry.SaveAll({&w.doc, &clean, &failing, &later});
    EXPECT_FALSE(result.Done());
    EXPECT_EQ(result.stopped, &failing);
    EXPECT_EQ(result.saved, 1);
    EXPECT_EQ(w.dir.read("main.qv"), "new\r\n");
    EXPECT_EQ(clean.writes, Lines{});  // nothing to save: not written, no stop
    EXPECT_EQ(w.dir.read("fail.qv"), "f\r\n");
    EXPECT_TRUE(failing.modified);
    EXPECT_EQ(w.dir.read("later.qv"), "l\r\n");  // not reached: its changes stay
    EXPECT_TRUE(later.modified);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{"Save Error|Error saving fail.qv."});

    // Once the write goes through, everything is saved.
    failing.failWrites = false;
    w.services.boxes.Clear();
    const auto again = w.registry.SaveAll({&w.doc, &clean, &failing, &later});
    EXPECT_TRUE(again.Done());
    EXPECT_EQ(again.saved, 2);
    EXPECT_EQ(w.dir.read("later.qv"), "L\r\n");
    EXPECT_EQ(w.services.boxes.Lines(), Lines{});
}

// One document about to close: the single-file question; its answer saves,
// drops or keeps it. A close never goes when the save it asked for wrote nothing.
TEST(DocumentRegistry, LeavingOneDocumentAsksTheSingleQuestion) {
    const struct {
        const char* what;
        bool modified, fail;
        int box;
        bool left, written;
        Lines shown;
    } rows[] = {
        {"untouched: no question", false, false, -1, true, false, {}},
        {"Yes", true, false, kAnswerYes, true, true, {"Save|Save changes to main.qv?"}},
        {"No", true, false, kAnswerNo, true, false, {"Save|Save changes to main.qv?"}},
        {"Cancel", true, false, kAnswerCancel, false, false, {"Save|Save changes to main.qv?"}},
        {"Yes, the write fails", true, true, kAnswerYes, false, false,
         {"Save|Save changes to main.qv?", "Save Error|Error saving main.qv."}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        w.doc.modified = r.modified;
        w.doc.failWrites = r.fail;
        if (r.box >= 0) w.services.boxes.answers = {r.box, kAnswerOk};
        EXPECT_EQ(w.registry.Leave({&w.doc}, Leaving::One), r.left);
        EXPECT_EQ(w.doc.discards, r.left ? 1 : 0);
        EXPECT_EQ(w.registry.Holds(&w.doc), !r.left);
        EXPECT_EQ(w.dir.read("main.qv"), r.written ? "new\r\n" : "old\r\n");
        EXPECT_EQ(w.services.boxes.Lines(), r.shown);
    }
}

// Everything about to close: one list of the documents with changes, asked
// once; a new file never changed goes without being listed; the project
// comes last. Save writes them all, No drops them all, Cancel keeps all.
TEST(DocumentRegistry, LeavingEverythingAsksOnceAboutEveryChangedDocument) {
    for (int answer : {kAnswerOk, kAnswerNo, kAnswerCancel}) {
        SCOPED_TRACE(answer);
        World w;
        FakeDocument project, diagram, fresh, clean;
        project.name = w.dir.write("Plant.qpj", "p\r\n");
        project.text = "P\r\n";
        project.holder = Window::None;
        project.modified = true;
        diagram.name = w.dir.write("Main.qld", "d\r\n");
        diagram.text = "D\r\n";
        diagram.holder = Window::Ladder;
        diagram.modified = true;
        fresh.name = w.dir.write("untitled1.qld", "");
        fresh.holder = Window::Ladder;
        w.services.newFiles = {fresh.name};
        clean.name = w.dir.write("clean.qv", "c\r\n");
        for (FakeDocument* d : {&project, &diagram, &fresh, &clean}) w.Add(*d);
        w.services.listAnswers = {answer};

        EXPECT_EQ(w.registry.Leave(w.registry.Documents(), Leaving::All), answer != kAnswerCancel);
        EXPECT_EQ(w.services.lists, (std::vector<Lines>{{"main.qv", "Main.qld", "Plant.qpj"}}));
        EXPECT_EQ(w.services.boxes.Lines(), Lines{});
        const bool saved = answer == kAnswerOk;
        EXPECT_EQ(w.dir.read("main.qv"), saved ? "new\r\n" : "old\r\n");
        EXPECT_EQ(w.dir.read("Main.qld"), saved ? "D\r\n" : "d\r\n");
        EXPECT_EQ(w.dir.read("Plant.qpj"), saved ? "P\r\n" : "p\r\n");
        EXPECT_EQ(fresh.writes, Lines{});
        // Every window's document leaves; the project's closing is the caller's.
        const int left = answer == kAnswerCancel ? 0 : 1;
        for (FakeDocument* d : {&w.doc, &diagram, &fresh, &clean, &project}) EXPECT_EQ(d->discards, left);
        EXPECT_EQ(w.registry.Documents().size(), answer == kAnswerCancel ? 5u : 1u);
    }
}

// A project that was never saved: its new files are its own, listed and
// written with it on Save.
TEST(DocumentRegistry, ANewProjectsNewFilesGoWithIt) {
    World w;
    w.doc.modified = false;
    FakeDocument project, source;
    project.name = w.dir.file("Pump/Pump.qpj");
    project.holder = Window::None;
    project.modified = true;
    project.text = "P\r\n";
    source.name = w.dir.write("Pump.qv", "");
    source.text = "MACHINE\r\n";
    w.services.newFiles = {project.name, source.name};
    // Saving the new file copies it into the project's folder.
    w.services.toCopy = source.name;
    w.services.copyTo = w.dir.file("Pump/Pump.qv");
    w.services.copied = &source;
    std::filesystem::create_directories(w.dir.file("Pump"));
    for (FakeDocument* d : {&project, &source}) w.Add(*d);
    w.services.listAnswers = {kAnswerOk};
    EXPECT_TRUE(w.registry.Leave(w.registry.Documents(), Leaving::All));
    EXPECT_EQ(w.services.lists, (std::vector<Lines>{{"Pump.qv", "Pump.qpj"}}));
    EXPECT_EQ(w.dir.read("Pump/Pump.qv"), "MACHINE\r\n");
    EXPECT_EQ(w.dir.read("Pump/Pump.qpj"), "P\r\n");
    EXPECT_EQ(w.doc.writes, Lines{});
}

// Two documents of one file (the project file's text in a Code tab, and the
// project): the one with changes is written and the other reads the file
// again; with changes in both the user chooses, and only then is one dropped.
TEST(DocumentRegistry, TwoDocumentsOfOneFileAreNeverBothWritten) {
    const struct {
        const char* what;
        bool textChanged, projectChanged, saveText;
        int box;  // -1: no question
        const char* onDisk;
        int textReloads, projectReloads;
    } rows[] = {
        {"only the project changed: written, the text follows", false, true, false, -1, "P\r\n", 1, 0},
        {"only the text changed: written, the project follows", true, false, true, -1, "T\r\n", 0, 1},
        {"both, Yes: the project", true, true, false, kAnswerYes, "P\r\n", 1, 0},
        {"both, No: the text", true, true, false, kAnswerNo, "T\r\n", 0, 1},
        {"both, Cancel: neither", true, true, false, kAnswerCancel, "old\r\n", 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        w.doc.modified = false;
        FakeDocument text, project;
        const std::string qpj = w.dir.write("Plant.qpj", "old\r\n");
        text.name = project.name = qpj;
        text.text = "T\r\n";
        text.modified = r.textChanged;
        project.holder = Window::None;
        project.text = "P\r\n";
        project.modified = r.projectChanged;
        w.Add(text);
        w.Add(project);
        EXPECT_EQ(w.registry.Twin(project), &text);
        if (r.box >= 0) w.services.boxes.answers = {r.box};
        w.registry.Save(r.saveText ? static_cast<Document&>(text) : project, false);
        EXPECT_EQ(w.dir.read("Plant.qpj"), r.onDisk);
        EXPECT_EQ(text.reloads, r.textReloads);
        EXPECT_EQ(project.reloads, r.projectReloads);
        if (r.box >= 0) {
            ASSERT_EQ(w.services.boxes.shown.size(), 1u);
            EXPECT_EQ(w.services.boxes.shown[0].text,
                      "Plant.qpj has changes in the project and in the Code window, and only one of them can be "
                      "written to it.\n\nYes writes the project (the changes in the Code window are dropped).\n"
                      "No writes the Code window (the changes in the project are dropped).\nCancel writes neither.");
        } else {
            EXPECT_EQ(w.services.boxes.Lines(), Lines{});
        }
        // Whatever was written, neither holds changes the file has not.
        if (r.box != kAnswerCancel) {
            EXPECT_FALSE(text.modified);
            EXPECT_FALSE(project.modified);
        }
    }
}

// Another program changes the file while its document is open: a save, a
// Save As onto its own file and a write in place compare the file with what
// the document last read or wrote, and ask before they write over it.
TEST(DocumentRegistry, AFileChangedByAnotherProgramIsNotWrittenOverUnasked) {
    enum class How { Save, SaveAsItself, WriteInPlace };
    enum class Outside { Nothing, SameBytes, Changed, Gone };
    const struct {
        const char* what;
        How how;
        Outside outside;
        int box;  // the answer to the question; -1: none asked
        const char* onDisk;
        bool stillModified;
        int reloads;
    } rows[] = {
        {"untouched: written unasked", How::Save, Outside::Nothing, -1, "new\r\n", false, 0},
        {"written again as it was: no change", How::Save, Outside::SameBytes, -1, "new\r\n", false, 0},
        {"changed, Cancel: neither is touched", How::Save, Outside::Changed, kAnswerCancel, "theirs\r\n", true, 0},
        {"changed, No: written over", How::Save, Outside::Changed, kAnswerNo, "new\r\n", false, 0},
        {"changed, Yes: the document reads theirs", How::Save, Outside::Changed, kAnswerYes, "theirs\r\n", false, 1},
        {"gone: written again, nothing to lose", How::Save, Outside::Gone, -1, "new\r\n", false, 0},
        {"Save As onto its own file, changed, Cancel", How::SaveAsItself, Outside::Changed, kAnswerCancel,
         "theirs\r\n", true, 0},
        {"Save As onto its own file, changed, No", How::SaveAsItself, Outside::Changed, kAnswerNo, "new\r\n", false, 0},
        {"a write in place, changed, Yes", How::WriteInPlace, Outside::Changed, kAnswerYes, "theirs\r\n", false, 1},
        {"a write in place, changed, Cancel", How::WriteInPlace, Outside::Changed, kAnswerCancel, "theirs\r\n", true,
         0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        switch (r.outside) {
            case Outside::Nothing: break;
            case Outside::SameBytes: w.dir.write("main.qv", "old\r\n"); break;
            case Outside::Changed: w.dir.write("main.qv", "theirs\r\n"); break;
            case Outside::Gone: std::filesystem::remove(w.file); break;
        }
        if (r.box >= 0) w.services.boxes.answers = {r.box};
        switch (r.how) {
            case How::Save: w.registry.Save(w.doc, false); break;
            case How::SaveAsItself: w.registry.SaveAs(w.doc, w.file); break;
            case How::WriteInPlace: w.registry.WriteInPlace(w.doc); break;
        }
        EXPECT_EQ(w.services.boxes.Lines(),
                  r.box < 0 ? Lines{}
                            : Lines{"Save|main.qv was changed by another program after it was loaded or saved.\n"
                                    "Reload it from the file? The changes made here are dropped.\n\n"
                                    "No writes it over the file; Cancel leaves both as they are."});
        EXPECT_EQ(w.dir.read("main.qv"), r.onDisk);
        EXPECT_EQ(w.doc.modified, r.stillModified);
        EXPECT_EQ(w.doc.reloads, r.reloads);
        EXPECT_EQ(w.doc.name, w.file);
        // What the document wrote or read is what it knows now: nothing more to ask.
        EXPECT_EQ(w.registry.ChangedOnDisk(w.doc), r.outside == Outside::Changed && r.box == kAnswerCancel);
    }
}

// A file the document read by itself (a reload of its window's own) is
// noted: the next save writes it unasked.
TEST(DocumentRegistry, WhatADocumentReadItselfIsKnown) {
    World w;
    w.dir.write("main.qv", "theirs\r\n");
    EXPECT_TRUE(w.registry.ChangedOnDisk(w.doc));
    w.registry.NoteFile(w.doc);
    EXPECT_FALSE(w.registry.ChangedOnDisk(w.doc));
    EXPECT_EQ(w.registry.Save(w.doc, false), kAnswerYes);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{});
    EXPECT_EQ(w.dir.read("main.qv"), "new\r\n");
}

// Coming back to the IDE: one question per changed file, in the order the
// documents opened, whatever the number of documents of it; Yes reloads
// them all, No keeps them and is not asked again until the file changes
// once more. A file gone is asked about; its reload fails once, said once.
TEST(DocumentRegistry, ComingBackAsksOncePerChangedFile) {
    World w;
    FakeDocument text, project, other;
    const std::string qpj = w.dir.write("Plant.qpj", "P\r\n");
    text.name = project.name = qpj;
    project.holder = Window::None;
    other.name = w.dir.write("other.qv", "O\r\n");
    w.Add(text);
    w.Add(project);
    w.Add(other);
    const std::string title = "Qelmo - Zentrel for Windows";
    const auto question = [&](const std::string& file) {
        return title + "|'" + file + "'\nThis file has been modified outside of this application.\n"
                                     "Do you want to reload it?";
    };

    w.registry.CheckFilesChangedOutside(title);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{});

    w.dir.write("main.qv", "A\r\n");
    w.dir.write("Plant.qpj", "P2\r\n");
    w.services.boxes.answers = {kAnswerNo, kAnswerYes};
    w.registry.CheckFilesChangedOutside(title);
    // (main.qv has changes of its own: Yes drops them, and the question says so.)
    EXPECT_EQ(w.services.boxes.Lines(), (Lines{question(w.file) + kReloadDropsChanges, question(qpj)}));
    EXPECT_EQ(w.doc.reloads, 0);
    EXPECT_EQ(text.reloads, 1);
    EXPECT_EQ(project.reloads, 1);
    EXPECT_EQ(text.text, "P2\r\n");
    EXPECT_EQ(other.reloads, 0);

    w.services.boxes.Clear();
    w.registry.CheckFilesChangedOutside(title);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{}) << "answered once";
    EXPECT_TRUE(w.registry.ChangedOnDisk(w.doc)) << "a save still asks";

    w.dir.write("main.qv", "B\r\n");
    std::filesystem::remove(qpj);
    w.services.boxes.answers = {kAnswerYes, kAnswerYes, kAnswerOk};
    w.registry.CheckFilesChangedOutside(title);
    EXPECT_EQ(w.services.boxes.Lines(), (Lines{question(w.file) + kReloadDropsChanges, question(qpj),
                                               "Load Error|Error loading Plant.qpj."}));
    EXPECT_EQ(w.doc.text, "B\r\n");
    EXPECT_FALSE(w.doc.modified);
    EXPECT_EQ(text.text, "P2\r\n") << "a failed reload keeps what it held";
}

// The question on coming back says that Yes drops the changes when any
// document of the file has some (here the page of the project file, not
// the project itself), and only then.
TEST(DocumentRegistry, ComingBackSaysYesDropsTheChangesOfAChangedDocument) {
    World w;
    FakeDocument page, project;
    const std::string qpj = w.dir.write("Plant.qpj", "P\r\n");
    page.name = project.name = qpj;
    project.holder = Window::None;
    w.Add(project);
    w.Add(page);
    page.modified = true;
    w.doc.modified = false;
    const std::string title = "Qelmo - Zentrel for Windows";
    const std::string asked = title + "|'" + qpj + "'" + kFileModifiedOutside;
    w.dir.write("Plant.qpj", "P2\r\n");
    w.dir.write("main.qv", "A\r\n");
    w.services.boxes.answers = {kAnswerNo, kAnswerYes};
    w.registry.CheckFilesChangedOutside(title);
    EXPECT_EQ(w.services.boxes.Lines(), (Lines{title + "|'" + w.file + "'" + kFileModifiedOutside,
                                               asked + kReloadDropsChanges}));
    EXPECT_EQ(page.text, "P2\r\n");
    EXPECT_FALSE(page.modified);
}

}  // namespace
}  // namespace qelmo
