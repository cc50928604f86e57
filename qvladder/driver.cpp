#include "qvladder/driver.h"

#include <cerrno>
#include <climits>
#include <exception>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "qvladder/buildguard.h"
#include "qvladder/compiler.h"
#include "qvladder/declarations.h"
#include "qvladder/errors.h"
#include "qvladder/linkpasses.h"
#include "qvladder/options.h"
#include "qvladder/outputs.h"
#include "qvladder/paths.h"
#include "qvladder/predefined.h"
#include "qvladder/preprocessor.h"
#include "qvladder/statements.h"
#include "qvladder/tablesmodule.h"
#include "platform/path.h"
#include "platform/tempfile.h"

namespace qvladder {

namespace pp = platform::path;

namespace {

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

std::string WithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Finds the source file and fixes the names and folders of the run.
void ResolveSource(Compiler& c, const std::string& argument) {
    RunPaths& p = c.paths;
    std::string name = pp::toNative(argument);
    if (pp::extension(name).empty()) name += ".QV";
    std::string resolved = ResolvePath(WithSeparator(CurrentFolder()), name);
    p.sourcePathText = Upper(resolved);
    PrintMessage(c.console, kMsgSourceFile, p.sourcePathText.c_str());
    p.sourcePath = RealFileName(resolved);
    p.baseName = Upper(pp::baseName(resolved));
    p.sourceFileText = Upper(pp::fileName(resolved));
    p.sourceFolder = FolderOf(p.sourcePath);
    p.sourceFolderText = Upper(FolderOf(resolved));
    struct stat st{};
    int error = 0;
    if (::stat(p.sourcePath.c_str(), &st) != 0 || ::access(p.sourcePath.c_str(), R_OK) != 0) error = errno;
    else if (!S_ISREG(st.st_mode)) error = EINVAL;
    if (error) FileFailed(c, argument, error);
}

// The images of the run before go, so that a failed build leaves none; the
// pair goes together (and, under -H, <base>.HEX with the tool outputs): an
// interrupt lands before the first removal or after the last, never between
// the two images.
void DeleteStaleOutputs(Compiler& c) {
    const std::string& folder = c.paths.sourceFolder;
    const std::string& base = c.paths.baseName;
    platform::tempfile::CleanupSignalsHeld held;
    for (char letter : {'L', 'I', 'S', 'O', 'H', 'M'}) DeleteOutputFiles(folder, base, letter, "");
    DeleteToolOutputs(folder, base);
    DeleteOutput(folder, "EPROM", ".HEX");
    DeleteOutput(folder, "EPROM", ".BIN");
    DeleteOutput(folder, base, ".HEX");
    DeleteOutput(folder, base, ".BIN");
}

void DeleteIntermediates(Compiler& c) {
    const std::string& folder = c.paths.sourceFolder;
    const std::string& base = c.paths.baseName;
    for (char letter : {'M', 'I', 'L', 'H', 'O', 'S'}) DeleteOutputFiles(folder, base, letter, letter == 'H' ? ".HEX" : "");
}

void DeleteFinalOutputs(Compiler& c) {
    const RunSettings& s = c.settings;
    const std::string& folder = c.paths.sourceFolder;
    const std::string& base = c.paths.baseName;
    if (!s.keepIntermediates) DeleteIntermediates(c);
    if (s.compileOnly || s.nameAfterSource) {
        DeleteOutput(folder, "EPROM", ".HEX");
        DeleteOutput(folder, "EPROM", ".BIN");
    }
    if (s.compileOnly || !s.nameAfterSource) {
        DeleteOutput(folder, base, ".HEX");
        DeleteOutput(folder, base, ".BIN");
    }
}

// Everything after the tokens exist, under the driver's recovery point.
int CompileAndBuild(Compiler& c) {
    EnterPredefinedNames(c);
    DeleteStaleOutputs(c);

    SetSourceFile(c, "");
    c.tokens.cursor = 0;
    CompileDefineSections(c, kGlobalScope);

    CollectMachinesAndStates(c);
    OpenEquateFile(c, 1);

    CompileMachines(c);
    EmitWorkVarEquates(c);
    int firstImageModule = WriteImageModules(c);
    c.asmOut.firstImageModule = firstImageModule;
    c.asmOut.stringsModule = c.asmOut.moduleCounter;
    WriteTablesAndListing(c, firstImageModule);
    WriteExternalsModule(c);
    CloseEquateFile(c);

    // From here on messages name the source file; the token buffer and the
    // states are done with (the other tables serve the link passes).
    c.tokens.buffer = std::string();
    c.symbols.states = {};
    SetSourceFile(c, c.paths.sourceFileText);
    LeaveLadderMode(c);

    c.console.print(SummaryLine(c.diag.errors, c.diag.warnings));
    if (c.diag.errors != 0) {
        if (!c.settings.keepIntermediates) {
            DeleteOutputFiles(c.paths.sourceFolder, c.paths.baseName, 'S', "");
            DeleteOutputFiles(c.paths.sourceFolder, c.paths.baseName, 'I', "");
        }
        return 1;
    }

    for (int k = 0; k < c.asmOut.moduleCounter; ++k) {
        std::string name = c.paths.baseName + Format(".S%03d", k);
        if (!pp::isRegularFile(c.paths.sourceFolder + name))
            ReportFatalAtNextLine(c, kMsgFileNotFound, c.paths.sourceFolderText + name);
    }

    if (!c.settings.compileOnly) {
        PrintMessage(c.console, kMsgPass2);
        RunLinkPasses(c);
    }
    DeleteFinalOutputs(c);
    return 0;
}

// The system gave no more memory: what the run holds goes first, so that
// the message can be made, and the run's work files go, as when a signal
// ends it (the build cannot be taken up where it stopped).
void OutOfMemory(Compiler& c) {
    c.tokens.buffer = std::string();
    c.symbols = SymbolTables();
    c.asmOut.pending = std::string();
    try {
        ReportFatalAtNextLine(c, kMsgHeapOverflow, MessageString(kMsgOutOfMemory));
    } catch (const ExitRequest&) {
    }
    c.console.flush();
    RemoveWorkFiles(c);
}

}  // namespace

int RunCompiler(Compiler& c, std::vector<std::string> args) {
    BuildGuardRelease guard;
    try {
        if (args.size() < 2 || (!args[1].empty() && args[1][0] == '?')) UsageExit(c);
        size_t source = ScanOptions(c, args);
        c.settings.source = args[source];

        c.paths.currentFolderText = Upper(WithSeparator(CurrentFolder()));
        PrintBanner(c);
        ResolveSource(c, args[source]);

        if (c.paths.sourceFolder != WithSeparator(CurrentFolder()) && ::chdir(c.paths.sourceFolder.c_str()) != 0)
            FileFailed(c, c.paths.sourceFolderText, errno);
        // Tests may name a program folder of their own.
        if (c.paths.programFolder.empty()) c.paths.programFolder = WithSeparator(pp::programDir());
        CheckToolNames(c);
        HoldBuildLock(c);
        RemoveWorkFilesOnSignal(c);

        PrintMessage(c.console, kMsgPass1);
        AddDirective(c, "#QV520=\xC7" "1\xC7");
        AddDirective(c, "#QVLADDER=\xC7" "1\xC7");
        AllocateTables(c);
        LoadSourceFile(c, c.paths.sourceFileText, c.paths.sourcePath);
        RefuseInputsAsOutputs(c);

        int code;
        try {
            code = CompileAndBuild(c);
        } catch (const RecoverableError&) {
            WritePendingAsmText(c);
            PrintMessage(c.console, kMsgAborted);
            code = 1;
        }
        c.console.flush();
        return code;
    } catch (const ExitRequest& e) {
        // The intermediate files stay as they were when the run ended.
        WritePendingAsmText(c);
        c.console.flush();
        return e.code;
    } catch (const std::bad_alloc&) {
        OutOfMemory(c);
        return 1;
    } catch (const std::exception&) {
        WritePendingAsmText(c);
        PrintMessage(c.console, kMsgAborted);
        c.console.flush();
        return 1;
    }
}

}  // namespace qvladder
