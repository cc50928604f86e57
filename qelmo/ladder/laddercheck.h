// The structural rules of a diagram, checked: equal row widths, rows at least
// as many as coils, margins, label lines, row bases, matching connection
// flags, and no freed or misplaced cell anywhere. The ladder file reader uses
// the line check to refuse a line it cannot trust; tests run the diagram
// check after every edit.
#pragma once

#include <string>

namespace qelmo {

class LadderEditor;
struct LadderLine;

// What is wrong with line `index` ("" when nothing). `checkPlaces` also
// requires every cell to name its own place (the reader checks a line before
// the final layout gives cells their places).
std::string CheckLadderLine(const LadderEditor& editor, int index, bool checkPlaces = true);
// What is wrong with the whole diagram ("" when nothing): every line, the row
// bases, each cell standing once, the selection and the property bag.
std::string CheckLadderDiagram(const LadderEditor& editor);

}  // namespace qelmo
