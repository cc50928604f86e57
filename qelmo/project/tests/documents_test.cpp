// The document manager over fake documents and a scripted message box: the
// question and its answers, the name of an untitled document, the copy into
// the project folder, a write that fails (the old file stays, the user is
// told, nothing claims to be saved), Save As, closing, and a row of
// documents saved with one failure among them.
#include "qelmo/project/documents.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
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
    std::vector<std::string> writes;

    std::string FileName() const override { return name; }
    void SetFileName(const std::string& f) override { name = f; }
    std::string Caption() const override { return name.empty() ? caption : platform::path::fileName(name); }
    bool IsModified() const override { return modified; }
    void SetModified(bool m) override { modified = m; }
    bool Write(const std::string& fileName, std::string& failure, std::string& failureCaption) override {
        writes.push_back(fileName);
        if (failWrites) {
            if (!saysWhyItself) {
                failure = "Error saving " + platform::path::fileName(fileName) + ".";
                failureCaption = "Save Error";
            }
            return false;
        }
        std::string error;
        return platform::text::writeFileAtomic(fileName, text, error);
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
};

struct World {
    testing::TempDir dir;
    FakeServices services;
    DocumentManager manager{services};
    FakeDocument doc;
    std::string file;

    World() {
        file = dir.write("main.qv", "old\r\n");
        doc.name = file;
        doc.text = "new\r\n";
        doc.modified = true;
    }
};

TEST(DocumentPlan, FirstStepByStateAndCaller) {
    const struct {
        const char* what;
        DocumentState state;
        bool ask, forExit;
        SavePlan plan;
    } rows[] = {
        {"unmodified file", {false, true, false}, true, false, SavePlan::Nothing},
        {"unmodified file, saved without asking", {false, true, false}, false, false, SavePlan::Nothing},
        {"modified file, closing", {true, true, false}, true, false, SavePlan::AskThenWrite},
        {"modified file, Save", {true, true, false}, false, false, SavePlan::Write},
        {"modified file, closing for Exit", {true, true, false}, true, true, SavePlan::Keep},
        {"modified file, Save while closing for Exit", {true, true, false}, false, true, SavePlan::Write},
        {"untitled, closing", {true, false, false}, true, false, SavePlan::AskThenName},
        {"untitled, even unmodified", {false, false, false}, false, false, SavePlan::Name},
        {"untitled, closing for Exit still asks", {true, false, false}, true, true, SavePlan::AskThenName},
        {"project file outside its folder", {true, true, true}, true, false, SavePlan::Copy},
        {"project file outside its folder, unmodified", {false, true, true}, false, true, SavePlan::Copy},
    };
    for (const auto& r : rows) EXPECT_EQ(PlanSave(r.state, r.ask, r.forExit), r.plan) << r.what;
    EXPECT_EQ(SaveQuestion("a.qld"), "Save changes to a.qld?");
    EXPECT_TRUE(ClosesAfter(kAnswerYes, false));
    EXPECT_TRUE(ClosesAfter(kAnswerNo, true));
    EXPECT_FALSE(ClosesAfter(kAnswerYes, true));
    EXPECT_FALSE(ClosesAfter(kAnswerCancel, false));
}

// Every way a named, modified document can be saved, asked or not, with the
// write going through or failing: what is answered, shown and left on disk.
TEST(DocumentManager, SaveAnswersAndWhatIsLeftOnDisk) {
    const struct {
        const char* what;
        bool ask, forExit, modified, fail;
        Lines script;  // answers of the boxes in order
        int answer;
        bool written;
        Lines shown;
    } rows[] = {
        {"Save", false, false, true, false, {}, kAnswerYes, true, {}},
        {"nothing to save", false, false, false, false, {}, kAnswerNo, false, {}},
        {"nothing to save, asked", true, false, false, false, {}, kAnswerNo, false, {}},
        {"asked, Yes", true, false, true, false, {"6"}, kAnswerYes, true, {"Save|Save changes to main.qv?"}},
        {"asked, No", true, false, true, false, {"7"}, kAnswerNo, false, {"Save|Save changes to main.qv?"}},
        {"asked, Cancel", true, false, true, false, {"2"}, kAnswerCancel, false, {"Save|Save changes to main.qv?"}},
        {"closing for Exit", true, true, true, false, {}, kAnswerNo, false, {}},
        {"Save, the write fails", false, false, true, true, {}, kAnswerNo, false, {"Save Error|Error saving main.qv."}},
        {"asked, Yes, the write fails: the close stops", true, false, true, true, {"6"}, kAnswerCancel, false,
         {"Save|Save changes to main.qv?", "Save Error|Error saving main.qv."}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        World w;
        w.doc.modified = r.modified;
        w.doc.failWrites = r.fail;
        for (const std::string& a : r.script) w.services.boxes.answers.push_back(std::stoi(a));
        if (r.fail) w.services.boxes.answers.push_back(kAnswerOk);
        EXPECT_EQ(w.manager.Save(w.doc, r.ask, r.forExit), r.answer);
        EXPECT_EQ(w.dir.read("main.qv"), r.written ? "new\r\n" : "old\r\n");
        EXPECT_EQ(w.doc.modified, r.written ? false : r.modified);
        EXPECT_EQ(w.doc.name, w.file);
        EXPECT_EQ(w.services.boxes.Lines(), r.shown);
    }
}

TEST(DocumentManager, UntitledDocumentsAreNamedAndStayUntitledWhenNotWritten) {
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
        EXPECT_EQ(w.manager.Save(w.doc, r.ask), r.answer);
        EXPECT_EQ(w.services.offered, r.chosen ? Lines{"Untitled1.qv"} : Lines{});
        // A name is kept only with the file written under it.
        EXPECT_EQ(w.doc.name, r.named ? w.dir.file("named.qv") : "");
        EXPECT_EQ(w.dir.exists("named.qv"), r.named);
        EXPECT_EQ(w.doc.modified, !r.named);
    }
}

