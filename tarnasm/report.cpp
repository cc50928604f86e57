#include "tarnasm/report.h"

#include <cstdio>
#include <string>

#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/driver.h"
#include "tarnasm/listing.h"
#include "tarnasm/streams.h"
#include "tarnrt/runexit.h"

namespace tarnasm {

using namespace tarnrt;

namespace {

// "%s: line %04d: " with the current stream's display name and line.
std::string streamPrefix(Assembler& a) {
    const AsmStream* s = a.streams.current;
    const char* name = s ? s->display_name.c_str() : "";
    int line = s ? s->line : 0;
    return format_string("%s: line %04d: ", name, line);
}

void consoleWrite(Assembler& a, const std::string& text) {
    if (a.console_capture) a.console_capture->append(text);
    else std::fwrite(text.data(), 1, text.size(), stdout);
}

void emit(Assembler& a, const std::string& line, bool toListing) {
    consoleWrite(a, line);
    if (toListing && opt(a, OPT_LISTING)) listing_add_message(a, line.c_str());
}

void reportErrorV(Assembler& a, int number, va_list args) {
    if (a.pass != 2 || number == -1) return;
    if (a.diag.errors > a.diag.errorLimit) return;
    int n = message_number(kAsmMessages, MessageKind::Error, number);
    std::string line = streamPrefix(a) + diag_prefix(MessageKind::Error, kProgramName, n) +
                       format_string_v(asm_message(MessageKind::Error, n), args) + "\n";
    emit(a, line, true);
    ++a.diag.errors;
    if (a.diag.errors == a.diag.errorLimit) asm_report_error(a, ERR_TOO_MANY);
}

void reportWarningV(Assembler& a, int number, va_list args) {
    if (a.pass != 2 || opt(a, OPT_NO_WARNINGS)) return;
    if (a.diag.warnings >= a.diag.warningLimit) return;
    int n = message_number(kAsmMessages, MessageKind::Warning, number);
    std::string line = streamPrefix(a) + diag_prefix(MessageKind::Warning, kProgramName, n) +
                       format_string_v(asm_message(MessageKind::Warning, n), args) + "\n";
    emit(a, line, true);
    ++a.diag.warnings;
    if (a.diag.warnings == a.diag.warningLimit - 1) asm_report_warning(a, WARN_TOO_MANY);
    if (opt(a, OPT_WARNING_ERROR)) {
        a.options &= ~OPT_WARNING_ERROR;
        asm_report_error(a, ERR_WARNING_AS_ERROR);
    }
}

}  // namespace

void asm_console_printf(Assembler& a, const char* format, ...) {
    va_list args;
    va_start(args, format);
    consoleWrite(a, format_string_v(format, args));
    va_end(args);
}

void asm_console_message_v(Assembler& a, MessageKind kind, int number, va_list args) {
    consoleWrite(a, format_string_v(asm_message(kind, number), args) + "\n");
}

void asm_console_message(Assembler& a, MessageKind kind, int number, ...) {
    va_list args;
    va_start(args, number);
    asm_console_message_v(a, kind, number, args);
    va_end(args);
}

void asm_report_error(Assembler& a, int number, ...) {
    va_list args;
    va_start(args, number);
    reportErrorV(a, number, args);
    va_end(args);
}

void asm_report_warning(Assembler& a, int number, ...) {
    va_list args;
    va_start(args, number);
    reportWarningV(a, number, args);
    va_end(args);
}

void asm_report_fatal(Assembler& a, int number, ...) {
    int n = message_number(kAsmMessages, MessageKind::Fatal, number);
    va_list args;
    va_start(args, number);
    std::string text = format_string_v(asm_message(MessageKind::Fatal, n), args);
    va_end(args);
    std::string prefix;
    if (a.streams.current && !a.streams.current->display_name.empty()) prefix = streamPrefix(a);
    emit(a, prefix + diag_prefix(MessageKind::Fatal, kProgramName, n) + text + "\n", false);
    ++a.diag.errors;
    asm_remove_temp_files(a);
    throw RunExit{15};
}

void asm_report_error_and_stop(Assembler& a, int number, ...) {
    int n = message_number(kAsmMessages, MessageKind::Error, number);
    va_list args;
    va_start(args, number);
    std::string text = format_string_v(asm_message(MessageKind::Error, n), args);
    va_end(args);
    std::string prefix = a.pass != 0 ? streamPrefix(a) : std::string();
    emit(a, prefix + diag_prefix(MessageKind::Error, kProgramName, n) + text + "\n", false);
    ++a.diag.errors;
    asm_remove_temp_files(a);
    throw RunExit{1};
}

void asm_internal_error(Assembler& a, const char* module, int line) {
    asm_report_fatal(a, FATAL_INTERNAL_AT, module, line);
}

}  // namespace tarnasm
