// The machine modules, the header and tables module, the strings-and-constants
// module, the externals module and the symbol listing.
#pragma once

#include <string>

namespace qvladder {

struct Compiler;
struct ExternalObject;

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
// A picture that cannot be converted is an error that ends the images.
int WriteImageModules(Compiler& c);
// The entry of an external object in the externals module's jump table: its
// file name up to the first point.
std::string ExternalEntryName(const ExternalObject& object);

}  // namespace qvladder
