// Function calls: the reserved functions of the kernel with their argument
// rules, the serial and network functions, PID functions, external functions
// and function machines.
//
// Calls sit below the expression compiler: an expression or a statement hands
// a call its arguments already reduced (each complex argument computed into a
// work variable), so compiling a call never compiles an expression. This file
// therefore uses only what codegen.h shares; expressions.h and statements.h
// call into it, never the reverse.
#pragma once

#include <string_view>

#include "qvladder/codegen.h"

namespace qvladder {

struct Compiler;

// Compiles the call "$" name "(" arguments ")" at t[pos] (pos is advanced past
// it): the argument loads and, with `emitCall`, the call line for the slot.
// Returns the operand that stands for the call's value ($SIZE gives a
// constant).
Operand CompileCall(Compiler& c, const TokList& t, size_t& pos, int slot, bool emitCall = true);

// Whether a name is one of the kernel's reserved functions (not an external
// function nor a function machine).
bool IsReservedFunction(Compiler& c, std::string_view name);

}  // namespace qvladder
