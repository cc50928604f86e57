// Message reporting shared by tarnasm and tarnlink: each program keeps every
// text it prints in one table of rows {kind, number, text}, and its reporter
// looks a message up there by kind and number and prints it in the fixed
// line forms "<PROGRAM>-E0012 Error: ", "-W", "-F". The programs keep their
// own tables, counts and limits; this module only holds the row layout, the
// lookup and the formatting.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnrt {

// What a message is: a numbered diagnostic, a line of the usage or banner
// text, a command-file syntax error, or a text that a "%s" message carries.
enum class MessageKind : uint8_t { Error, Warning, Fatal, Usage, Banner, CommandFile, Text };
constexpr int kMessageKindCount = 7;

struct MessageRow {
    MessageKind kind;
    int number;
    const char* text;  // exactly as printed; placeholders filled in order
};

// A program's message table: the rows of each kind stand together, numbered
// from 0 without a gap (message_table_valid checks it at compile time).
struct MessageTable {
    const MessageRow* rows;
    size_t count;
};

constexpr bool message_table_valid(const MessageRow* rows, size_t count) {
    bool seen[kMessageKindCount] = {};
    for (size_t i = 0; i < count; ++i) {
        int kind = int(rows[i].kind);
        bool continues = i > 0 && rows[i - 1].kind == rows[i].kind;
        if (continues ? rows[i].number != rows[i - 1].number + 1 : (rows[i].number != 0 || seen[kind])) return false;
        seen[kind] = true;
    }
    return true;
}

// The rows of one kind.
struct MessageRange {
    const MessageRow* first;
    int count;
};
MessageRange message_range(const MessageTable& table, MessageKind kind);
// The number itself, or 0 when the kind has no such row.
int message_number(const MessageTable& table, MessageKind kind, int number);
// The text of message `number` of `kind`; a number the kind does not have
// gives its message 0.
const char* message_text(const MessageTable& table, MessageKind kind, int number);

// "%s-E%04d Error: ", "%s-W%04d Warning: " or "%s-F%04d Fatal: " (for the
// kinds Error, Warning and Fatal).
std::string diag_prefix(MessageKind kind, const char* program, int number);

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
