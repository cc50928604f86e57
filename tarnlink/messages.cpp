// tarnlink's one message table.
#include "tarnlink/messages.h"

#include <iterator>

namespace tarnlink {

using tarnrt::MessageKind;
using tarnrt::MessageRow;

namespace {

constexpr MessageKind E = MessageKind::Error, W = MessageKind::Warning, F = MessageKind::Fatal,
                      U = MessageKind::Usage, B = MessageKind::Banner, C = MessageKind::CommandFile;

constexpr MessageRow kRows[] = {
    {E, LERR_INTERNAL, "Internal linker error detected"},
    {E, LERR_WARNING_AS_ERROR, "Warning treated as an error: no output file generated"},
    {E, LERR_SYNTAX, "Syntax error"},
    {E, LERR_ALREADY_DEFINED, "Symbol '%s' is already defined"},
    {E, LERR_UNDEFINED, "Symbol '%s' is undefined"},
    {E, LERR_NO_SPACE_IN, "Not enough space in '%s' for '%s'"},
    {E, LERR_NO_SPACE_FOR, "Not enough space for '%s' from module '%s'"},
    {E, LERR_RANGE, "Address range error in '%s' at %08lX using '%s'"},
    {E, LERR_RADIX, "Radix suffix conflicts with preceeding digits"},
    {E, LERR_RANGES_OVERLAP, "Address ranges overlap in '%s'"},
    {E, LERR_END_BELOW_START, "End address is less that start address"},
    {E, LERR_ENTRY_EXPRESSION, "Cannot evaluate entry point expression"},
    {E, LERR_EXPR_OVERFLOW, "Expression stack overflow"},
    {E, LERR_TYPE_MISMATCH, "Expression type mismatch"},
    {E, LERR_DIV_ZERO, "Division by zero"},
    {E, LERR_SHIFT_RANGE, "Shift count is out of range"},
    {E, LERR_NEG_POWER, "Exponentiation requires a positive power"},
    {E, LERR_MODULUS, "Modulus requires integral operands"},
    {E, LERR_FLOAT_OVERFLOW, "Floating-point constant overflow"},
    {E, LERR_INT_OVERFLOW, "Integral constant overflow"},
    {E, LERR_EXPECTED_ADDRESS, "Expected an address expression"},
    {E, LERR_EXPECTED_ABSOLUTE, "Expected an absolute integer expression"},
    {E, LERR_EXPECTED_RPAREN, "Expected a right parenthesis"},
    {E, LERR_EXPECTED_SECTION, "Expected a control section name"},
    {E, LERR_EXPECTED_SPACE_OR_SECTION, "Expected an address space or control section name"},
    {E, LERR_EXPECTED_NAME, "Expected a symbol name"},
    {E, LERR_EXPECTED_ASSIGN, "Expected an assignment operator (=)"},
    {E, LERR_NOT_SPACE, "'%s' is not an address space name"},
    {E, LERR_NOT_SECTION, "'%s' is not a control section name"},
    {E, LERR_NOT_SPACE_OR_SECTION, "'%s' is neither an address space nor a control section name"},
    {E, LERR_NOT_COPIED, "'%s' is not a copied control section"},
    {E, LERR_NOT_ASSIGNED, "'%s' has not been assigned to an address space"},
    {E, LERR_MULTIPLE_SPACES, "'%s' cannot be assigned to multiple address spaces"},
    {E, LERR_ORDER_SPACES, "Ordered sections must be in the same address space"},
    {E, LERR_MIXED, "Section '%s' has both absolute and relocatable fragments"},
    {E, LERR_NOT_BANK_AREA, "'%s' is not a bank area name"},
    {E, LERR_EVEN_ADDRESS, "Even address error in '%s' at %08lX using '%s'"},
    {E, LERR_FRAME_NOT_FOUND, "'%s' frame definition not found"},
    {E, LERR_FRAME_RECURSION, "frame '%s' called recursively by frame '%s'"},
    {E, LERR_LOCATE_ABSOLUTE, "Locate illegal with absolute section '%s'"},
    {E, LERR_FORWARD, "Symbol '%s' is forward referenced"},
    {E, LERR_BANK_VECTOR, "Invalid bank vector address"},
    {E, LERR_BANK_ALIGNMENT, "Invalid bank address alignment"},
    {E, LERR_GROUPING, "Invalid section grouping for '%s'"},
    {W, LWARN_INTERNAL, "Internal linker error detected"},
    {W, LWARN_EXTRA_CHARACTERS, "Extra characters on command line"},
    {W, LWARN_ENTRY_IGNORED, "Entry point from file '%s' ignored"},
    {W, LWARN_ABSOLUTE_OVERLAPS, "Absolute section '%s' overlaps allocation in '%s'"},
    {W, LWARN_ABSOLUTE_OUTSIDE, "Absolute section '%s' outside range of '%s'"},
    {W, LWARN_OUTSIDE_RANGE, "Allocation for '%s' is outside range of '%s'"},
    {W, LWARN_RANGE_OVERRIDES_ORDER, "Range specification for '%s' overrides ordering"},
    {W, LWARN_ORDER_OVERRIDES_RANGE, "Ordering of '%s' overrides range specification"},
    {W, LWARN_DUPLICATE, "Duplicate specification of '%s' ignored"},
    {W, LWARN_FRAME_UNREFERENCED, "Frame '%s' is unreferenced"},
    {F, LFATAL_INTERNAL, "Internal linker error detected"},
    {F, LFATAL_CANCELLED, "Link cancelled by user"},
    {F, LFATAL_TEXT, "%s"},
    {F, LFATAL_INTERNAL_AT, "Internal linker error detected (%s,%d)"},
    {F, LFATAL_OUT_OF_MEMORY, "Out of memory (%s)"},
    {F, LFATAL_UNKNOWN_TYPE, "File '%s': unknown type"},
    {F, LFATAL_INCOMPATIBLE, "File '%s': incompatible type"},
    {F, LFATAL_NON_ASCII, "File '%s' contains non-ASCII characters"},
    {F, LFATAL_ALREADY_SPECIFIED, "File '%s' already specified"},
    {F, LFATAL_OPEN, "Error opening file '%s'"},
    {F, LFATAL_READ, "Error reading from file '%s'"},
    {F, LFATAL_SEEK, "Error positioning file '%s'"},
    {F, LFATAL_MAP_OPEN, "Error opening map file '%s'"},
    {F, LFATAL_MAP_WRITE, "Error writing to map file"},
    {F, LFATAL_OUTPUT_OPEN, "Error opening output file '%s'"},
    {F, LFATAL_OBJECT_WRITE, "Error writing to object file"},
    {F, LFATAL_TEMP_OPEN, "Error opening temporary file '%s'"},
    {F, LFATAL_TEMP_READ, "Error reading from temporary file '%s'"},
    {F, LFATAL_TEMP_WRITE, "Error writing to temporary file '%s'"},
    {F, LFATAL_LIBRARY_OPEN, "Error opening library file '%s'"},
    {F, LFATAL_LIBRARY_READ, "Error reading from library file '%s'"},
    {F, LFATAL_LIBRARY_SEEK, "Error positioning library file '%s'"},
    {F, LFATAL_LIBRARY_CORRUPT, "Library file '%s' is corrupt"},
    {U, LUSAGE_LINE, "Usage: %s [-?] [-A] [-a] [-e <entrypoint>] [-g] [-m <mapfile>] [-o <objectfile>] [-q] [-r] [-v] [-w] [-W] <filename1> ... <filenamen>"},
    {U, LUSAGE_NEEDS_PARAMETER, "Option '%c' requires a parameter."},
    {U, LUSAGE_REPEATED, "Option '%c' repeated."},
    {U, LUSAGE_INVALID_OPTION, "Invalid option '%c'"},
    {U, LUSAGE_NO_INPUT, "No input filenames specified."},
    {U, LUSAGE_CANNOT_OPEN, "Cannot open filename '%s'"},
    {B, LBANNER_VERSION, "%s Version %s."},
    {B, LBANNER_TOOL_SET, "Part of the Qelmo tool set for Zentrel QV controllers."},
    {B, LBANNER_WARRANTY, "Provided as is, without warranty of any kind."},
    {C, LCMD_PLACE, "file %s: line %04d: "},
    {C, LCMD_SYNTAX, "Syntax error."},
    {C, LCMD_EXTRA_CHARACTERS, "Extra characters on line"},
    {C, LCMD_MISSING_MAP_NAME, "Missing map file name."},
    {C, LCMD_MISSING_OBJECT_NAME, "Missing object file name."},
    {C, LCMD_INVALID_MAP_NAME, "Invalid map file name."},
    {C, LCMD_INVALID_OBJECT_NAME, "Invalid object file name."},
};
static_assert(tarnrt::message_table_valid(kRows, std::size(kRows)));

}  // namespace

const tarnrt::MessageTable kLnkMessages{kRows, std::size(kRows)};

const char* lnk_message(MessageKind kind, int number) { return tarnrt::message_text(kLnkMessages, kind, number); }

}  // namespace tarnlink
