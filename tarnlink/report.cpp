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

using tarnrt::DiagKind;
using tarnrt::diag_prefix;
using tarnrt::format_string_v;
using tarnrt::MessageTable;
using tarnrt::message_number;

namespace {

constexpr const char* kErrorTexts[] = {
    "Internal linker error detected",
    "Warning treated as an error: no output file generated",
    "Syntax error",
    "Symbol '%s' is already defined",
    "Symbol '%s' is undefined",
    "Not enough space in '%s' for '%s'",
    "Not enough space for '%s' from module '%s'",
    "Address range error in '%s' at %08lX using '%s'",
    "Radix suffix conflicts with preceeding digits",
    "Address ranges overlap in '%s'",
    "End address is less that start address",
    "Cannot evaluate entry point expression",
    "Expression stack overflow",
    "Expression type mismatch",
    "Division by zero",
    "Shift count is out of range",
    "Exponentiation requires a positive power",
    "Modulus requires integral operands",
    "Floating-point constant overflow",
    "Integral constant overflow",
    "Expected an address expression",
    "Expected an absolute integer expression",
    "Expected a right parenthesis",
    "Expected a control section name",
    "Expected an address space or control section name",
    "Expected a symbol name",
    "Expected an assignment operator (=)",
    "'%s' is not an address space name",
    "'%s' is not a control section name",
    "'%s' is neither an address space nor a control section name",
    "'%s' is not a copied control section",
    "'%s' has not been assigned to an address space",
    "'%s' cannot be assigned to multiple address spaces",
    "Ordered sections must be in the same address space",
    "Section '%s' has both absolute and relocatable fragments",
    "'%s' is not a bank area name",
    "Even address error in '%s' at %08lX using '%s'",
    "'%s' frame definition not found",
    "frame '%s' called recursively by frame '%s'",
    "Locate illegal with absolute section '%s'",
    "Symbol '%s' is forward referenced",
    "Invalid bank vector address",
    "Invalid bank address alignment",
    "Invalid section grouping for '%s'",
};

constexpr const char* kWarningTexts[] = {
    "Internal linker error detected",
    "Extra characters on command line",
    "Entry point from file '%s' ignored",
    "Absolute section '%s' overlaps allocation in '%s'",
    "Absolute section '%s' outside range of '%s'",
    "Allocation for '%s' is outside range of '%s'",
    "Range specification for '%s' overrides ordering",
    "Ordering of '%s' overrides range specification",
    "Duplicate specification of '%s' ignored",
    "Frame '%s' is unreferenced",
};

constexpr const char* kFatalTexts[] = {
    "Internal linker error detected",
    "Link cancelled by user",
    "%s",
    "Internal linker error detected (%s,%d)",
    "Out of memory (%s)",
    "File '%s': unknown type",
    "File '%s': incompatible type",
    "File '%s' contains non-ASCII characters",
    "File '%s' already specified",
    "Error opening file '%s'",
    "Error reading from file '%s'",
    "Error positioning file '%s'",
    "Error opening map file '%s'",
    "Error writing to map file",
    "Error opening output file '%s'",
    "Error writing to object file",
    "Error opening temporary file '%s'",
    "Error reading from temporary file '%s'",
    "Error writing to temporary file '%s'",
    "Error opening library file '%s'",
    "Error reading from library file '%s'",
    "Error positioning library file '%s'",
    "Library file '%s' is corrupt",
};

static_assert(std::size(kErrorTexts) == 44);
static_assert(std::size(kWarningTexts) == 10);
static_assert(std::size(kFatalTexts) == 23);

void consoleWrite(const std::string& text) {
    if (g_lnk_console_capture) g_lnk_console_capture->append(text);
    else std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string formatMessage(const MessageTable& table, DiagKind kind, int number, va_list args) {
    int n = message_number(table, number);
    return diag_prefix(kind, kProgramName, n) + format_string_v(table.texts[n], args) + "\n";
}

}  // namespace

const MessageTable kLnkErrors{kErrorTexts, int(std::size(kErrorTexts))};
const MessageTable kLnkWarnings{kWarningTexts, int(std::size(kWarningTexts))};
const MessageTable kLnkFatals{kFatalTexts, int(std::size(kFatalTexts))};

std::string* g_lnk_console_capture = nullptr;

void lnk_console_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    consoleWrite(format_string_v(format, args));
    va_end(args);
}

void lnk_report_error(int number, ...) {
    if (number == -1) return;
    va_list args;
    va_start(args, number);
    std::string line = formatMessage(kLnkErrors, DiagKind::Error, number, args);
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
    std::string line = formatMessage(kLnkWarnings, DiagKind::Warning, number, args);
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
    std::string line = formatMessage(kLnkFatals, DiagKind::Fatal, number, args);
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
