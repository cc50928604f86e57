/*
 * Finds the call cells that run a subroutine diagram, either in the text lines of a ladder file,
 * scanned once from top to bottom, or among the cells of a diagram in memory. Counting and
 * renaming share one walk and one name test, so they agree on which cells they mean.
 */
#include "qelmo/ladder/laddercalls.h"

#include "platform/path.h"
#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/laddermachine.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// A backward search from position 0 can match only at the start, so this is a prefix test.
bool IsHeading(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Gives 0 when the letter is missing or no digit follows. Reading stops after at most nine
// significant digits, so the value fits an int.
int NumberBehind(const std::string& text, char letter) {
    const size_t at = text.find(letter);
    if (at == std::string::npos) return 0;
    int value = 0;
    for (size_t i = at + 1; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Only the coil cells are visited; empty places are skipped.
template <class Each>
void ForEachCall(const LadderEditor& editor, const std::string& diagram, Each each) {
    for (const auto& line : editor.Lines)
        for (LControl* cell : line->Coils)
            if (cell && cell->Type == ctl::Call && CallsSameDiagram(static_cast<FCallLCtrl*>(cell)->Id, diagram))
                each(*static_cast<FCallLCtrl*>(cell));
}

}  // namespace

// `type` stays 0 from a heading until its `Type=` line, so an `Id=` counts only after the call
// type of the same cell. For example, "[LINE_0]" gives rung 1 and "[L0R1C6F1_7]" gives row 2,
// column 6.
std::vector<LadderCall> LadderFileCalls(const std::vector<std::string>& lines) {
    std::vector<LadderCall> calls;
    int rung = 0, row = 0, col = 0, type = 0;
    for (const std::string& line : lines) {
        if (IsHeading(line, "[LINE_")) {
            rung = NumberBehind(line, '_') + 1;
            type = 0;
        } else if (IsHeading(line, "[L") && line.size() > 2 && line[2] >= '0' && line[2] <= '9') {
            // A cell's heading names its place: "[L0R1C6F1_7]".
            row = NumberBehind(line, 'R') + 1;
            col = NumberBehind(line, 'C');
            type = 0;
        } else if (IsHeading(line, "Type=")) {
            type = NumberBehind(line, '=');
        } else if (type == ctl::Call && IsHeading(line, "Id=")) {
            std::string called = line.substr(3);
            if (!called.empty() && called != "?") calls.push_back({rung, row, col, std::move(called)});
        }
    }
    return calls;
}

bool CallsSameDiagram(const std::string& a, const std::string& b) {
    return EqualNoCase(MakeLadderMachineName(a), MakeLadderMachineName(b));
}

int CountCalls(const LadderEditor& editor, const std::string& diagram) {
    int count = 0;
    ForEachCall(editor, diagram, [&](FCallLCtrl&) { ++count; });
    return count;
}

int RenameCalls(LadderEditor& editor, const std::string& diagram, const std::string& renamed) {
    int count = 0;
    ForEachCall(editor, diagram, [&](FCallLCtrl& call) {
        // The name keeps its form: with the extension or without.
        call.Id = call.Id.find('.') != std::string::npos ? platform::path::fileName(renamed)
                                                         : platform::path::baseName(renamed);
        editor.Host().Repaint(&call);
        ++count;
    });
    if (count > 0) editor.Modified = true;
    return count;
}

}  // namespace qelmo
