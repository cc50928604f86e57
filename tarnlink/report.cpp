// Message tables and reporters of tarnlink.
#include "tarnlink/report.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "tarnlink/driver.h"
#include "tarnlink/link.h"
#include "tarnlink/linker.h"
#include "tarnlink/phases.h"
#include "tarnrt/runexit.h"

namespace tarnlink {

using tarnrt::diag_prefix;
using tarnrt::format_string_v;
using tarnrt::message_number;
using tarnrt::MessageKind;

namespace {

void consoleWrite(Linker& lk, const std::string& text) {
    if (lk.console_capture) lk.console_capture->append(text);
    else std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string formatMessage(MessageKind kind, int number, va_list args) {
    int n = message_number(kLnkMessages, kind, number);
    return diag_prefix(kind, kProgramName, n) + format_string_v(lnk_message(kind, n), args) + "\n";
}

}  // namespace

void lnk_console_printf(Linker& lk, const char* format, ...) {
    va_list args;
    va_start(args, format);
    consoleWrite(lk, format_string_v(format, args));
    va_end(args);
}

void lnk_console_message_v(Linker& lk, MessageKind kind, int number, va_list args) {
    consoleWrite(lk, format_string_v(lnk_message(kind, number), args) + "\n");
}

void lnk_console_message(Linker& lk, MessageKind kind, int number, ...) {
    va_list args;
    va_start(args, number);
    lnk_console_message_v(lk, kind, number, args);
    va_end(args);
}

void lnk_report_error(Linker& lk, int number, ...) {
    if (number == -1) return;
    va_list args;
    va_start(args, number);
    std::string line = formatMessage(MessageKind::Error, number, args);
    va_end(args);
    consoleWrite(lk, line);
    lnk_map_diagnostic(lk, line);
    ++lk.run.errors;
}

int lnk_fail(Linker& lk, int number, const char* text) {
    if (text) lnk_report_error(lk, number, text);
    else lnk_report_error(lk, number);
    return -1;
}

void lnk_report_warning(Linker& lk, int number, ...) {
    if (lnk_opt(lk, LNK_OPT_NO_WARNINGS)) return;
    va_list args;
    va_start(args, number);
    std::string line = formatMessage(MessageKind::Warning, number, args);
    va_end(args);
    consoleWrite(lk, line);
    lnk_map_diagnostic(lk, line);
    ++lk.run.warnings;
    if (lnk_opt(lk, LNK_OPT_WARNING_ERROR)) {
        lk.run.options &= ~uint32_t(LNK_OPT_WARNING_ERROR);
        lnk_report_error(lk, LERR_WARNING_AS_ERROR);
    }
}

void lnk_report_fatal(Linker& lk, int number, ...) {
    va_list args;
    va_start(args, number);
    std::string line = formatMessage(MessageKind::Fatal, number, args);
    va_end(args);
    consoleWrite(lk, line);
    // The map keeps what was written, unless writing is what failed.
    const bool writeFailed = number == LFATAL_MAP_WRITE || number == LFATAL_OBJECT_WRITE ||
                             number == LFATAL_OUTPUT_OPEN || number == LFATAL_TEMP_WRITE;
    lnk_map_abort(lk, !writeFailed);
    lnk_outputs_abandon(lk);
    ++lk.run.errors;
    throw tarnrt::RunExit{15};
}

void lnk_internal_error(Linker& lk, const char* module, int line) {
    lnk_report_fatal(lk, LFATAL_INTERNAL_AT, module, line);
}

}  // namespace tarnlink