TEST(DocumentManager, AProjectFileOutsideItsFolderIsCopiedThenWritten) {
    World w;
    w.services.toCopy = w.file;
    w.services.copied = &w.doc;
    // The copy fails: said by the copy, nothing written, the changes kept,
    // and a close that asked stops.
    w.services.boxes.answers = {kAnswerOk};
    EXPECT_EQ(w.manager.Save(w.doc, true), kAnswerCancel);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{"Error|Could not save file."});
    EXPECT_TRUE(w.doc.modified);
    EXPECT_EQ(w.doc.writes, Lines{});
    // The copy goes through: no question, the document written at the copy.
    w.services.boxes.Clear();
    w.services.copyTo = w.dir.file("project/main.qv");
    std::filesystem::create_directories(w.dir.file("project"));
    EXPECT_EQ(w.manager.Save(w.doc, true), kAnswerYes);
    EXPECT_EQ(w.services.boxes.Lines(), Lines{});
    EXPECT_EQ(w.doc.name, w.dir.file("project/main.qv"));
    EXPECT_EQ(w.dir.read("project/main.qv"), "new\r\n");
    EXPECT_FALSE(w.doc.modified);
}

TEST(DocumentManager, SaveAsTakesTheNameOnlyOnceWritten) {
    World w;
    w.doc.failWrites = true;
    w.doc.saysWhyItself = true;  // the writer's own box: the manager adds none
    EXPECT_EQ(w.manager.SaveAs(w.doc, w.dir.file("other.qv")), kAnswerNo);
    EXPECT_EQ(w.doc.name, w.file);
    EXPECT_TRUE(w.doc.modified);
    EXPECT_FALSE(w.dir.exists("other.qv"));
    EXPECT_EQ(w.services.boxes.Lines(), Lines{});

    w.doc.failWrites = false;
    EXPECT_EQ(w.manager.SaveAs(w.doc, w.dir.file("other.qv")), kAnswerYes);
    EXPECT_EQ(w.doc.name, w.dir.file("other.qv"));
    EXPECT_FALSE(w.doc.modified);
    EXPECT_EQ(w.dir.read("other.qv"), "new\r\n");
    EXPECT_EQ(w.dir.read("main.qv"), "old\r\n");
}

TEST(DocumentManager, CloseDropsTheDocumentUnlessCancelledOrKept) {
    const struct {
        bool keep, fail;
        int box, answer;
        bool dropped;
    } rows[] = {
        {false, false, kAnswerYes, kAnswerYes, true},     {false, false, kAnswerNo, kAnswerNo, true},
        {false, false, kAnswerCancel, kAnswerCancel, false}, {true, false, kAnswerYes, kAnswerYes, false},
        {true, false, kAnswerNo, kAnswerNo, true},        {false, true, kAnswerYes, kAnswerCancel, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.keep) + " " + std::to_string(r.fail) + " " + std::to_string(r.box));
        World w;
        w.doc.failWrites = r.fail;
        w.services.boxes.answers = {r.box, kAnswerOk};
        bool dropped = false;
        EXPECT_EQ(w.manager.Close(w.doc, r.keep, false, [&] { dropped = true; }), r.answer);
        EXPECT_EQ(dropped, r.dropped);
    }
}

TEST(DocumentManager, SaveAllStopsAtTheFirstDocumentNotWritten) {
    World w;
    FakeDocument clean, failing, later;
    clean.name = w.dir.write("clean.qv", "c\r\n");
    failing.name = w.dir.write("fail.qv", "f\r\n");
    failing.text = "F\r\n";
    failing.modified = failing.failWrites = true;
    later.name = w.dir.write("later.qv", "l\r\n");
    later.text = "L\r\n";
    later.modified = true;
    w.services.boxes.answers = {kAnswerOk};

    const auto result = w.manager.SaveAll({&w.doc, &clean, &failing, &later});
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
    const auto again = w.manager.SaveAll({&w.doc, &clean, &failing, &later});
    EXPECT_TRUE(again.Done());
    EXPECT_EQ(again.saved, 2);
    EXPECT_EQ(w.dir.read("later.qv"), "L\r\n");
    EXPECT_EQ(w.services.boxes.Lines(), Lines{});
}

}  // namespace
}  // namespace qelmo
