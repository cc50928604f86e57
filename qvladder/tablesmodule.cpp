#include "qvladder/tablesmodule.h"

#include "qvladder/asmout.h"
#include "qvladder/codegen.h"
#include "qvladder/compiler.h"
#include "qvladder/declarations.h"
#include "qvladder/diagnostics.h"
#include "qvladder/statements.h"
#include "qvladder/symbols.h"
#include "qvladder/tokens.h"

namespace qvladder {

void CompileMachines(Compiler& c) {
    int i = 0;
    while (true) {
        ConsumeLineTokens(c, Walk::Statements);
        if (CurrentToken(c) == tok::EndOfInput) break;
        if (CompileSectionsBetweenMachines(c)) {
            MarkConstantTokens(c);
            continue;
        }
        if (i > 254) ReportFatal(c, kMsgTableFull, "TOO MANY MACHINES");
        // Ladder text never warns about undeclared names, also when its
        // rung-file marker stood before the first machine.
        if (c.diag.ladderMode) c.warnUndeclared = false;
        bool ok = CompileMachineHeader(c, i);
        const MachineState& m = c.code.m;
        if (m.ladder) WriteAsmLine(c, "\tLADDER_BEGIN");
        if (ok) {
            CompileDeclarations(c);
            CompileStates(c);
            if (m.function != 0 && m.returnCount == 0)
                ReportErrorNoUnwind(c, kMsgMissing, m.function < 0 ? "return in interrupt function" : "return in function",
                                    false);
        } else {
            SkipMachineBody(c);
        }
        if (CurrentToken(c) == tok::Machine)
            ReportErrorNoUnwind(c, kMsgMissing, "ENDMACHINE", false);
        else
            ExpectToken(c, tok::EndMachine);
        if (m.ladder) WriteAsmLine(c, "\tLADDER_END");
        CloseMachineModule(c);
        c.code.m = MachineState{};
        c.currentScope = kGlobalScope;
        c.currentMachineLadder = false;
        ++i;
    }
}

void EmitExternalDeclarations(Compiler& c) {
    auto& calls = c.symbols.externalCalls;
    if (calls.empty()) return;
    WriteAsmLine(c, "\n;----- FUNCOES EXTERNAS ------");
    for (const std::string& name : calls) WriteAsmLine(c, " EXTERN " + name);
    calls.clear();
}

// The tables, strings, externals and image modules come with the link passes.
void WriteTablesAndListing(Compiler&, int) {}
void WriteExternalsModule(Compiler&) {}
int WriteImageModules(Compiler&) { return 0; }

}  // namespace qvladder
