#include "tarnrt/diag.h"

#include <cstdio>
#include <vector>

namespace tarnrt {

const char* message_text(const MessageTable& table, int number) {
    return table.texts[message_number(table, number)];
}

int message_number(const MessageTable& table, int number) {
    return (number < 0 || number >= table.count) ? 0 : number;
}

std::string diag_prefix(DiagKind kind, const char* program, int number) {
    switch (kind) {
    case DiagKind::Error: return format_string("%s-E%04d Error: ", program, number);
    case DiagKind::Warning: return format_string("%s-W%04d Warning: ", program, number);
    case DiagKind::Fatal: break;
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
