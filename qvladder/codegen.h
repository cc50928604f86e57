// What the statement, expression and call compilers share while they write
// the code of a machine: expression texts and operands, the machine and state
// being compiled, the accumulator cache, the counters of labels, and the
// instruction-line writer.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qvladder {

struct Compiler;
struct MachineEntry;
struct SymbolEntry;

// One token of an expression text, copied out of the token buffer so that the
// expression compiler can rewrite it.
struct Tok {
    unsigned char code = 0;
    std::string text;
};
using TokList = std::vector<Tok>;

// Splits a token text at the commas of depth 0.
std::vector<TokList> SplitArguments(const TokList& t);
// The position of the parenthesis that closes the one at `open`.
size_t MatchingParen(const TokList& t, size_t open);
// A token text for messages.
std::string TokText(const TokList& t);

// An operand: a copy of a symbol's kind, address and bank, adjusted for the
// generated code (bit masks of digital points, constants by value...).
struct Operand {
    uint16_t kind = 0;
    int32_t address = 0;
    uint8_t bank = 0;
    std::string name;
    bool indexed = false;  // an element of a matrix, string or pointer parameter
    int slot = 0;          // a function's result: the slot its call filled (1 or 2)
};

// The operand of a symbol, adjusted for the generated code.
Operand SymbolOperand(Compiler& c, const SymbolEntry& e);

// Whether a kind has elements that need an index.
bool IsIndexedKind(uint16_t k);
// A word variable: what a unary operation or a variable index takes.
bool IsSimpleVariableKind(uint16_t k);
// A kind that stands for no value (a function, a section name...).
bool IsNonValueKind(uint16_t k);

// The machine being compiled.
struct MachineState {
    MachineEntry* machine = nullptr;
    int32_t number = 0;    // also the scope of its local names
    int function = 0;      // 1 function machine, -1 interrupt machine, 0 neither
    bool ladder = false;
    int stateCount = 0;
    int returnCount = 0;
    std::set<int32_t> statesSeen;  // label numbers of the state headers compiled
    // The state being compiled.
    int32_t labelNumber = -1;
    bool commandEmitted = false;
    bool cyclicLabelWritten = false;
};

struct CodeState {
    MachineState m;
    // Operands whose value the accumulator holds (the last stored and the
    // last loaded), so that a load of one of them is left out.
    std::vector<Operand> cache;
    int ifCounter = 0;
    std::array<bool, 65> pidUsed{};  // PID1 to PID64 called
    // Instruction lines written, and their count at the last line marker.
    int64_t codeLines = 0;
    int64_t markedLines = 0;
    bool optimize = true;  // tests switch the peephole optimiser off
};

// Writes one instruction line into the current module.
void EmitCode(Compiler& c, std::string_view line);
// The operand type name, value and bank as the macros take them:
// "T_VSIMPLES,12,0b8H".
std::string OperandText(const Operand& op);
std::string OperandTypeText(const Operand& op);
std::string OperandValueText(const Operand& op);
// "\t<macro>\t\t<operand>".
void EmitInstruction(Compiler& c, std::string_view macro, const Operand& op);

// The accumulator cache.
void ClearCache(Compiler& c);
bool CacheHolds(Compiler& c, const Operand& op);
void NoteLoaded(Compiler& c, const Operand& op);
void NoteStored(Compiler& c, const Operand& op);
// An I_MOVE leaves the value moved in the accumulator: source and target
// hold it, and nothing else does.
void NoteMoved(Compiler& c, const Operand& source, const Operand& target);
void ForgetInCache(Compiler& c, const Operand& op);
bool SameOperand(const Operand& a, const Operand& b);

// The local label of the current state's cyclic part, "_s%04d_l".
std::string StateLabelName(Compiler& c);

// Which walk over the token buffer meets a rung-file token: the statement
// compiler switches the undeclared-name warning off for the rest of the run,
// the machine pre-pass sets it back to the option's value.
enum class Walk { Definitions, PrePass, Statements };
// Consumes the file-start, file-end, rung-file, rung-line, end-of-line and
// source-line tokens at the cursor, keeping the source-position chain, the
// ladder mode and the current line. At each end of a line that emitted code
// a line marker is written. True when anything was consumed.
bool ConsumeLineTokens(Compiler& c, Walk walk);

}  // namespace qvladder
