/*
 * Hands out numbered work variable names and reusable scratch strings to nested scopes that share
 * one depth count in c.workVars. The outermost BeginWorkVars restarts the numbering and frees the
 * scratch strings, so later expressions reuse earlier names; nested scopes count on. NewWorkVar
 * needs an open scope, EmitWorkVarEquates needs all of them closed.
 */
#include "qvladder/workvars.h"

#include <algorithm>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"

namespace qvladder {

void BeginWorkVars(Compiler& c, int32_t scope) {
    WorkVars& w = c.workVars;
    if (scope != w.machine) {
        if (w.depth > 0) ReportFatal(c, kMsgInternal, "missing work var end");
        w.machine = scope;
        w.highWater = 0;
    }
    if (w.depth == 0) {
        w.counter = 0;
        std::fill(w.scratchInUse.begin(), w.scratchInUse.end(), false);
    }
    ++w.depth;
}

void EndWorkVars(Compiler& c) {
    WorkVars& w = c.workVars;
    if (--w.depth < 0) {
        w.depth = 0;
        ReportFatal(c, kMsgInternal, "work var nest");
    }
}

std::string NewWorkVar(Compiler& c) {
    WorkVars& w = c.workVars;
    if (w.depth <= 0) ReportFatal(c, kMsgInternal, "missing work var ini");
    ++w.counter;
    // LADDER machines share their work variables (one runs at a time); a
    // LADDER function has its own, since it runs while its caller keeps
    // values in the caller's.
    const bool shared = c.currentMachineLadder && c.code.m.function == 0;
    std::string name = shared ? Format("_WORKVAR%d", w.counter) : Format("_WORKVAR%d_%d", w.counter, w.machine);
    // Only a number not yet reached in this machine adds a symbol: after an expression that took
    // three, one taking four adds just the fourth.
    if (w.counter > w.highWater) {
        w.highWater = w.counter;
        AddSymbol(c, name, kind::WorkVar, 1, static_cast<int16_t>(w.machine));
    }
    return name;
}

void EmitWorkVarEquates(Compiler& c) {
    if (c.workVars.depth != 0) ReportFatal(c, kMsgInternal, "missing work var end");
    for (SymbolEntry* e : SortSymbolsByIndex(c)) {
        if (e->kind != kind::WorkVar) continue;
        if (e->address == -1) {
            e->address = c.symbols.variablesTotal;
            e->bank = kVariablesBank;
            // Each element takes two address units, and size 0 counts as 1: from total 10, size 1
            // gives address 10 and total 12.
            c.symbols.variablesTotal += 2 * std::max<int32_t>(e->size, 1);
            if (c.symbols.variablesTotal > c.settings.variablesLimit)
                ReportFatal(c, kMsgNoMemory, "VARIABLES (try XMATRIX)");
        }
        WriteEquate(c, e->name, e->address, -1);
    }
}

std::string* GetScratchBuffer(Compiler& c, size_t size) {
    WorkVars& w = c.workVars;
    // 1 and 256 give 256, 257 gives 512.
    size_t rounded = (size + 255) / 256 * 256;
    if (rounded == 0) rounded = 256;
    size_t i = 0;
    while (i < w.scratch.size() && w.scratchInUse[i]) ++i;
    if (i == w.scratch.size()) {
        // Held by pointer, so buffers already handed out stay put when the vector grows.
        w.scratch.push_back(std::make_unique<std::string>());
        w.scratchInUse.push_back(false);
    }
    w.scratchInUse[i] = true;
    std::string* buffer = w.scratch[i].get();
    buffer->assign(rounded, '\0');
    return buffer;
}

void ReleaseScratchBuffer(Compiler& c, std::string* buffer) {
    WorkVars& w = c.workVars;
    for (size_t i = 0; i < w.scratch.size(); ++i)
        if (w.scratch[i].get() == buffer) w.scratchInUse[i] = false;
}

WorkVarScope::WorkVarScope(Compiler& c, int32_t scope) : c_(c) { BeginWorkVars(c, scope); }

// Lowers the depth without EndWorkVars, whose fatal report must not start while an error is
// already unwinding.
WorkVarScope::~WorkVarScope() {
    if (c_.workVars.depth > 0) --c_.workVars.depth;
}

}  // namespace qvladder
