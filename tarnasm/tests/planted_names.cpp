// A table with one planted fault, which must not compile; without a plant it
// compiles, so that the failure is the plant's. Compiled by the
// DirectiveNames tests with one -DPLANT_... or none.
#include "tarnasm/nametable.h"

namespace {

struct Row {
    const char* name;
    int id;
};

constexpr Row kNames[] = {
    {".trio", 23}, {".word", 24}, {"dw", 24},
#if defined(PLANT_CAPITAL)
    {".Trio2", 117},
#elif defined(PLANT_CAPITAL_LAST)
    {"dW", 24},
#elif defined(PLANT_CASE_APART)
    {".Word", 25},  // found by neither: the search lower-cases ".Word" to ".word"
#elif defined(PLANT_TWICE)
    {".trio", 24},
#elif defined(PLANT_TWICE_ONE_ID)
    {"dw", 24},
#endif
};
static_assert(tarnasm::require_findable_names(kNames));

}  // namespace

int main() { return 0; }
