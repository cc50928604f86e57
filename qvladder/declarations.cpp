#include "qvladder/declarations.h"

namespace qvladder {

// The declaration compiler comes with the code generation; until then the
// definition area is left to the later steps.
bool CompileDefineSections(Compiler&, int32_t) { return false; }

}  // namespace qvladder
