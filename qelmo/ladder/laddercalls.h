// The calls of subroutine diagrams: the call cells of a ladder file as the
// build reads them, and of a diagram in memory, found and renamed by the
// diagram they run. A call names its subroutine by the file's name part
// ("Fill.qld"), and runs the machine that name gives, so two names call the
// same diagram when their machine names match.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

class LadderEditor;

// One call cell of a ladder file: its rung (1-based), its coil row (1-based)
// and column, and the name it calls.
struct LadderCall {
    int rung = 0;
    int row = 0;
    int col = 0;
    std::string called;
};

// The call cells of a ladder file's lines that name a diagram.
std::vector<LadderCall> LadderFileCalls(const std::vector<std::string>& lines);

// True when a call of `a` runs the diagram `b` names (both file names or
// name parts).
bool CallsSameDiagram(const std::string& a, const std::string& b);

// The call cells of the diagram that run `diagram`.
int CountCalls(const LadderEditor& editor, const std::string& diagram);

// Makes those calls call `renamed` (a file name; its name part is stored,
// without the extension where the call's name had none);
// the count of cells changed. The diagram is modified when any changed.
int RenameCalls(LadderEditor& editor, const std::string& diagram, const std::string& renamed);

}  // namespace qelmo
