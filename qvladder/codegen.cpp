/*
 * Gives the compilers of machine code their shared tools: cutting up token texts, turning symbols
 * into operands, writing instruction lines and tracking what the accumulator holds. A symbol
 * passes through SymbolOperand, then OperandText spells it as type, value and bank for a macro
 * line. EmitCode counts the lines it writes, and ConsumeLineTokens compares that count with
 * markedLines to decide whether an ended source line needs a marker. The cache functions only keep
 * records and emit nothing, so a caller has to report its loads and stores in the order the
 * generated code performs them.
 */
#include "qvladder/codegen.h"

#include <cstdlib>

#include "qvladder/asmout.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/tokens.h"

namespace qvladder {

// Depth returns to 0 at the partner of `open`: for a ( b ( c ) ) with open = 1 the result is 6.
// Without a partner it is npos, which must be tested before use as an index.
size_t MatchingParen(const TokList& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].code == '(') ++depth;
        if (t[i].code == ')' && --depth == 0) return i;
    }
    return std::string::npos;
}

std::vector<TokList> SplitArguments(const TokList& t) {
    std::vector<TokList> parts;
    // No tokens means no arguments, not one empty argument; a trailing comma, however, does leave
    // an empty last part.
    if (t.empty()) return parts;
    parts.emplace_back();
    int depth = 0;
    for (const Tok& k : t) {
        if (k.code == '(') ++depth;
        if (k.code == ')') --depth;
        if (k.code == ',' && depth == 0) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(k);
    }
    return parts;
}

std::string TokText(const TokList& t) {
    std::string text;
    for (const Tok& k : t) {
        if (!text.empty()) text += ' ';
        if (k.code == tok::String)
            text += "\"" + k.text + "\"";
        else if (tok::HasText(k.code))
            text += k.text;
        else
            text += TokenKindName(k.code);
    }
    return text;
}


bool IsIndexedKind(uint16_t k) {
    // The function flag is tested before the pointer flag, so a kind carrying both is not indexed.
    if (k & kind::FunctionFlag) return false;
    if (k & kind::PointerFlag) return true;
    switch (k) {
        case kind::WordMatrix: case kind::ByteMatrix: case kind::String: case kind::ExtWordMatrix:
        case kind::ExtByteMatrix: case kind::CheckedWordMatrix: case kind::CheckedByteMatrix:
        case kind::ConstByteMatrix: case kind::ConstWordMatrix:
            return true;
        default:
            return false;
    }
}

bool IsSimpleVariableKind(uint16_t k) {
    return k == kind::WorkVar ||
           ((k & kind::VariableFlag) && !(k & kind::FunctionFlag) && !(k & kind::PointerFlag));
}

bool IsNonValueKind(uint16_t k) {
    if (k & kind::FunctionFlag) return true;
    if (IsSimpleVariableKind(k) || IsIndexedKind(k)) return false;
    switch (k) {
        case kind::DigitalInput: case kind::DigitalOutput: case kind::AnalogInput: case kind::AnalogOutput:
        case kind::State: case kind::Delay: case kind::Display: case kind::ConstantText:
            return false;
        // Kinds not listed count as having no value, so a new kind that can be read must be added
        // here or to one of the predicates above.
        default:
            return true;
    }
}

Operand SymbolOperand(Compiler&, const SymbolEntry& e) {
    Operand op;
    op.kind = e.kind;
    op.address = e.address < 0 ? -e.address : e.address;
    op.bank = e.bank;
    op.name = e.name;
    if (e.kind == kind::DigitalInput || e.kind == kind::DigitalOutput) {
        // Point numbers start at 1. The low byte becomes the bit mask and the high byte the byte
        // index: point 10 gives n = 9, so 2 + 256 = 258.
        int32_t n = op.address - 1;
        op.address = (1 << (n % 8)) + 256 * (n / 8);
    }
    return op;
}


void EmitCode(Compiler& c, std::string_view line) {
    WriteAsmLine(c, line);
    ++c.code.codeLines;
}

std::string OperandTypeText(const Operand& op) {
    // A result is read from the slot its call filled.
    if (op.kind & kind::FunctionFlag) return op.slot == 1 ? "T_FUN1" : "T_FUN2";
    return OperandTypeName(op.kind);
}

