#include "tarnasm/report.h"

#include <cstdio>
#include <string>

#include "tarnasm/asm.h"
#include "tarnasm/driver.h"
#include "tarnasm/listing.h"
#include "tarnasm/streams.h"
#include "tarnrt/runexit.h"

namespace tarnasm {

using namespace tarnrt;

DiagCounts g_diag;
std::string* g_console_capture = nullptr;

namespace {

// "%s: line %04d: " with the current stream's display name and line.
std::string streamPrefix() {
    const AsmStream* s = g_stream;
    const char* name = s ? s->display_name.c_str() : "";
    int line = s ? s->line : 0;
    return format_string("%s: line %04d: ", name, line);
}

void consoleWrite(const std::string& text) {
    if (g_console_capture) g_console_capture->append(text);
    else std::fwrite(text.data(), 1, text.size(), stdout);
}

void emit(const std::string& line, bool toListing) {
    consoleWrite(line);
    if (toListing && opt(OPT_LISTING)) listing_add_message(line.c_str());
}

void reportErrorV(int number, va_list args) {
    if (g_pass != 2 || number == -1) return;
    if (g_diag.errors > g_diag.errorLimit) return;
    int n = message_number(kAsmMessages, MessageKind::Error, number);
    std::string line = streamPrefix() + diag_prefix(MessageKind::Error, kProgramName, n) +
                       format_string_v(asm_message(MessageKind::Error, n), args) + "\n";
    emit(line, true);
    ++g_diag.errors;
    if (g_diag.errors == g_diag.errorLimit) asm_report_error(ERR_TOO_MANY);
}

void reportWarningV(int number, va_list args) {
    if (g_pass != 2 || opt(OPT_NO_WARNINGS)) return;
    if (g_diag.warnings >= g_diag.warningLimit) return;
    int n = message_number(kAsmMessages, MessageKind::Warning, number);
    std::string line = streamPrefix() + diag_prefix(MessageKind::Warning, kProgramName, n) +
                       format_string_v(asm_message(MessageKind::Warning, n), args) + "\n";
    emit(line, true);
    ++g_diag.warnings;
    if (g_diag.warnings == g_diag.warningLimit - 1) asm_report_warning(WARN_TOO_MANY);
    if (opt(OPT_WARNING_ERROR)) {
        g_options &= ~OPT_WARNING_ERROR;
        asm_report_error(ERR_WARNING_AS_ERROR);
    }
}

}  // namespace

void asm_console_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    consoleWrite(format_string_v(format, args));
    va_end(args);
}

void asm_console_message_v(MessageKind kind, int number, va_list args) {
    consoleWrite(format_string_v(asm_message(kind, number), args) + "\n");
}

void asm_console_message(MessageKind kind, int number, ...) {
    va_list args;
    va_start(args, number);
    asm_console_message_v(kind, number, args);
    va_end(args);
}

void asm_report_error(int number, ...) {
    va_list args;
    va_start(args, number);
    reportErrorV(number, args);
    va_end(args);
}

void asm_report_warning(int number, ...) {
    va_list args;
    va_start(args, number);
    reportWarningV(number, args);
    va_end(args);
}

void asm_report_fatal(int number, ...) {
    int n = message_number(kAsmMessages, MessageKind::Fatal, number);
    va_list args;
    va_start(args, number);
    std::string text = format_string_v(asm_message(MessageKind::Fatal, n), args);
    va_end(args);
    std::string prefix;
    if (g_stream && !g_stream->display_name.empty()) prefix = streamPrefix();
    emit(prefix + diag_prefix(MessageKind::Fatal, kProgramName, n) + text + "\n", false);
    ++g_diag.errors;
    asm_remove_temp_files();
    throw RunExit{15};
}

void asm_report_error_and_stop(int number, ...) {
    int n = message_number(kAsmMessages, MessageKind::Error, number);
    va_list args;
    va_start(args, number);
    std::string text = format_string_v(asm_message(MessageKind::Error, n), args);
    va_end(args);
    std::string prefix = g_pass != 0 ? streamPrefix() : std::string();
    emit(prefix + diag_prefix(MessageKind::Error, kProgramName, n) + text + "\n", false);
    ++g_diag.errors;
    asm_remove_temp_files();
    throw RunExit{1};
}

void asm_internal_error(const char* module, int line) { asm_report_fatal(FATAL_INTERNAL_AT, module, line); }

}  // namespace tarnasm
