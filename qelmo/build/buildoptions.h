// The IDE options the build reads: the compile switches (`CompilerOptions`,
// which the project reads), the rule that shows the output panel after a
// build, and the configured compilers (`TCSetupInfo`) that a first start
// fills. The shell's options (`TVeskOptions`) derive from this record; the
// settings module loads and saves it.
#pragma once

#include <string>
#include <vector>

#include "qelmo/project/projectcompiler.h"

namespace qelmo {

// `TCSetupInfo`: one configured compiler.
struct TCSetupInfo {
    int Kind = 0;      // 0 the QV410 compiler, 1 the QV-Ladder compiler
    std::string Path;  // the program's folder, ending in a separator
    std::string Cmd;   // the program's file name
    bool operator==(const TCSetupInfo&) const = default;
};

// One line of the options' compiler list: its display name and its set-up.
struct CompilerLine {
    std::string Name;
    TCSetupInfo Info;
    bool operator==(const CompilerLine&) const = default;
};

struct BuildOptions : CompilerOptions {
    std::vector<CompilerLine> Compilers;
    // After a build with message rows the output panel shows: always, or
    // when errors were counted.
    bool ShowCompilerOutputW = true;
    bool ShowCompilerOutputE = true;
};

}  // namespace qelmo
