/*
 * Turns a section's bytes into text and compares it, with the message codes, against each case; a
 * mismatch is recorded and the remaining cases still run.
 */
#include "wordcheck.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "harness.h"

namespace tarnasm::test {

std::string words(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buf[8];
    // Bytes 58 4D give "4D58", the second byte being the high half; an odd last byte is left out.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::snprintf(buf, sizeof buf, "%04X", unsigned(bytes[i] | bytes[i + 1] << 8));
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

void check_words(const char* processor, const char* section, const std::vector<WordCase>& cases) {
    for (const WordCase& c : cases) {
        AssemblyImage image = assemble_image(c.source, {std::string("-p") + processor});
        const SectionImage* s = image.section(section);
        // A section that nothing was emitted into is not laid out.
        EXPECT_EQ(s ? words(s->bytes) : "", c.words) << processor << ": " << c.source;
        EXPECT_EQ(message_codes(image.run.output), c.messages) << processor << ": " << c.source << "\n"
                                                               << image.run.output;
    }
}

}  // namespace tarnasm::test
