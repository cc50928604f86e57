// qvladder's message list with a planted constant or call, which must not
// compile; without a plant it compiles, so that each failure is its plant's.
// Compiled by the QvMessageConstant tests with one -DPLANT_... or none.
#include "qvladder/messages.h"

namespace qvladder {

#if defined(PLANT_OUTSIDE_LIST)
// A constant written outside messages.def, of a number no row has: printed,
// the lookup would fall back on another row and format the int with its text.
inline constexpr tarnrt::Line<int> kMsgPlantedNoRow{99};
#endif

void planted_lines(const Console& out) {
    PrintMessage(out, kMsgPass2);
#if defined(PLANT_OUTSIDE_LIST)
    PrintMessage(out, kMsgPlantedNoRow, 5);
#elif defined(PLANT_CALL_TYPES)
    // A call giving a number where the text takes a string.
    PrintMessage(out, kMsgSourceFile, 5);
#endif
}

}  // namespace qvladder

int main() { return 0; }
