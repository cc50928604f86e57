// tarnasm's diagnostics: errors and warnings are printed in pass 2 only,
// fatal errors in either pass; every line carries the current stream's name
// and line number. Routines that can fail return 0, an error number for the
// caller to report, or -1 when they have reported already (the reporter
// ignores -1).
#pragma once

#include <cstdarg>
#include <string>

#include "tarnasm/messages.h"
#include "tarnrt/diag.h"

namespace tarnasm {

struct Assembler;

// Formatted output on standard output (banner, usage and every diagnostic).
void asm_console_printf(Assembler& a, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A message of the table on its own line (banner and usage texts).
void asm_console_message(Assembler& a, tarnrt::MessageKind kind, int number, ...);
void asm_console_message_v(Assembler& a, tarnrt::MessageKind kind, int number, va_list args);

void asm_report_error(Assembler& a, int number, ...);
void asm_report_warning(Assembler& a, int number, ...);
[[noreturn]] void asm_report_fatal(Assembler& a, int number, ...);
// An error that ends the run at once, in either pass, with exit code 1 and
// no output: the error line (with the current line's prefix while a pass
// runs), the temporary files removed.
[[noreturn]] void asm_report_error_and_stop(Assembler& a, int number, ...);

// Fatal 3 "Internal assembler error detected (%s,%d)" naming a module such as
// "tarnasmexpr" and a line within it.
[[noreturn]] void asm_internal_error(Assembler& a, const char* module, int line);

}  // namespace tarnasm
