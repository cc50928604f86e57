// The seven define tables of a project and the operand kinds and references
// that ladder cells, screen fields, code-block arguments and pickers hold.
// The lookups that turn a reference into a name live in operandnames.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

// `DefKind`: what an operand refers to. 0 to 6 are the define tables; the
// others are not kept in a table (12 to 19 are the value kinds of code-block
// arguments and HMI attributes; 16 marks the default blocks).
using DefKind = std::uint8_t;
namespace defkind {
inline constexpr DefKind DigitalInput = 0;
inline constexpr DefKind DigitalOutput = 1;
inline constexpr DefKind AnalogInput = 2;
inline constexpr DefKind AnalogOutput = 3;
inline constexpr DefKind ProtocolRegister = 4;
inline constexpr DefKind Variable = 5;
inline constexpr DefKind Constant = 6;
inline constexpr DefKind IHM = 7;
inline constexpr DefKind CodeBlock = 8;      // condition block of the contact area (TEST_FUNCT)
inline constexpr DefKind CoilCodeBlock = 9;  // action block of the coil column (ACTION_FUNCT)
inline constexpr DefKind Label = 10;
inline constexpr DefKind Routine = 11;
inline constexpr DefKind Select = 12;
inline constexpr DefKind Switch = 13;
inline constexpr DefKind Range = 14;
inline constexpr DefKind Number = 15;
inline constexpr DefKind Default = 16;
inline constexpr DefKind String = 17;
inline constexpr DefKind File = 18;
inline constexpr DefKind None = 19;
inline constexpr int Count = 20;
inline constexpr int TableCount = 7;  // kinds 0 to 6
}  // namespace defkind

// The display names of the kinds, indexed by kind.
inline constexpr std::array<const char*, defkind::Count> DefKindNames = {
    "Digital Input", "Digital Output", "Analogic Input", "Analogic Output", "Protocol Registers",
    "Variables",     "Constants",      "IHM",            "Code Blocks",     "Coil Code Blocks",
    "Labels",        "Routine",        "Select",         "Switch",          "Range",
    "Number",        "Default",        "String",         "File",            "None"};

// The display name of a kind; "?" for a kind beyond the table.
const char* DefKindName(int kind);
inline bool IsDefineKind(int kind) { return kind >= 0 && kind < defkind::TableCount; }
// Whether the naming dialog can open for a kind: a define table kind, or one
// of 8, 9, 10, 11 (code blocks, labels, routines), 15 (a number) and 19 (none).
bool PickableKind(int kind);

// `OperandRef`: {kind, index}. For a define kind the 1-based position in the
// table; for kinds 8 and 9 the key of a code-block command; for kind 10 the
// label's id in its diagram.
struct OperandRef {
    DefKind kind = defkind::None;
    std::int32_t index = 0;
    bool operator==(const OperandRef&) const = default;
};

// What each define table is: its size and its address prefix.
struct DefineTableInfo {
    int size;
    const char* prefix;   // "$I:" ...
    const char* letters;  // the prefix without "$" and ":"
};
inline constexpr std::array<DefineTableInfo, defkind::TableCount> DefineTableInfos = {{
    {256, "$I:", "I"},
    {256, "$O:", "O"},
    {128, "$IW:", "IW"},
    {64, "$OW:", "OW"},
    {255, "$P:", "P"},
    {1024, "$M:", "M"},
    {512, "$K:", "K"},
}};

// `DefineEntry`: the text of one used position: an optional tag in square
// brackets (a constant's value), the name, and after the first comma the
// comment escaped with `EscapeCode`, e.g. "[100]MAXTEMP,upper limit".
using DefineEntry = std::string;

// `DefineTable`: a list of fixed length whose position p holds the entry with
// index p + 1, or nothing when that index is free. Empty (length 0) until
// `VeskProject::ClearDefines` gives the tables their sizes.
struct DefineTable {
    std::vector<std::optional<DefineEntry>> entries;
    // The highest index whose entry has a non-empty name part, as computed when
    // the project file was last written or as loaded (not kept for constants).
    std::int32_t lastNamed = 0;
    // The highest index a lookup asked for with the raise flag; may exceed the
    // table's size. For constants the project file writer sets it instead.
    std::int32_t maxUsed = 0;

    int Length() const { return static_cast<int>(entries.size()); }
    // The entry with the 1-based index, or null when free or out of range.
    const DefineEntry* At(int index) const;
};

// The name part of an entry: the text before its first comma, without a
// leading tag when the text has at least 3 characters, starts with "[" and
// holds a "]" (at most 256 characters of what follows the tag).
std::string DefineEntryName(std::string_view entry);
// The tag of an entry: the text between a leading "[" and the first "]" of a
// text of at least 3 characters; "?" when the "]" is missing; "" otherwise.
std::string DefineEntryTag(std::string_view entry);
// The decoded comment: the text after the first comma, unescaped; "" without comma.
std::string DefineEntryComment(std::string_view entry);
// Builds an entry text from its parts (the comment is escaped).
DefineEntry MakeDefineEntry(std::string_view tag, std::string_view name, std::string_view comment, bool withTag);

}  // namespace qelmo
