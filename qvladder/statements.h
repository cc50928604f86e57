// Machines, states and statements.
#pragma once

namespace qvladder {

struct Compiler;

// The pre-pass over the whole token buffer: machines, states and named states.
void CollectMachinesAndStates(Compiler& c);

}  // namespace qvladder
