// DEFINE sections, EXTERNAL FUNCTIONS lists and declarations.
#pragma once

#include <cstdint>

namespace qvladder {

struct Compiler;

// Compiles the DEFINE sections and EXTERNAL lists; with the global scope it
// walks the whole definition area from the start of the token buffer. True
// when a CONSTANT section was compiled.
bool CompileDefineSections(Compiler& c, int32_t scope);

}  // namespace qvladder
