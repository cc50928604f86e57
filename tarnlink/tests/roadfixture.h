// The two Z180 modules of the link road that qvladder drives: a.asm calls
// sub_b in b.asm, which calls main back; both have a code section cseg, and
// b.asm loads a variable of its data section dseg.
#pragma once

#include <string>

namespace tarnlink::test {

// a.asm: cseg = CALL sub_b / JP sub_b; main global.
std::string roadModuleA();
// b.asm: cseg = LD A,(vb) / CALL main / RET; dseg = vb (1 byte); sub_b global.
std::string roadModuleB();
// a.asm with a relative branch to sub_b that cannot reach it.
std::string roadModuleFarA();
// EPROM.LK as qvladder writes it (CR LF), naming `objects` quoted.
std::string roadCommands(const std::string& objects = "\"a.o\"\r\n\"b.o\"\r\n");

// A whole file, or "" when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace tarnlink::test
