// tarnasm's message list with a planted constant or call, which must not
// compile; without a plant it compiles, so that each failure is its plant's.
// Compiled by the AsmMessageConstant tests with one -DPLANT_... or none.
#include "tarnasm/report.h"

namespace tarnasm {

#if defined(PLANT_OUTSIDE_LIST)
// A constant written outside messages.def, of a number whose text takes a
// string: printed, the row's "%s" would read the int as a pointer.
inline constexpr tarnrt::Error<int> ERR_PLANTED_NUMBER{12};
#endif

void planted_reports(Assembler& a) {
    asm_report_error(a, ERR_UNDEFINED, "x");
#if defined(PLANT_OUTSIDE_LIST)
    asm_report_error(a, ERR_PLANTED_NUMBER, 5);
#elif defined(PLANT_CALL_TYPES)
    // A call giving an int where the text takes a string.
    asm_report_error(a, ERR_UNDEFINED, 12);
#endif
}

}  // namespace tarnasm

int main() { return 0; }
