// The qvladder run: the command line, the first pass from the source file to
// the assembly modules, the second pass to the program image, and the
// cleaning of the source folder.
#pragma once

#include <string>
#include <vector>

namespace qvladder {

struct Compiler;

// Runs qvladder with its command line (args[0] is the program) and returns
// the exit code: 0 after a complete run, 1 after the usage, an invalid
// option, a fatal error, a first pass with errors or an internal abort.
int RunCompiler(Compiler& c, std::vector<std::string> args);

}  // namespace qvladder
