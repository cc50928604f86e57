// Where qvladder prints: standard output for messages and progress, standard
// error for the -S echo. Tests capture both into strings.
#pragma once

#include <string>
#include <string_view>

namespace qvladder {

struct Console {
    std::string* out = nullptr;  // capture of standard output; null prints
    std::string* err = nullptr;  // capture of standard error; null prints

    void print(std::string_view text) const;
    void printErr(std::string_view text) const;
    // Pushes buffered standard output out (before a child inherits it).
    void flush() const;
};

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ASCII upper case, as the compiler's names and printed file names use it.
std::string Upper(std::string_view text);
// Equal but for the case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace qvladder
