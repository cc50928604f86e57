// The second pass: assembling and linking every module, the page layout and
// the program image.
#pragma once

namespace qvladder {

struct Compiler;

void RunLinkPasses(Compiler& c);

}  // namespace qvladder
