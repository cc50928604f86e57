// qvladder's token codes and keyword table with one planted row, which must
// not compile; without a plant they compile, so that each failure is its
// plant's. Compiled by the TokenCodes tests with one -DPLANT_... or none.
#include "qvladder/tokens.h"

namespace qvladder::tok {
namespace {

constexpr CodeRow kPlantedCodes[] = {
#define TOKEN(name, code, form) {#name, name, CodeForm::form},
#include "qvladder/tokens.def"
#undef TOKEN
#if defined(PLANT_SHARED_CODE)
    // A new token given 'G': silently GOTO.
    {"Until", 'G', CodeForm::NoText},
#elif defined(PLANT_SHARED_TEXT_CODE)
    // A new token with a text given the identifier's code.
    {"Label", 0xCD, CodeForm::WithText},
#elif defined(PLANT_PUNCTUATION_CODE)
    // A new token given ',': silently a comma.
    {"Step", ',', CodeForm::NoText},
#elif defined(PLANT_NOT_PUNCTUATION)
    // A name said to be a punctuation character's code that is none.
    {"Colon2", 'K', CodeForm::Punctuation},
#elif defined(PLANT_TEXT_WITHOUT_HIGH_BIT)
    // A code said to carry a text below 0x80: its text would be read as tokens.
    {"Comment", 'K', CodeForm::WithText},
#elif defined(PLANT_HIGH_BIT_WITHOUT_TEXT)
    // A code with the high bit said to carry none: its next token would be
    // read as its text.
    {"Pause", 0x90, CodeForm::NoText},
#endif
};
static_assert(RequireSoundCodes(kPlantedCodes));

}  // namespace
}  // namespace qvladder::tok

namespace qvladder {
namespace {

constexpr auto kPlantedKeywords = [] {
    std::array<Keyword, kKeywordCount + 1> rows{};
    for (size_t i = 0; i < kKeywordCount; ++i) rows[i] = KeywordTable[i];
#if defined(PLANT_KEYWORD_TWICE)
    // A text on a second row: the search stops at the first.
    rows[kKeywordCount] = {"GOTO", tok::Return};
#else
    rows[kKeywordCount] = {"UNTIL", tok::Goto};
#endif
    return rows;
}();
static_assert(RequireFindableKeywords(kPlantedKeywords));

}  // namespace
}  // namespace qvladder

int main() { return 0; }
