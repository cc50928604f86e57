/*
 * Turns the token stream into assembler modules, one for each machine, and then writes the modules
 * and listing that depend on the whole program. Compiling a machine works on the state in
 * c.code.m, the current scope and the ladder flag, which are put back before the next machine.
 * WriteTablesAndListing needs the number of the first image module, which WriteImageModules
 * returns, so images are written before the tables. The externals module is a jump table whose
 * slot order is fixed by PID number and then by the order of the external objects.
 */
#include "qvladder/tablesmodule.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "qvladder/asmout.h"
#include "qvladder/bmp.h"
#include "qvladder/codegen.h"
#include "qvladder/compiler.h"
#include "qvladder/declarations.h"
#include "qvladder/diagnostics.h"
#include "qvladder/errors.h"
#include "qvladder/outputs.h"
#include "qvladder/paths.h"
#include "qvladder/statements.h"
#include "qvladder/symbols.h"
#include "qvladder/tableparts.h"
#include "qvladder/tokens.h"
#include "platform/path.h"
#include "platform/text.h"

namespace qvladder {

void CompileMachines(Compiler& c) {
    int i = 0;
    while (true) {
        ConsumeLineTokens(c, Walk::Statements);
        if (CurrentToken(c) == tok::EndOfInput) break;
        // Sections between machines do not advance i, which counts machines only.
        if (CompileSectionsBetweenMachines(c)) {
            MarkConstantTokens(c);
            continue;
        }
        // The count starts at 0, so 254 is the 255th machine and the last one accepted, as in
        // kMaxMachines.
        if (i > 254) ReportFatal(c, kMsgTableFull, "TOO MANY MACHINES");
        // Ladder text never warns about undeclared names, also when its
        // rung-file marker stood before the first machine.
        if (c.diag.ladderMode) c.warnUndeclared = false;
        bool ok = CompileMachineHeader(c, i);
        // A reference, not a copy: it shows what the header, declarations and states set, and has
        // to be read for the last time before c.code.m is reset below.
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
        // A new machine header here means the end mark is missing. The token is not consumed, so
        // the next round starts with that machine.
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
    // Emptying the list makes the next call declare only names added since; a name used again
    // later is declared again there.
    calls.clear();
}

void WriteTablesAndListing(Compiler& c, int firstImageModule) {
    // The three writers append to one text, so their order is the order of the listing's sections.
    std::string listing;
    WriteHeaderModule(c, firstImageModule, listing);
    WriteStringsModule(c, listing);
    WriteListingSections(c, listing);
    // Whole or not at all, as every output of the build: a run stopped while
    // writing it leaves the listing of the run before.
    WriteOutput(c, c.paths.sourceFolder + c.paths.baseName + ".LSYM", platform::text::toCrLf(listing),
                c.paths.sourceFolderText + c.paths.baseName + ".LSYM");
}

void WriteExternalsModule(Compiler& c) {
    if (!UsesExternalsModule(c)) return;
    OpenAsmModule(c, 0, 0);
    WriteAsmLine(c, Format("MACH_S EQU %d\n", c.asmOut.moduleNumber));
    WriteAsmLine(c, "\tdefine dseg");
    WriteAsmLine(c, "\tsegment dseg");
    WriteAsmLine(c, Format("\tDS\t%d+%d+%d\t; Skip VARIAVEIS+ANAIN+ANAOUT\n", VariablesSize(c), AnaInTableSize(c),
                           AnaOutTableSize(c)));
    WriteAsmLine(c, "\tdefine cseg");
    WriteAsmLine(c, "\tsegment cseg");
    WriteAsmLine(c, "\n PUBLIC _BANKINI\n_BANKINI:\n");
    WriteAsmLine(c, "\n PUBLIC _EXTFUNC\n_EXTFUNC:\n");
    WriteEquate(c, "_EXTFUNC", 0, c.asmOut.moduleCounter);
    // All 64 slots are written, used or not, so that a PID's number alone gives its place: PID 5
    // is the fifth jump even when 1 to 4 are unused. pidUsed is indexed from 1.
    for (int n = 1; n <= 64; ++n)
        WriteAsmLine(c, c.code.pidUsed[static_cast<size_t>(n)] ? Format("\tJP\tPID%d", n)
                                                               : Format("\tJP\tNO_PID\t;%d", n));
    if (c.symbols.externalFunctionsUsed) {
        // External objects follow the 64 PID slots in index order, so object 0 is the 65th jump.
        // Reordering them would break the match with the index from AddExternalObject.
        for (const ExternalObject& object : c.symbols.externalObjects) {
            std::string name = ExternalEntryName(object);
            WriteAsmLine(c, "\tEXTERN\t" + name);
            WriteAsmLine(c, "\tJP\t" + name);
        }
    }
    // Unused slots land here, store 0 in FUNC_ACUM and return.
    WriteAsmLine(c, "\nNO_PID:");
    WriteAsmLine(c, "\tEXTERN\tFUNC_ACUM");
    WriteAsmLine(c, "\tLD\tHL,0");
    WriteAsmLine(c, "\tLD\t(FUNC_ACUM),HL");
    WriteAsmLine(c, "\tRET");
    bool pids = std::any_of(c.code.pidUsed.begin(), c.code.pidUsed.end(), [](bool used) { return used; });
    if (pids) {
        WriteAsmLine(c, "");
        // The include has to come before the PID lines, which expand the macro.
        WriteAsmLine(c, "\tinclude \"" + RealFileName(c.paths.programFolder + "QVPID.INC") + "\"");
        WriteAsmLine(c, "");
        for (int n = 1; n <= 64; ++n)
            if (c.code.pidUsed[static_cast<size_t>(n)])
                WriteAsmLine(c, Format("\tPID %d \t; Expands Macro $PID%d\n", n, n));
    }
    CloseAsmModule(c);
}

// Takes the file name up to its first dot, or all of it when there is none: CALC.V2.O gives CALC.
// It starts from the name as declared, so the spelling of the declaration reaches the assembler.
std::string ExternalEntryName(const ExternalObject& object) {
    std::string name = platform::path::fileName(platform::path::toNative(object.name));
    return name.substr(0, name.find('.'));
}

int WriteImageModules(Compiler& c) {
    int first = 0;
    int openIndex = -1;
    // An error inside ends the loop early but not the function, so the module still open is closed
    // below.
    WithRecovery([&] {
        const auto& images = c.symbols.images;
        for (size_t i = 0; i < images.size(); ++i) {
            // A picture declared again under another name shares the first
            // declaration's data.
            bool repeated = false;
            for (size_t j = 0; j < i; ++j)
                repeated = repeated || platform::path::equalNoCase(images[j].path, images[i].path);
            const SymbolEntry* e = SymbolByIndex(c, images[i].symbolIndex);
            if (repeated || !e) continue;
            // A new module starts whenever the bank differs from the previous image's: banks 3, 3,
            // 4 give two modules.
            if (e->bank != openIndex) {
                if (openIndex >= 0) CloseImageModule(c);
                OpenImageModule(c, e->bank);
                // Set once, at the first module opened; the result stays 0 when no image is
                // written.
                if (first == 0) first = c.asmOut.moduleNumber;
                openIndex = e->bank;
            }
            const int32_t size = ReadBmp(c, images[i].path, false);
            if (size < 0) ReportError(c, kMsgFileNotFound, FileProblem(Upper(images[i].path), errno));
            else if (size == 0) ReportError(c, kMsgFileNotFound, Upper(images[i].path));
        }
    });
    if (openIndex >= 0 && c.asmOut.module) CloseImageModule(c);
    return first;
}

}  // namespace qvladder
