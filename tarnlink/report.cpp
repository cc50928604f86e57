// Message tables and reporters of tarnlink.
#include "tarnlink/report.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "tarnlink/driver.h"
#include "tarnlink/link.h"
#include "tarnlink/phases.h"
#include "tarnrt/runexit.h"

namespace tarnlink {

using tarnrt::diag_prefix;
using tarnrt::format_string_v;
using tarnrt::message_number;
using tarnrt::MessageKind;

namespace {

void consoleWrite(const std::string& text) {
    if (g_lnk_console_capture) g_lnk_console_capture->append(text);
    else std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string formatMessage(MessageKind kind, int number, va_list args) {
    int n = message_number(kLnkMessages, kind, number);
    return diag_prefix(kind, kProgramName, n) + format_string_v(lnk_message(kind, n), args) + "\n";
}

}  // namespace

std::string* g_lnk_console_capture = nullptr;

void lnk_console_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    consoleWrite(format_string_v(format, args));
    va_end(args);
}

void lnk_console_message_v(MessageKind kind, int number, va_list args) {
    consoleWrite(format_string_v(lnk_message(kind, number), args) + "\n");
}

void lnk_console_message(MessageKind kind, int number, ...) {
    va_list args;
    va_start(args, number);
    lnk_console_message_v(kind, number, args);
    va_end(args);
}

void lnk_report_error(int number, ...) {
    if (number == -1) return;
    va_list args;
    va_start(args, number);
    std::string line = formatMessage(MessageKind::Error, number, args);
    va_end(args);
    consoleWrite(line);
    lnk_map_diagnostic(line);
    ++g_lnk.errors;
}

int lnk_fail(int number, const char* text) {
    if (text) lnk_report_error(number, text);
    else lnk_report_error(number);
    return -1;
}

void lnk_report_warning(int number, ...) {
    if (lnk_opt(LNK_OPT_NO_WARNINGS)) return;
    va_list args;
    va_start(args, number);
    std::string line = formatMessage(MessageKind::Warning, number, args);
    va_end(args);
    consoleWrite(line);
    lnk_map_diagnostic(line);
    ++g_lnk.warnings;
    if (lnk_opt(LNK_OPT_WARNING_ERROR)) {
        g_lnk.options &= ~uint32_t(LNK_OPT_WARNING_ERROR);
        lnk_report_error(LERR_WARNING_AS_ERROR);
    }
}

void lnk_report_fatal(int number, ...) {
    va_list args;
    va_start(args, number);
    std::string line = formatMessage(MessageKind::Fatal, number, args);
    va_end(args);
    consoleWrite(line);
    lnk_close_temp_files();
    lnk_remove_temp_files();
    lnk_map_abort();
    lnk_outputs_abandon();
    ++g_lnk.errors;
    throw tarnrt::RunExit{15};
}

void lnk_internal_error(const char* module, int line) { lnk_report_fatal(LFATAL_INTERNAL_AT, module, line); }

}  // namespace tarnlink
