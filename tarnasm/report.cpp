/*
 * Prints the assembler's diagnostics on the console and copies errors and warnings into the
 * listing when one is made. A report by bare number first asks error_shown or warning_shown, is
 * then given its text from the message table, and ends in report_error or report_warning, which
 * print and count it. The counts in a.diag and the operands_lost flag feed back into those two
 * tests, so one report can silence later ones. Fatal and stopping errors skip the tests and leave
 * by throwing RunExit, so control does not come back to their caller.
 */
#include "tarnasm/report.h"

#include <algorithm>

#include <cstdio>
#include <optional>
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

void emit(Assembler& a, const std::string& line, bool toListing) {
    asm_console_write(a, line);
    if (toListing && opt(a, OPT_LISTING)) listing_add_message(a, line.c_str());
}

std::string diagLine(MessageKind kind, int number, const std::string& text) {
    return diag_line(kProgramName, kind, number, text);
}

// The errors after which a statement's readers no longer know where its
// operands stand: the rest of the statement is not read as meant.
constexpr int kOperandsLostErrors[] = {
    ERR_SYNTAX.number(),          ERR_UNKNOWN_MNEMONIC.number(), ERR_EXPECTED_STATEMENT.number(),
    ERR_EXPECTED_COLON.number(),  ERR_EXPECTED_COMMA.number(),   ERR_EXPECTED_ASSIGNMENT.number(),
    ERR_EXPECTED_SQUOTE.number(), ERR_EXPECTED_DQUOTE.number(),  ERR_EXPECTED_LPAREN.number(),
    ERR_EXPECTED_RPAREN.number(), ERR_EXPECTED_RBRACKET.number(),
};

// A bare number outside its kind's rows is replaced by 0, the kind's internal
// error (which takes no values): tarnasm's rule for a routine's answer, not
// the table's, whose lookup has no fallback.
int rowNumber(MessageKind kind, int number) { return message_row(kAsmMessages, kind, number) ? number : 0; }

bool losesOperands(int number) {
    for (int n : kOperandsLostErrors) {
        if (n == number) return true;
    }
    return false;
}

}  // namespace

void asm_console_write(Assembler& a, const std::string& text) { console_write(a.console_capture, text); }

namespace detail {

bool error_shown(const Assembler& a, int number) {
    // The limit itself is let through so that ERR_TOO_MANY can follow the error that reaches it.
    // With a limit of 100, the 100th error sets the count to 100, the notice passes and makes it
    // 101, and nothing is shown after that.
    return a.pass == 2 && number != -1 && !a.state.operands_lost && a.diag.errors <= a.diag.errorLimit;
}

bool warning_shown(const Assembler& a) {
    return a.pass == 2 && !opt(a, OPT_NO_WARNINGS) && !a.state.operands_lost && a.diag.warnings < a.diag.warningLimit;
}

void lose_operands(Assembler& a) { a.state.operands_lost = true; }

std::string bare_text(Assembler& a, MessageKind kind, int number) {
    std::optional<std::string> text = bare_message_text(kAsmMessages, kind, number);
    // asm_internal_error throws, so the dereference below is reached only with a text. The message
    // number takes the place of the line in that report.
    if (!text) asm_internal_error(a, "tarnasmmsg", number);
    return *text;
}

void report_error(Assembler& a, int number, const std::string& text) {
    emit(a, streamPrefix(a) + diagLine(MessageKind::Error, number, text), true);
    ++a.diag.errors;
    if (a.diag.errors == a.diag.errorLimit) asm_report_error(a, ERR_TOO_MANY);
    // Set last: were it set before the limit check, error_shown would refuse the ERR_TOO_MANY
    // notice.
    if (losesOperands(number)) a.state.operands_lost = true;
}

void report_warning(Assembler& a, int number, const std::string& text) {
    emit(a, streamPrefix(a) + diagLine(MessageKind::Warning, number, text), true);
    ++a.diag.warnings;
    // The notice counts as a warning and takes the last place under the limit. With a limit of 10,
    // the ninth warning brings it on as the tenth, and warning_shown then refuses the rest.
    if (a.diag.warnings == a.diag.warningLimit - 1) asm_report_warning(a, WARN_TOO_MANY);
    if (opt(a, OPT_WARNING_ERROR)) {
        // Cleared before the report, so that later warnings do not add the same error again.
        a.options &= ~OPT_WARNING_ERROR;
        asm_report_error(a, ERR_WARNING_AS_ERROR);
    }
}

// The fatal errors of the outputs the command line names, which no line of
// the source causes: they carry no source place.
constexpr int kOutputFatals[] = {FATAL_OPEN_OBJECT.number(),   FATAL_WRITE_OBJECT.number(),    FATAL_OPEN_LISTING.number(),
                                 FATAL_WRITE_LISTING.number(), FATAL_OUTPUT_IS_INPUT.number(), FATAL_SAME_OUTPUT.number()};

void report_fatal(Assembler& a, int number, const std::string& text) {
    std::string prefix;
    const bool ofOutputs = std::find(std::begin(kOutputFatals), std::end(kOutputFatals), number) != std::end(kOutputFatals);
    // A stream without a display name gets no prefix either, which would otherwise start with a
    // bare colon.
    if (!ofOutputs && a.streams.current && !a.streams.current->display_name.empty()) prefix = streamPrefix(a);
    emit(a, prefix + diagLine(MessageKind::Fatal, number, text), false);
    ++a.diag.errors;
    asm_remove_temp_files(a);
    throw RunExit{15};
}

void report_error_and_stop(Assembler& a, int number, const std::string& text) {
    // Before the first pass there is no source line to name, so the message stands without a
    // prefix.
    std::string prefix = a.pass != 0 ? streamPrefix(a) : std::string();
    emit(a, prefix + diagLine(MessageKind::Error, number, text), false);
    ++a.diag.errors;
    asm_remove_temp_files(a);
    throw RunExit{1};
}

}  // namespace detail

void asm_report_error(Assembler& a, int number) {
    // Tested with the number as given: rowNumber would turn the -1 of an error already reported
    // into 0, and an internal error would be printed for it.
    if (!detail::error_shown(a, number)) return;
    number = rowNumber(MessageKind::Error, number);
    detail::report_error(a, number, detail::bare_text(a, MessageKind::Error, number));
}

void asm_report_warning(Assembler& a, int number) {
    if (!detail::warning_shown(a)) return;
    number = rowNumber(MessageKind::Warning, number);
    detail::report_warning(a, number, detail::bare_text(a, MessageKind::Warning, number));
}

void asm_report_operand_error(Assembler& a, int number) {
    // The report has to come first, since lose_operands would hide it as well. The flag is set
    // even when nothing was printed, as in pass 1 or for -1.
    asm_report_error(a, number);
    detail::lose_operands(a);
}

void asm_internal_error(Assembler& a, const char* module, int line) {
    asm_report_fatal(a, FATAL_INTERNAL_AT, module, line);
}

}  // namespace tarnasm
