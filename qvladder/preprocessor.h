// The first step of the first pass: the main source file and every file it
// includes become one token buffer, with comments removed, directives,
// macros, conditional compilation, includes and the ladder rung markers
// handled in one left-to-right reading.
#pragma once

#include <string_view>

namespace qvladder {

struct Compiler;

// Tokenises a file (a name as written, resolved against the source folder,
// or the file `path` when given) and, through #INCLUDE, every file it
// includes into the token buffer.
void LoadSourceFile(Compiler& c, std::string_view name, std::string_view path = {});

}  // namespace qvladder
