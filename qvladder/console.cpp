/*
 * Sends text to a capture string when one is set and to the standard stream otherwise, and
 * supplies the formatting and ASCII case helpers.
 */
#include "qvladder/console.h"

#include <cstdarg>
#include <cstdio>

#include "platform/path.h"

namespace qvladder {

void Console::print(std::string_view text) const {
    if (out) {
        out->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Console::printErr(std::string_view text) const {
    if (err) {
        err->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void Console::flush() const {
    // A captured stream has nothing buffered here, so each stream is flushed only when it really
    // prints.
    if (!out) std::fflush(stdout);
    if (!err) std::fflush(stderr);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One extra char makes room for the terminator, which the second resize cuts off.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

// The rule of file names: ASCII letters only.
bool EqualNoCase(std::string_view a, std::string_view b) { return platform::path::equalNoCase(a, b); }

}  // namespace qvladder
