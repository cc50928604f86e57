// Machines, states and statements: the machine pre-pass, the machine and
// state headers, every statement with the lines it writes, and the markers
// that tie the module text to the source.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvladder {

struct Compiler;

// The interrupt kinds a machine can be named after, with their interrupt bit.
struct InterruptKind {
    const char* name;
    int bit;
};
extern const InterruptKind kInterruptKinds[7];
// The bit of an interrupt kind, 0 when the name is none.
int InterruptBit(std::string_view name);

// The pre-pass over the whole token buffer: machines, their states and the
// numbers of named states, before any machine is compiled. The cursor, the
// source position and the ladder mode are left as they were.
void CollectMachinesAndStates(Compiler& c);

// Reads the machine header at the cursor, opens the machine's module with its
// prologue and makes the machine current. False when the machine cannot be
// compiled (its text up to its end is passed over; the module is still
// opened, so that modules and machines keep their numbers).
bool CompileMachineHeader(Compiler& c, int machineIndex);
// The states of the current machine, up to ENDMACHINE, the next MACHINE or
// the end of input.
void CompileStates(Compiler& c);
// Passes over the rest of a machine that cannot be compiled.
void SkipMachineBody(Compiler& c);

// Markers and labels.
void EmitStateLabelOnce(Compiler& c);
void EmitCommentMarker(Compiler& c, std::string_view text);
void EmitRawLine(Compiler& c, std::string_view text);
void EmitJump(Compiler& c, std::string_view label);

}  // namespace qvladder
