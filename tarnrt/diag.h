// Message reporting shared by tarnasm and tarnlink: message tables keyed by
// number and the fixed line forms "<PROGRAM>-E0012 Error: ", "-W", "-F".
// Each program keeps its own tables, counts and limits and prints through
// its own reporter; this module only formats.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace tarnrt {

struct MessageTable {
    const char* const* texts;
    int count;
};

// The text of message `number`; a number outside the table gives message 0.
const char* message_text(const MessageTable& table, int number);
// The number itself, or 0 when it lies outside the table.
int message_number(const MessageTable& table, int number);

enum class DiagKind { Error, Warning, Fatal };

// "%s-E%04d Error: ", "%s-W%04d Warning: " or "%s-F%04d Fatal: ".
std::string diag_prefix(DiagKind kind, const char* program, int number);

// printf-style formatting into a string (any length).
std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format_string_v(const char* format, va_list args);

// Errors and warnings counted by a program, with their limits.
struct DiagCounts {
    int32_t errors = 0;
    int32_t warnings = 0;
    int32_t errorLimit = 500;
    int32_t warningLimit = 500;
};

}  // namespace tarnrt
