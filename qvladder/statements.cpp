#include "qvladder/statements.h"

namespace qvladder {

// The statement compiler comes with the code generation.
void CollectMachinesAndStates(Compiler&) {}

}  // namespace qvladder
