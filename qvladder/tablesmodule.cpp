#include "qvladder/tablesmodule.h"

namespace qvladder {

// The module writers come with the code generation: until then no module is
// written, and the run ends where the module files are checked.
void CompileMachines(Compiler&) {}
void WriteTablesAndListing(Compiler&, int) {}
void WriteExternalsModule(Compiler&) {}
int WriteImageModules(Compiler&) { return 0; }

}  // namespace qvladder
