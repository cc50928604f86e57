// Finding cells by operand text: the scan order, the search form's steps
// with their messages, and the shared memory across diagrams.
#include "laddertest.h"

#include "qelmo/ladder/laddersearch.h"

namespace qelmo::laddertest {
namespace {

class Searching : public LadderTest {
protected:
    Searching() { BuildConveyor(*this); }

    // line/row/column of each cell found, coils as "line/c<index>".
    std::vector<std::string> Places(const std::vector<LControl*>& cells) const {
        std::vector<std::string> out;
        for (const LControl* c : cells) {
            const LadderLine& l = *editor.GetLine(c->Line);
            bool coil = false;
            for (int i = 0; i < l.CoilCount(); ++i)
                if (l.Coils[i] == c) out.push_back(std::to_string(c->Line) + "/c" + std::to_string(i)), coil = true;
            if (!coil) out.push_back(std::to_string(c->Line) + "/" + std::to_string(c->Row) + "/" + std::to_string(c->Col));
        }
        return out;
    }
    std::string Selected() const {
        const LControl* c = editor.SelectedCell();
        return c ? Places({const_cast<LControl*>(c)})[0] : "none";
    }

    LadderSearchState state;
    LadderSearch search{editor};
    SearchMessage message;
};

TEST_F(Searching, TheScanOrderAndWhatMatches) {
    struct Row {
        const char* text;
        std::vector<std::string> places;
    };
    const Row rows[] = {
        // Rows before the coil column within a line: the contact in the branch, then the coil.
        {"MOTOR", {"0/1/1", "0/c0", "4/c0"}},
        {"START", {"0/0/1", "4/0/1"}},
        {"ALARM", {"1/c1"}},
        // A label's name finds the jumps to it, never the label line.
        {"LOOP", {"2/c0"}},
        {"motor", {}},  // the whole text, same case
        {"MOT", {}},
        {"", {}},
    };
    for (const Row& r : rows) {
        std::vector<LControl*> found;
        FindCellsByOperand(editor, r.text, found);
        EXPECT_EQ(Places(found), r.places) << r.text;
    }
    // The scan counts the defines it looks at as used by code.
    EXPECT_GE(project.Defines[defkind::DigitalOutput].maxUsed, 3);
}

TEST_F(Searching, StepsThroughTheMatchesAndWraps) {
    editor.SelectPosition(1, 0, 1, false);
    struct Step {
        std::string selected;
        SearchMessage message;
    };
    const Step steps[] = {
        {"0/1/1", {"", false, false}},
        {"0/c0", {"", false, false}},
        {"4/c0", {searchmsg::LastMatch, true, true}},
        {"0/1/1", {searchmsg::LastMatch, false, true}},  // the first again: the message hides
        {"0/c0", {searchmsg::LastMatch, false, true}},
    };
    for (const Step& s : steps) {
        search.SearchNext(state, "MOTOR", message);
        EXPECT_EQ(Selected(), s.selected);
        EXPECT_EQ(message.text, s.message.text) << s.selected;
        EXPECT_EQ(message.visible, s.message.visible) << s.selected;
    }
    EXPECT_EQ(state.matchCount, 3);
    EXPECT_EQ(state.lastText, "MOTOR");
    EXPECT_TRUE(search.MarkMode());
    EXPECT_TRUE(search.IsMarked(Coil(4, 0)->Picture));
    EXPECT_FALSE(search.IsMarked(Cell(0, 0, 1)->Picture));

    // Another text starts again and clears the old marks.
    search.SearchNext(state, "LOOP", message);
    EXPECT_EQ(Selected(), "2/c0");
    EXPECT_FALSE(search.IsMarked(Coil(4, 0)->Picture));
    EXPECT_EQ(message.text, searchmsg::LastMatch);
}

TEST_F(Searching, NoMatchAndEmptyText) {
    editor.SelectPosition(0, 0, 1, false);
    search.SearchNext(state, "MOTOR", message);
    search.SearchNext(state, "PUMP", message);
    EXPECT_EQ(message.text, searchmsg::NoMatch);
    EXPECT_TRUE(message.visible);
    EXPECT_TRUE(message.bold);
    EXPECT_EQ(state.matchCount, 0);
    EXPECT_EQ(state.lastText, "");
    EXPECT_TRUE(search.Found().empty());
    EXPECT_EQ(Selected(), "0/1/1") << "the selection stays";

    search.SearchNext(state, "MOTOR", message);
    search.SearchNext(state, "", message);
    EXPECT_EQ(message.text, searchmsg::Empty);
    EXPECT_TRUE(message.visible);
    EXPECT_TRUE(search.Found().empty()) << "the marks are cleared";
    EXPECT_EQ(state.lastText, "MOTOR") << "the shared memory is left alone";
}

TEST_F(Searching, WithoutASelectionTheStepsStartAtTheFirstMatch) {
    editor.FreeControl(editor.SelectedCell(), false, false);  // unlinks the selection only
    ASSERT_EQ(editor.SelectedCell(), nullptr);
    search.SearchNext(state, "START", message);
    EXPECT_EQ(search.Found().size(), 2u);
    EXPECT_EQ(Selected(), "0/0/1");
    EXPECT_EQ(editor.CursorLine, 0);
    search.SearchNext(state, "START", message);
    EXPECT_EQ(Selected(), "4/0/1") << "and step on from there";
    EXPECT_EQ(message.text, searchmsg::LastMatch);
}

TEST_F(Searching, TheSharedMemoryNeverReadsPastAnotherDiagramsMatches) {
    editor.SelectPosition(0, 0, 1, false);
    for (int i = 0; i < 3; ++i) search.SearchNext(state, "MOTOR", message);
    ASSERT_EQ(state.nextIndex, 3);
    // Another tab with the same text and one match of it.
    LadderEditor small(host);
    small.InsertLine(false, 0, false);
    small.SelectPosition(0, 0, 1, false);
    host.nextRef = {defkind::DigitalOutput, 1};
    small.InsertFromMain(ctl::Contact, 0);
    small.SelectPosition(0, 0, 2, false);
    LadderSearch other(small);
    other.SearchNext(state, "MOTOR", message);
    EXPECT_EQ(state.matchCount, 1);
    ASSERT_NE(small.SelectedCell(), nullptr);
    EXPECT_EQ(small.SelectedCell()->Type, ctl::Contact);
    EXPECT_EQ(message.text, searchmsg::LastMatch);
    // Back in the first tab: searched again there, from its first match.
    search.SearchNext(state, "MOTOR", message);
    EXPECT_EQ(Selected(), "0/1/1");
    EXPECT_EQ(state.matchCount, 3);
}

}  // namespace
}  // namespace qelmo::laddertest
