// The state of one qvladder run: settings from the command line, the names
// and folders of the run, and the data of each phase. Every phase is a set of
// free functions over this one context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvladder/asmout.h"
#include "qvladder/codegen.h"
#include "qvladder/console.h"
#include "qvladder/declarations.h"
#include "qvladder/diagnostics.h"
#include "qvladder/directives.h"
#include "qvladder/lexer.h"
#include "qvladder/runprocess.h"
#include "qvladder/symbols.h"
#include "qvladder/tokens.h"
#include "qvladder/workvars.h"
#include "platform/path.h"

namespace qvladder {

// Set only by the option scan.
struct RunSettings {
    bool compileOnly = false;        // -C
    bool quiet = false;              // -Q
    bool warnUndeclared = false;     // -W
    bool keepIntermediates = false;  // -L
    bool listModuleSizes = false;    // -M
    bool nameAfterSource = false;    // -H
    bool echoSource = false;         // -S
    bool ramDebug = false;           // -R
    int32_t dataStart = 0x4800;
    int32_t variablesLimit = 0x37F0;
    int32_t reserve = 0x800;
    int32_t extendedLimit = 0;
    int32_t extendedAreaStart = 0;
    int32_t clockMHz = 9;
    std::string assemblerOptions;     // "-d OPT%d " per -O
    std::string runtimeObject = "QvCompJp.o";
    std::vector<std::string> directives;  // "#NAME=value" per -D, in order
    std::string source;                   // the source argument as typed
};

// Names and folders of the run. Files are opened by their real names; the
// upper-case texts are what qvladder prints and writes.
struct RunPaths {
    std::string currentFolderText;  // the starting folder, upper case, ending in a separator
    std::string sourcePath;         // the resolved source file (real name)
    std::string sourcePathText;     // the same, upper case
    std::string sourceFolder;       // real folder of the source, ending in '/'
    std::string sourceFolderText;   // upper case, ending in a separator
    std::string baseName;           // DEMO
    std::string sourceFileText;     // DEMO.QV
    std::string programFolder;      // folder of the qvladder program, ending in '/'
    // The source and every file it includes (named upper case), which no
    // file of the build may replace or delete.
    platform::path::InputFiles sources;
};

struct Compiler {
    Console console;
    RunSettings settings;
    RunPaths paths;
    Diagnostics diag;
    DirectiveTable directives;
    Preprocessor pp;
    TokenStream tokens;
    SymbolTables symbols;
    WorkVars workVars;
    AsmOutput asmOut;
    ProgramSettings program;
    CodeState code;
    bool bannerPrinted = false;
    // The machine being compiled (its number; 1000 outside machines) and
    // whether it is a ladder machine.
    int32_t currentScope = kGlobalScope;
    bool currentMachineLadder = false;
    // The undeclared-variable warning (-W), switched off for ladder text.
    bool warnUndeclared = false;
    // The tool runs under way.
    ToolStarts tools;
};

}  // namespace qvladder