std::string OperandValueText(const Operand& op) {
    if (op.kind == kind::WorkVar) return op.name;
    // Inputs count from 1 in steps of two: input 3 is written as 4.
    if (op.kind == kind::AnalogInput) return std::to_string(2 * op.address - 2);
    // Only the low 16 bits count, read as signed: 40000 is written as -25536.
    if (op.kind == kind::ConstantText) return std::to_string(static_cast<int16_t>(static_cast<uint16_t>(op.address)));
    return std::to_string(std::abs(op.address));
}

std::string OperandText(const Operand& op) {
    return OperandTypeText(op) + "," + OperandValueText(op) + Format(",0%02xH", op.bank);
}

void EmitInstruction(Compiler& c, std::string_view macro, const Operand& op) {
    EmitCode(c, "\t" + std::string(macro) + "\t\t" + OperandText(op));
}

bool SameOperand(const Operand& a, const Operand& b) {
    // Compares the value as written, so two names for the same kind, bank and address are one
    // operand.
    return a.kind == b.kind && a.bank == b.bank && OperandValueText(a) == OperandValueText(b);
}

namespace {

// Elements, function results and pointers are not what a plain name holds.
bool Cacheable(const Operand& op) {
    return !op.indexed && !(op.kind & kind::FunctionFlag) && !(op.kind & kind::PointerFlag);
}

}  // namespace

void ClearCache(Compiler& c) { c.code.cache.clear(); }

bool CacheHolds(Compiler& c, const Operand& op) {
    if (!Cacheable(op)) return false;
    for (const Operand& held : c.code.cache)
        if (SameOperand(held, op)) return true;
    return false;
}

void NoteLoaded(Compiler& c, const Operand& op) {
    // A load overwrites the accumulator, so earlier entries go even when the new operand cannot be
    // cached.
    c.code.cache.clear();
    if (Cacheable(op)) c.code.cache.push_back(op);
}

void NoteStored(Compiler& c, const Operand& op) {
    ForgetInCache(c, op);
    if (!Cacheable(op)) return;
    // At most two entries are kept. After loading A and storing B and C, the cache holds B and C;
    // forgetting A costs only a repeated load.
    if (c.code.cache.size() >= 2) c.code.cache.erase(c.code.cache.begin());
    c.code.cache.push_back(op);
}

void NoteMoved(Compiler& c, const Operand& source, const Operand& target) {
    NoteLoaded(c, source);
    NoteStored(c, target);
}

void ForgetInCache(Compiler& c, const Operand& op) {
    auto& v = c.code.cache;
    // Walks backwards so that an erase does not shift entries still to be checked.
    for (size_t i = v.size(); i-- > 0;)
        if (SameOperand(v[i], op)) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

std::string StateLabelName(Compiler& c) { return Format("_s%04d_l", c.code.m.labelNumber); }

bool ConsumeLineTokens(Compiler& c, Walk walk) {
    bool any = false;
    while (true) {
        unsigned char code = CurrentToken(c);
        if (code == tok::EndOfLine) {
            // The marker is written before SkipLineInfo runs, while currentLine is still the line
            // that ended. Lines without new code get no marker.
            if (walk == Walk::Statements && c.code.codeLines != c.code.markedLines) {
                EmitLineMarker(c, c.diag.currentLine);
                c.code.markedLines = c.code.codeLines;
            }
            SkipLineInfo(c);
        } else if (code == tok::SourceLine) {
            EmitSourceLineMarker(c, CurrentTokenText(c));
            AdvanceToken(c, true);
        } else if (code == tok::FileStart) {
            LeaveLadderMode(c);
            // The file name is taken from the current token, so it must be read before
            // AdvanceToken; the line number is read after it.
            PushSourceFile(c, CurrentTokenText(c));
            AdvanceToken(c, true);
            ReadLineNumber(c);
        } else if (code == tok::FileEnd) {
            PopSourceFile(c);
            AdvanceToken(c, true);
            ReadLineNumber(c);
        } else if (code == tok::RungFile) {
            EnterLadderMode(c, CurrentTokenText(c));
            if (walk == Walk::Statements) c.warnUndeclared = false;
            if (walk == Walk::PrePass) c.warnUndeclared = c.settings.warnUndeclared;
            AdvanceToken(c, true);
        } else if (code == tok::RungLine) {
            c.diag.rungLine = std::atoi(std::string(CurrentTokenText(c)).c_str());
            AdvanceToken(c, true);
        } else {
            return any;
        }
        any = true;
    }
}

}  // namespace qvladder
