// The peephole optimiser: rewrites short sequences of the macro lines that
// the code generators wrote for one statement, in place in the module file,
// until nothing more changes. Every rewrite keeps the length of the text it
// replaces (the rest becomes a comment line of ";"), so no text after it
// moves.
#pragma once

#include <string>

namespace qvladder {

struct Compiler;

// Runs every rule over the text (lines ended by CR LF) until a full series of
// passes changes nothing; true when anything was rewritten.
bool OptimizeText(std::string& text);

// Optimises the current module from `start` (a file position taken before
// the statement's code) to its end, and leaves the file at its end.
void OptimizeSince(Compiler& c, long start);

}  // namespace qvladder
