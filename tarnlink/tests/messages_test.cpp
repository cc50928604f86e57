// The one message table of tarnlink: each kind numbered once from 0 without
// a gap, and every text exactly as the program prints it (the cases below
// are the texts the linker must print, typed in independently of the table).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tarnlink/messages.h"

namespace tarnlink::test {
namespace {

using tarnrt::MessageKind;

constexpr MessageKind E = MessageKind::Error, W = MessageKind::Warning, F = MessageKind::Fatal,
                      U = MessageKind::Usage, B = MessageKind::Banner, C = MessageKind::CommandFile;

TEST(LinkMessages, EachKindIsNumberedOnceFromZeroWithoutAGap) {
    std::map<MessageKind, std::set<int>> numbers;
    for (size_t i = 0; i < kLnkMessages.count; ++i) {
        const tarnrt::MessageRow& row = kLnkMessages.rows[i];
        EXPECT_TRUE(numbers[row.kind].insert(row.number).second) << "kind " << int(row.kind) << " number " << row.number;
    }
    for (const auto& [kind, set] : numbers) {
        EXPECT_EQ(*set.begin(), 0) << int(kind);
        EXPECT_EQ(*set.rbegin(), int(set.size()) - 1) << int(kind);
    }
    EXPECT_EQ(numbers[E].size(), 44u);
    EXPECT_EQ(numbers[W].size(), 10u);
    EXPECT_EQ(numbers[F].size(), 23u);
}

struct TextCase {
    MessageKind kind;
    int number;
    const char* text;
};

TEST(LinkMessages, EveryTextAsThePartsGiveIt) {
    const TextCase cases[] = {
        {E, 0, "Internal linker error detected"},
        {E, 1, "Warning treated as an error: no output file generated"},
        {E, 2, "Syntax error"},
        {E, 3, "Symbol '%s' is already defined"},
        {E, 4, "Symbol '%s' is undefined"},
        {E, 5, "Not enough space in '%s' for '%s'"},
        {E, 6, "Not enough space for '%s' from module '%s'"},
        {E, 7, "Address range error in '%s' at %08lX using '%s'"},
        {E, 8, "Radix suffix conflicts with preceeding digits"},
        {E, 9, "Address ranges overlap in '%s'"},
        {E, 10, "End address is less that start address"},
        {E, 11, "Cannot evaluate entry point expression"},
        {E, 12, "Expression stack overflow"},
        {E, 13, "Expression type mismatch"},
        {E, 14, "Division by zero"},
        {E, 15, "Shift count is out of range"},
        {E, 16, "Exponentiation requires a positive power"},
        {E, 17, "Modulus requires integral operands"},
        {E, 18, "Floating-point constant overflow"},
        {E, 19, "Integral constant overflow"},
        {E, 20, "Expected an address expression"},
        {E, 21, "Expected an absolute integer expression"},
        {E, 22, "Expected a right parenthesis"},
        {E, 23, "Expected a control section name"},
        {E, 24, "Expected an address space or control section name"},
        {E, 25, "Expected a symbol name"},
        {E, 26, "Expected an assignment operator (=)"},
        {E, 27, "'%s' is not an address space name"},
        {E, 28, "'%s' is not a control section name"},
        {E, 29, "'%s' is neither an address space nor a control section name"},
        {E, 30, "'%s' is not a copied control section"},
        {E, 31, "'%s' has not been assigned to an address space"},
        {E, 32, "'%s' cannot be assigned to multiple address spaces"},
        {E, 33, "Ordered sections must be in the same address space"},
        {E, 34, "Section '%s' has both absolute and relocatable fragments"},
        {E, 35, "'%s' is not a bank area name"},
        {E, 36, "Even address error in '%s' at %08lX using '%s'"},
        {E, 37, "'%s' frame definition not found"},
        {E, 38, "frame '%s' called recursively by frame '%s'"},
        {E, 39, "Locate illegal with absolute section '%s'"},
        {E, 40, "Symbol '%s' is forward referenced"},
        {E, 41, "Invalid bank vector address"},
        {E, 42, "Invalid bank address alignment"},
        {E, 43, "Invalid section grouping for '%s'"},
        {W, 0, "Internal linker error detected"},
        {W, 1, "Extra characters on command line"},
        {W, 2, "Entry point from file '%s' ignored"},
        {W, 3, "Absolute section '%s' overlaps allocation in '%s'"},
        {W, 4, "Absolute section '%s' outside range of '%s'"},
        {W, 5, "Allocation for '%s' is outside range of '%s'"},
        {W, 6, "Range specification for '%s' overrides ordering"},
        {W, 7, "Ordering of '%s' overrides range specification"},
        {W, 8, "Duplicate specification of '%s' ignored"},
        {W, 9, "Frame '%s' is unreferenced"},
        {F, 0, "Internal linker error detected"},
        {F, 1, "Link cancelled by user"},
        {F, 2, "%s"},
        {F, 3, "Internal linker error detected (%s,%d)"},
        {F, 4, "Out of memory (%s)"},
        {F, 5, "File '%s': unknown type"},
        {F, 6, "File '%s': incompatible type"},
        {F, 7, "File '%s' contains non-ASCII characters"},
        {F, 8, "File '%s' already specified"},
        {F, 9, "Error opening file '%s'"},
        {F, 10, "Error reading from file '%s'"},
        {F, 11, "Error positioning file '%s'"},
        {F, 12, "Error opening map file '%s'"},
        {F, 13, "Error writing to map file"},
        {F, 14, "Error opening output file '%s'"},
        {F, 15, "Error writing to object file"},
        {F, 16, "Error opening temporary file '%s'"},
        {F, 17, "Error reading from temporary file '%s'"},
        {F, 18, "Error writing to temporary file '%s'"},
        {F, 19, "Error opening library file '%s'"},
        {F, 20, "Error reading from library file '%s'"},
        {F, 21, "Error positioning library file '%s'"},
        {F, 22, "Library file '%s' is corrupt"},
        {U, LUSAGE_LINE,
         "Usage: %s [-?] [-A] [-a] [-e <entrypoint>] [-g] [-m <mapfile>] [-o <objectfile>] [-q] [-r] [-v] [-w] [-W] "
         "<filename1> ... <filenamen>"},
        {U, LUSAGE_NEEDS_PARAMETER, "Option '%c' requires a parameter."},
        {U, LUSAGE_REPEATED, "Option '%c' repeated."},
        {U, LUSAGE_INVALID_OPTION, "Invalid option '%c'"},
        {U, LUSAGE_NO_INPUT, "No input filenames specified."},
        {U, LUSAGE_CANNOT_OPEN, "Cannot open filename '%s'"},
        {B, LBANNER_VERSION, "%s Version %s."},
        {C, LCMD_PLACE, "file %s: line %04d: "},
        {C, LCMD_SYNTAX, "Syntax error."},
        {C, LCMD_EXTRA_CHARACTERS, "Extra characters on line"},
        {C, LCMD_MISSING_MAP_NAME, "Missing map file name."},
        {C, LCMD_MISSING_OBJECT_NAME, "Missing object file name."},
        {C, LCMD_INVALID_MAP_NAME, "Invalid map file name."},
        {C, LCMD_INVALID_OBJECT_NAME, "Invalid object file name."},
    };
    std::map<MessageKind, int> checked;
    for (const TextCase& c : cases) {
        EXPECT_STREQ(lnk_message(c.kind, c.number), c.text) << "kind " << int(c.kind) << " number " << c.number;
        ++checked[c.kind];
    }
    // Every numbered diagnostic, usage and command-file text is among the cases.
    for (MessageKind kind : {E, W, F, U, C}) EXPECT_EQ(checked[kind], tarnrt::message_range(kLnkMessages, kind).count);
}

}  // namespace
}  // namespace tarnlink::test
