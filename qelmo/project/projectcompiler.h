// What the project model needs of the compiler driver: the settings of one
// compile and the compile itself. The build subsystem's `VeskCompiler` derives
// from `ProjectCompiler`; the project owns the one instance (see
// `VeskProject::SetCompilerObject`). Kept here, free of widgets, so that the
// project model is tested without the build subsystem.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace qelmo {

// The IDE options that a compile reads; `TVeskOptions` holds them (it derives
// from this record), the project reads them in `VeskProject::ConfigureCompiler`.
struct CompilerOptions {
    bool MSDOSStayOpen = false;          // QV410 console stays open after the run
    std::string ExtraQv410Switches;      // extra parameters of the QV410 compiler (kind 0)
    std::string ExtraQv520Switches;      // extra parameters of the QV-Ladder compiler (kind 1)
    int ClpMHz = 9;                      // controller clock in MHz
    int RamMem = 32;                     // controller RAM in KB
    bool MenosW = false;                 // "-w "
    bool MenosM = false;                 // "-m "
    bool MenosL = false;                 // "-l "
    bool OtherPar = false;               // pass ExtraQv520Switches
};

// The settings of the compiler object, as `VeskProject::SetCompiler` and
// `VeskProject::ConfigureCompiler` leave them for the next compile.
struct CompilerSettings {
    int Kind = 1;                  // 0 QV410 (batch file), 1 QV-Ladder (pipe)
    std::string ProgramName;       // program file name without extension
    std::string Folder;            // the program's folder
    int ClockMHz = 9;
    bool Warnings = true;          // false adds "-w " to the command line
    bool StayOpen = false;         // kind 0 only
    std::string ExtraParams;
    int RamSize = 32;              // "-x" in KB
    bool SwitchW = false;          // "-w "
    bool SwitchM = false;          // "-m "
    bool SwitchL = false;          // "-l "
    bool UseExtra = false;         // pass ExtraParams (kind 1)
    int ApplicationType = 0;       // stored, not used by the compile
};

// The compiler object seen from the project.
class ProjectCompiler {
public:
    virtual ~ProjectCompiler() = default;

    CompilerSettings Settings;
    // The project's `MessageFiles`: one file name per message row, appended to
    // by the compile in step with the message list. Set by the project.
    std::vector<std::string>* MessageFiles = nullptr;
    // Set by `VeskProject::Cancel` (from the build dialog while a build runs);
    // the compile checks it before it starts the program and after it ends.
    std::atomic<bool> CancelFlag{false};

    // `VeskCompiler::Compile`: deletes an old target, runs the compiler and
    // classifies its output; true when the target was produced.
    virtual bool Compile(const std::string& source, const std::string& target, int& errors, int& warnings,
                         bool& cancelled) = 0;
    // Empties the message list and the raw-output view bound to the compiler.
    virtual void ClearOutputViews() {}
};

// The compiler object of a project that has not been given one: compiles
// nothing.
class NullCompiler final : public ProjectCompiler {
public:
    bool Compile(const std::string&, const std::string&, int& errors, int& warnings, bool& cancelled) override {
        errors = 0;
        warnings = 0;
        cancelled = false;
        return false;
    }
};

}  // namespace qelmo
