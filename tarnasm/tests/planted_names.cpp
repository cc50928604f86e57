// The directive rows of directives.def, read as the directive table reads
// them, with one planted row appended, which must not compile; without a
// plant they compile, so that the failure is the plant's. Compiled by the
// DirectiveNames tests with one -DPLANT_... or none. A row appended to the
// list gets the id one past the last, DIR_ID_COUNT here.
#include "tarnasm/directives_internal.h"
#include "tarnasm/nametable.h"

namespace tarnasm {
namespace {

constexpr DirectiveRow kRows[] = {
#define DIRECTIVE(id, handler, label, ...) DIRECTIVE_ROW(DIR_##id, handler, label, __VA_ARGS__)
#include "tarnasm/directives.def"
#undef DIRECTIVE
#if defined(PLANT_CAPITAL)
    DIRECTIVE_ROW(DIR_ID_COUNT, dir_trio, TAKEN, ".Trio2")
#elif defined(PLANT_CAPITAL_LAST)
    DIRECTIVE_ROW(DIR_ID_COUNT, dir_word, TAKEN, ".word2", "dW")
#elif defined(PLANT_CASE_APART)
    // Found by neither: the search lower-cases ".Word" to ".word".
    DIRECTIVE_ROW(DIR_ID_COUNT, dir_word, TAKEN, ".Word")
#elif defined(PLANT_TWICE)
    // A name of .trio's row on a new row.
    DIRECTIVE_ROW(DIR_ID_COUNT, dir_word, TAKEN, ".word2", ".trio")
#elif defined(PLANT_TWICE_ONE_ID)
    DIRECTIVE_ROW(DIR_ID_COUNT, dir_word, TAKEN, "dw2", "dw2")
#elif defined(PLANT_NO_NAME)
    // Never found: the handler could not be reached.
    DIRECTIVE_ROW(DIR_ID_COUNT, dir_word, TAKEN)
#elif defined(PLANT_NO_HANDLER)
    DIRECTIVE_ROW(DIR_ID_COUNT, , TAKEN, ".word2")
#elif defined(PLANT_NULL_HANDLER)
    DIRECTIVE_ROW(DIR_ID_COUNT, nullptr, TAKEN, ".word2")
#elif defined(PLANT_ANOTHER_ROWS_ID)
    // A row on .wmsg's id: the dispatcher would run .wmsg's row for both.
    DIRECTIVE_ROW(DIR_WMSG, dir_wmsg, DISCARDED, ".wmsg2")
#elif defined(PLANT_CONDITIONAL_APART)
    // A conditional test after the run: a false branch would not count it
    // as opening a level, and its .endif would close the branch's own.
    DIRECTIVE_ROW(DIR_ID_COUNT, dir_if, DISCARDED, ".ifplanted")
#elif defined(PLANT_TOO_MANY_NAMES)
    DIRECTIVE_ROW(DIR_ID_COUNT, dir_word, TAKEN, "w1", "w2", "w3", "w4", "w5", "w6", "w7")
#endif
};
static_assert(require_sound_rows(kRows));

constexpr auto kNames = directive_names<directive_name_count(kRows)>(kRows);
static_assert(require_findable_names(kNames));

}  // namespace
}  // namespace tarnasm

int main() { return 0; }
