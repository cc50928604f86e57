// The code-block template file CodeBlocks.sml: the code blocks the ladder
// editor offers (named function boxes with typed arguments and QV code texts)
// and the default code that frames every diagram. Read once at start-up into
// `CodeBlockTable`; the ladder editor, the operand names and the build read it.
//
// File form (tags at the start of lines, attributes on the tag's line):
//   <Command name="AND" visible="yes" type="TEST_FUNCT" key="12">
//     <Description> text lines </Description>
//     <Argument name="In" type="DIGIN,DIGOUT" caption="Input"> </Argument>
//     <Argument name="Mode" type="SELECT" caption="Mode">
//       <Option value="0" show="Off">
//     </Argument>
//     <Code type="Rung">({In})</Code>
//   </Command>
//   <Default type="GLOBAL"> <Code type="Declare"> ... </Code> </Default>
// Comments are "<!--" ... "-->"; at the top level they begin in the first column.
#pragma once

#include "qelmo/project/templatereader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelmo {

// The code types of a command or default, indexed by number.
namespace codetype {
inline constexpr int FirstRun = 0;
inline constexpr int Declare = 1;
inline constexpr int CicleIni = 2;
inline constexpr int CicleEnd = 3;
inline constexpr int PreRung = 4;
inline constexpr int PostRung = 5;
inline constexpr int Rung = 6;
inline constexpr int RungFalse = 7;
inline constexpr int Count = 8;
}  // namespace codetype
inline constexpr std::array<const char*, codetype::Count> CodeTypeNames = {
    "FirstRun", "Declare", "CicleIni", "CicleEnd", "PreRung", "PostRung", "Rung", "RungFalse"};

// The command types and the keys of the three defaults.
inline constexpr std::uint8_t BlockTypeTest = 8;     // TEST_FUNCT: condition block
inline constexpr std::uint8_t BlockTypeAction = 9;   // ACTION_FUNCT: action block
inline constexpr std::uint8_t BlockTypeDefault = 16;
inline constexpr std::uint8_t BlockTypeNone = 19;
inline constexpr int DefaultGlobal = 0;
inline constexpr int DefaultMain = 1;
inline constexpr int DefaultSubroutine = 2;

// The names of the transition commands the ladder editor binds by name, and
// the keys that select their symbols.
inline constexpr const char* TransitionOutDown = "OUT_DOWN";  // key 4200
inline constexpr const char* TransitionOutUp = "OUT_UP";      // key 4100
inline constexpr const char* TransitionFallingTrigger = "F_TRIG";  // key 2400
inline constexpr const char* TransitionRisingTrigger = "R_TRIG";   // key 2300

// The substitution tags a code text may name besides argument references
// ({Arg}, {Arg.AsLabel}, {Arg.Value}, {Arg.Type}); the rung code generator
// fills them in: rung number, row, column, block, and the cycle-end label.
inline constexpr std::array<const char*, 5> CodeBlockSubstitutionNames = {
    "_RUNG_NO", "_RUNG_ROW", "_RUNG_COL", "_RUNG_BLOCK", "LABEL_CICLEEND"};

inline constexpr int MaxBlockArguments = 20;
inline constexpr int MaxArgumentTypes = 16;
inline constexpr size_t MaxEscapedCode = 8176;

// `BLOCK_ARG`: one <Argument> of a command.
struct BLOCK_ARG {
    std::string name;     // as written
    // The accepted `DefKind` codes in file order; the first is the argument's
    // kind (12 SELECT, 14 RANGE); unused places hold 19.
    std::array<std::uint8_t, MaxArgumentTypes> types;
    std::string caption;
    // RANGE: one (low, high) item; SELECT: one (value, show) item per option.
    std::vector<BlockItem> items;

    BLOCK_ARG() { types.fill(BlockTypeNone); }
    int ItemCount() const { return static_cast<int>(items.size()); }
};

// `BLOCK_CMD`: one command or default of the file.
struct BLOCK_CMD {
    std::string name;                      // upper case; empty for a default
    std::uint8_t type = BlockTypeNone;     // 8, 9, or 16 for a default
    std::int32_t key = 0;                  // positive for a command; 0, 1, 2 for a default
    std::optional<std::vector<std::string>> description;
    std::uint8_t visible = 1;              // 0 for a hidden command and every default
    std::int32_t argCount = 0;             // arguments in use, 0 to 20
    std::array<BLOCK_ARG, MaxBlockArguments> args;
    // One list per code type; none when the code type does not occur, never
    // empty when present.
    std::array<std::optional<std::vector<BlockCodeLine>>, codetype::Count> code;
};

// `CodeBlockTable`: every command and default read, sorted by name (byte
// order) and, for equal names, by descending key; defaults (empty names) first.
struct CodeBlockTable {
    std::vector<BLOCK_CMD> entries;

    int Count() const { return static_cast<int>(entries.size()); }
    // `FindCodeBlockByKey`: the first command (not a default) with that key; -1.
    int FindCodeBlockByKey(int key) const;
    // `FindDefaultBlock`: the first default with that kind; -1.
    int FindDefaultBlock(int kind) const;
    // The first entry with that exact name; -1.
    int FindByName(const std::string& name) const;
    // `GetCodeBlockSection`: the lines of one code type of one default joined
    // with "\n" (empty lines before the first non-empty one vanish; no line feed
    // at the end); "" when the default or the code type is missing.
    std::string GetCodeBlockSection(int kind, int codeType) const;
};

// `ParseCodeBlocksFile`: reads the file and appends its commands and defaults
// to `table`, then sorts it. On an error the table is left as it was and the
// error is returned.
std::optional<TemplateError> ParseCodeBlocksFile(const std::string& path, CodeBlockTable& table);

// The table read at start-up, kept for the rest of the run. The main window
// fills it (`TMainForm::LoadCodeBlocks`); everything else only reads it.
CodeBlockTable& GlobalCodeBlockTable();

}  // namespace qelmo
