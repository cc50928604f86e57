// Random edit sequences: the palette, new lines, label lines and the Delete
// command in any order keep every structural rule after every step; the code
// of any diagram so made is generated without fault, and its ladder file
// reads back into the same diagram.
#include "laddertest.h"

#include "platform/text.h"

#include <random>
#include <regex>

namespace qelmo::laddertest {
namespace {

struct Step {
    const char* name;
    int weight;
};

// Drives an editor with steps drawn from a seeded generator. The host answers the editor's
// questions, so each step sets the answers first and then issues one command.
class RandomEdits : public LadderTest {
protected:
    // All cells a click can select, coils included.
    std::vector<std::tuple<int, int, int>> Places(const LadderEditor& ed) {
        std::vector<std::tuple<int, int, int>> places;
        for (int i = 0; i < ed.LineCount(); ++i) {
            const LadderLine& l = *ed.GetLine(i);
            // Column 0, the margin, is left out, and so are empty slots.
            for (int r = 0; r < l.RowCount(); ++r)
                for (int c = 1; c < static_cast<int>(l.Rows[r].size()); ++c)
                    if (l.Rows[r][c]) places.emplace_back(i, r, c);
            // A coil is addressed by its index as the row and the line's width as the column, the
            // form SelectPosition takes for the coil column.
            for (int k = 0; k < l.CoilCount(); ++k) places.emplace_back(i, k, l.Width());
        }
        return places;
    }

