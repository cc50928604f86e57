#include "tarnrt/diag.h"

#include <cstdio>
#include <vector>

namespace tarnrt {

MessageRange message_range(const MessageTable& table, MessageKind kind) {
    size_t i = 0;
    while (i < table.count && table.rows[i].kind != kind) ++i;
    size_t end = i;
    while (end < table.count && table.rows[end].kind == kind) ++end;
    return MessageRange{table.rows + i, int(end - i)};
}

int message_number(const MessageTable& table, MessageKind kind, int number) {
    MessageRange r = message_range(table, kind);
    return (number < 0 || number >= r.count) ? 0 : number;
}

const char* message_text(const MessageTable& table, MessageKind kind, int number) {
    MessageRange r = message_range(table, kind);
    if (r.count == 0) return "";
    return r.first[message_number(table, kind, number)].text;
}

std::string diag_prefix(MessageKind kind, const char* program, int number) {
    switch (kind) {
    case MessageKind::Error: return format_string("%s-E%04d Error: ", program, number);
    case MessageKind::Warning: return format_string("%s-W%04d Warning: ", program, number);
    default: break;
    }
    return format_string("%s-F%04d Fatal: ", program, number);
}

std::string format_string_v(const char* format, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), size_t(n));
}

std::string format_string(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = format_string_v(format, args);
    va_end(args);
    return s;
}

}  // namespace tarnrt
