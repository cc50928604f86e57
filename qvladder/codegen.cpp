#include "qvladder/codegen.h"

#include <cstdlib>

#include "qvladder/asmout.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/tokens.h"

namespace qvladder {

void EmitCode(Compiler& c, std::string_view line) {
    WriteAsmLine(c, line);
    ++c.code.codeLines;
}

std::string OperandTypeText(const Operand& op) {
    if (op.kind & kind::FunctionFlag) return "T_FUN2";
    return OperandTypeName(op.kind);
}

std::string OperandValueText(const Operand& op) {
    if (op.kind == kind::WorkVar) return op.name;
    if (op.kind == kind::AnalogInput) return std::to_string(2 * op.address - 2);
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
    c.code.cache.clear();
    if (Cacheable(op)) c.code.cache.push_back(op);
}

void NoteStored(Compiler& c, const Operand& op) {
    ForgetInCache(c, op);
    if (!Cacheable(op)) return;
    if (c.code.cache.size() >= 2) c.code.cache.erase(c.code.cache.begin());
    c.code.cache.push_back(op);
}

void ForgetInCache(Compiler& c, const Operand& op) {
    auto& v = c.code.cache;
    for (size_t i = v.size(); i-- > 0;)
        if (SameOperand(v[i], op)) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

std::string StateLabelName(Compiler& c) { return Format("_s%04d_l", c.code.m.labelNumber); }

bool ConsumeLineTokens(Compiler& c, Walk walk) {
    bool any = false;
    while (true) {
        unsigned char code = CurrentToken(c);
        if (code == tok::EndOfLine) {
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
