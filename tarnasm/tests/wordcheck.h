// Goldens for the back-ends of the 16-bit word processors: the words that a
// source emits into a section, with the codes of its messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"  // message_codes

namespace tarnasm::test {

struct WordCase {
    const char* source;  // one or more statements
    const char* words;   // "4D58 1234": the section's words in order
    std::vector<std::string> messages = {};  // "E0073", "W0012", in order
};

// Words of a section's bytes (units stored low byte first).
std::string words(const std::vector<uint8_t>& bytes);
// Assembles each case with -p<processor> and compares the words of
// `section` and the messages.
void check_words(const char* processor, const char* section, const std::vector<WordCase>& cases);

}  // namespace tarnasm::test
