// The names every program knows before its definition area: system
// variables, the program name, named constants, reserved, device, PID,
// serial and network functions.
#pragma once

namespace qvladder {

struct Compiler;

// Enters the predefined names as global symbols, in their fixed order.
void EnterPredefinedNames(Compiler& c);

}  // namespace qvladder
