#include "qvladder/linkpasses.h"

namespace qvladder {

// The link passes come with the assembler and the linker.
void RunLinkPasses(Compiler&) {}

}  // namespace qvladder
