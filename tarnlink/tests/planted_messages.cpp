// tarnlink's message list with a planted constant or call, which must not
// compile; without a plant it compiles, so that each failure is its plant's.
// Compiled by the LnkMessageConstant tests with one -DPLANT_... or none.
#include "tarnlink/report.h"

namespace tarnlink {

#if defined(PLANT_OUTSIDE_LIST)
// A constant written outside messages.def, of a number whose text takes a
// string.
inline constexpr tarnrt::Error<int> LERR_PLANTED_NUMBER{3};
#endif

void planted_reports(Linker& lk) {
    lnk_report_error(lk, LERR_ALREADY_DEFINED, "x");
#if defined(PLANT_OUTSIDE_LIST)
    lnk_report_error(lk, LERR_PLANTED_NUMBER, 5);
#elif defined(PLANT_CALL_TYPES)
    // A call giving an int where the text takes a string.
    lnk_report_error(lk, LERR_ALREADY_DEFINED, 3);
#endif
}

}  // namespace tarnlink

int main() { return 0; }
