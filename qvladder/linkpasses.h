// The second pass: assembling and linking every module, the page layout and
// the program image.
#pragma once

#include <string>

namespace qvladder {

struct Compiler;

// Runs the four link passes and writes the program image files and the
// memory summary; every failure is fatal.
void RunLinkPasses(Compiler& c);

// How the size listing and the build errors name module k.
std::string ModuleDescription(Compiler& c, int k);

}  // namespace qvladder
