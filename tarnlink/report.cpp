// The reporters of tarnlink.
#include "tarnlink/report.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "tarnlink/driver.h"
#include "tarnlink/link.h"
#include "tarnlink/linker.h"
#include "tarnlink/phases.h"
#include "tarnrt/runexit.h"

namespace tarnlink {

using tarnrt::MessageKind;

namespace {

std::string diagLine(MessageKind kind, int number, const std::string& text) {
    return tarnrt::diag_line(kProgramName, kind, number, text);
}

}  // namespace

void lnk_console_write(Linker& lk, const std::string& text) { tarnrt::console_write(lk.console_capture, text); }

namespace detail {

// The finished line goes to both the console and the map, and the count is raised last. Control
// returns to the caller, so the caller must stop using whatever failed.
void report_error(Linker& lk, int number, const std::string& text) {
    std::string line = diagLine(MessageKind::Error, number, text);
    lnk_console_write(lk, line);
    lnk_map_diagnostic(lk, line);
    ++lk.run.errors;
}

// Asked by lnk_report_warning before the text is built. report_warning does not test the option
// itself, so a direct call is printed and counted even with warnings turned off.
bool warning_shown(const Linker& lk) { return !lnk_opt(lk, LNK_OPT_NO_WARNINGS); }

void report_warning(Linker& lk, int number, const std::string& text) {
    std::string line = diagLine(MessageKind::Warning, number, text);
    lnk_console_write(lk, line);
    lnk_map_diagnostic(lk, line);
    ++lk.run.warnings;
    if (lnk_opt(lk, LNK_OPT_WARNING_ERROR)) {
        // Cleared before the error is reported, so the option acts once: three warnings in a run
        // count as three warnings and one error.
        lk.run.options &= ~uint32_t(LNK_OPT_WARNING_ERROR);
        lnk_report_error(lk, LERR_WARNING_AS_ERROR);
    }
}

void report_fatal(Linker& lk, int number, const std::string& text) {
    lnk_console_write(lk, diagLine(MessageKind::Fatal, number, text));
    // The map keeps what was written, unless writing is what failed or no
    // output of the run may be written.
    constexpr int kNothingWritten[] = {LFATAL_MAP_WRITE.number(), LFATAL_OBJECT_WRITE.number(),
                                       LFATAL_OUTPUT_OPEN.number(), LFATAL_TEMP_WRITE.number(),
                                       LFATAL_OUTPUT_IS_INPUT.number(), LFATAL_SAME_OUTPUT.number(),
                                       LFATAL_SYMBOLS_WRITE.number()};
    // The search yields the end of the table when the number is not listed, so keep is true for
    // every other fatal message.
    const bool keep = std::find(std::begin(kNothingWritten), std::end(kNothingWritten), number) ==
                      std::end(kNothingWritten);
    lnk_map_abort(lk, keep);
    lnk_outputs_abandon(lk);
    ++lk.run.errors;
    // The map and the outputs are dealt with before this throw, because nothing after it in this
    // function runs.
    throw tarnrt::RunExit{15};
}

}  // namespace detail

void lnk_report_error(Linker& lk, int number) {
    if (number == -1) return;
    std::optional<std::string> text = tarnrt::bare_message_text(kLnkMessages, MessageKind::Error, number);
    // A number without a bare error text ends the run here, with that number printed in the place
    // of a source line. The call does not return, so the dereference below always has a text.
    if (!text) lnk_internal_error(lk, "tarnlinkmsg", number);
    detail::report_error(lk, number, *text);
}

int lnk_fail(Linker& lk, int number) {
    lnk_report_error(lk, number);
    // The -1 tells callers further up that the message is out; passing it on to lnk_report_error
    // prints nothing more.
    return -1;
}

void lnk_internal_error(Linker& lk, const char* module, int line) {
    lnk_report_fatal(lk, LFATAL_INTERNAL_AT, module, line);
}

}  // namespace tarnlink
