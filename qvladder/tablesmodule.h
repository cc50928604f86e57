// The machine modules, the header and tables module, the strings-and-constants
// module, the externals module and the symbol listing.
#pragma once

namespace qvladder {

struct Compiler;

// Compiles every machine into its own module, with the DEFINE sections that
// stand between machines.
void CompileMachines(Compiler& c);
// The external declarations of the current module: one EXTERN line per
// kernel function it called, which are then forgotten.
void EmitExternalDeclarations(Compiler& c);
// Module 0, the strings-and-constants module and the symbol listing.
void WriteTablesAndListing(Compiler& c, int firstImageModule);
// The externals module, when PID or external functions are used.
void WriteExternalsModule(Compiler& c);
// Writes the image modules; the number of the first one, 0 without images.
int WriteImageModules(Compiler& c);

}  // namespace qvladder
