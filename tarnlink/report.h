// tarnlink's diagnostics: three message tables, the reporters and console
// output. Errors and warnings are counted and the link goes on; a fatal
// error removes the temporary files and ends the run with exit code 15.
// Routines that can fail return 0, an error number for the caller to report,
// or -1 when they have reported already (the reporter ignores -1).
#pragma once

#include <cstdarg>
#include <string>

#include "tarnlink/messages.h"
#include "tarnrt/diag.h"

namespace tarnlink {

struct Linker;

// Formatted output on standard output (banner, usage and diagnostics).
void lnk_console_printf(Linker& lk, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A message of the table on its own line (banner and usage texts).
void lnk_console_message(Linker& lk, tarnrt::MessageKind kind, int number, ...);
void lnk_console_message_v(Linker& lk, tarnrt::MessageKind kind, int number, va_list args);

void lnk_report_error(Linker& lk, int number, ...);
// Reports error `number` (with its one text, when it takes one) and answers -1.
int lnk_fail(Linker& lk, int number, const char* text = nullptr);
void lnk_report_warning(Linker& lk, int number, ...);
[[noreturn]] void lnk_report_fatal(Linker& lk, int number, ...);
// Fatal 3 "Internal linker error detected (%s,%d)" naming one of the source
// modules "tarnlink1", "tarnlink2", "tarnlinkip", "tarnlinkomf".
[[noreturn]] void lnk_internal_error(Linker& lk, const char* module, int line);

}  // namespace tarnlink