    // One random step; returns what it did.
    std::string RandomStep(LadderEditor& ed, std::mt19937& rng) {
        auto places = Places(ed);
        if (!places.empty()) {
            auto [line, row, col] = places[rng() % places.size()];
            ed.SelectPosition(line, row, col, rng() % 2 == 0);
        }
        // The answers are drawn before the command is chosen, so they are fresh for whatever it
        // asks: two steps in three insert behind, three in four confirm a box, four in five give a
        // name.
        host.behind = rng() % 3 != 0;
        host.boxes.answers.assign(1, rng() % 4 != 0 ? kAnswerOk : kAnswerCancel);
        host.name = rng() % 5 != 0;
        // Braces evaluate their elements from left to right, so the two draws keep their order
        // with any compiler and a seed repeats its sequence. The index runs from 1 to 3; the cases
        // below replace the kind or the whole reference where a contact's operand does not fit.
        host.nextRef = {static_cast<DefKind>(rng() % 2 ? defkind::DigitalInput : defkind::Variable),
                        static_cast<std::int32_t>(1 + rng() % 3)};
        // Taken before the command runs, since the command may move the cursor.
        std::string what = "at " + std::to_string(ed.CursorLine) + "," + std::to_string(ed.CursorRow) + "," +
                           std::to_string(ed.CursorCol) + (host.behind ? " behind: " : " in front: ");
        // The number of case labels is the weight: of 20 values, four insert a contact at the
        // cursor and four delete the selection, while a code block gets one. The value 19 falls
        // through to the transitions.
        int op = static_cast<int>(rng() % 20);
        // From seven lines on, the new line and label line steps become contact insertions, which
        // keeps the diagram small enough for 120 steps with a full check after each.
        if (ed.LineCount() > 6 && op >= 12 && op < 14) op = 0;
        switch (op) {
            case 0:
            case 1:
            case 2:
            case 3: ed.InsertFromMain(ctl::Contact, AtCursor); return what + "contact";
            case 4:
            case 5:
            case 6: ed.InsertFromMain(ctl::Contact, Below); return what + "contact below";
            case 7:
                host.nextBlock = rng() % 2 ? Index("EQ") : Index("MODE");
                ed.InsertFromMain(ctl::Function, rng() % 2 ? AtCursor : Below);
                return what + "code block";
            case 8:
            case 9:
                // Only the kind changes; the index drawn above stays.
                host.nextRef.kind = rng() % 2 ? defkind::DigitalOutput : defkind::Variable;
                ed.InsertFromMain(ctl::Coil, CoilColumn);
                return what + "coil";
            case 10:
                host.nextBlock = Index("TON");
                ed.InsertFromMain(ctl::Function, CoilColumn);
                return what + "coil code block";
            case 11: {
                static const int kinds[] = {ctl::Jump, ctl::Call, ctl::Return};
                int kind = kinds[rng() % 3];
                host.nextRef = {defkind::Label, static_cast<std::int32_t>(1 + rng() % 2)};
                ed.InsertFromMain(kind, CoilColumn);
                return what + "line end kind " + std::to_string(kind);
            }
            case 12: ed.InsertLine(false, -1, false); return what + "new line";
            case 13: ed.InsertLabelLine(); return what + "label line";
            case 14:
            case 15:
            case 16:
            case 17: ed.DeleteSelection(); return what + "delete";
            case 18: ed.DeleteLine(-1, false); return what + "delete line";
            default: {
                // The transitions of the palette.
                host.transition = rng() % 2 ? TransitionButton::ContPT : TransitionButton::CoilNT;
                bool coil = host.transition == TransitionButton::CoilNT;
                ed.InsertTransition(ctl::Function, coil ? CoilColumn : (rng() % 2 ? AtCursor : Below));
                // The host outlives this step and even this editor, so a button left set would
                // carry over into later insertions.
                host.transition = TransitionButton::None;
                return what + "transition";
            }
        }
    }
};

// Cuts the underscore and the hexadecimal digits from cell headings: [L2R0C1F3_1F] becomes
// [L2R0C1F3]. Headings such as [LINE_0] and [ROW_0] do not match and stay whole. Line, row, column
// and kind remain, so a cell that moved still shows as a difference.
std::string WithoutPictureIds(const std::string& text) {
    static const std::regex id("(\\[L-?[0-9]+R-?[0-9]+C-?[0-9]+F-?[0-9]+)_[0-9A-F]+\\]");
    return std::regex_replace(text, id, "$1]");
}

TEST_F(RandomEdits, EverySequenceKeepsTheDiagramSoundAndReadsBack) {
    int diagrams = 0;
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        // The generator's numbers are fixed by the standard and are reduced with % rather than by
        // a library distribution, so the seed in a failure message reproduces the run on any
        // platform.
        std::mt19937 rng(seed);
        auto ed = std::make_unique<LadderEditor>(host);
        ed->InsertLine(false, 0, false);
        std::string trail;
        std::string before;
        for (int step = 0; step < 120; ++step) {
            // Kept from before the step, because a failure has to show the diagram the step
            // started from as well as the broken one.
            before = DiagramLayout(*ed);
            std::string what = RandomStep(*ed, rng);
            trail += what + "\n";
            std::string problem = CheckLadderDiagram(*ed);
            ASSERT_EQ(problem, "") << "seed " << seed << " step " << step << ": " << what << "\nbefore:\n"
                                   << before << "after:\n"
                                   << DiagramLayout(*ed);
        }
        // The text is not compared; running the generator over each line is the check.
        for (int i = 0; i < ed->LineCount(); ++i) ed->GenerateLineCode(i);

        // Written, read back and written again: the same file, up to the
        // picture identities of the cell headings (the reader hands them out
        // afresh); and from then on byte for byte.
        std::string file = TempFile("random.qld");
        ASSERT_TRUE(ed->WriteLadderFile(project, file));
        std::string first = WithoutPictureIds(testsupport::read_file(file));
        LadderEditor back(host);
        // Cleared so that the report holds only what the reading below adds, not leftovers from
        // the edits.
        host.report.clear();
        back.ReadLadderFile(project, file);
        ASSERT_EQ(host.report, "") << "seed " << seed << "\n" << DiagramLayout(*ed) << trail;
        ASSERT_EQ(CheckLadderDiagram(back), "") << "seed " << seed;
        std::string second = TempFile("again.qld");
        ASSERT_TRUE(back.WriteLadderFile(project, second));
        std::string secondText = testsupport::read_file(second);
        ASSERT_EQ(WithoutPictureIds(secondText), first) << "seed " << seed << "\n" << DiagramLayout(*ed) << trail;
        // The third editor writes over the file it has just read; the comparison still works
        // because secondText was loaded before that. Here the picture identities must agree too.
        LadderEditor third(host);
        third.ReadLadderFile(project, second);
        ASSERT_TRUE(third.WriteLadderFile(project, second));
        ASSERT_EQ(testsupport::read_file(second), secondText) << "seed " << seed;
        ++diagrams;
    }
    EXPECT_EQ(diagrams, 1000);
}

}  // namespace
}  // namespace qelmo::laddertest
