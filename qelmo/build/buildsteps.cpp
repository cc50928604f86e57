/*
 * Runs the build steps on a project: a step zeroes the counts and the stop flags, has the project
 * prepare its views and compiler, compiles, and closes with a summary row. A full build first
 * gathers its text in the project's `BuildLines`: the defines and variable words, the global
 * declarations, then text sources and diagrams in project order, and the screen code last. That
 * text goes into the build file, which is compiled only when the ladder and screen checks left no
 * messages. `BuildHost` supplies the screens, the code templates and the message boxes.
 */
#include "qelmo/build/buildsteps.h"

#include <cstdio>

#include "platform/path.h"
#include "qelmo/build/buildfile.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/hmi/screencode.h"
#include "qelmo/hmi/screensetfile.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/ladder/laddermachine.h"
#include "qelmo/project/codeblocks.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

namespace {

// The code-block section of the global default block that holds its declarations.
constexpr int kGlobalBlock = DefaultGlobal;
constexpr int kDeclareSection = codetype::Declare;

// What the build makes of entry i: nothing for documentation.
KindBuild PartOf(const VeskProject& project, int i) {
    // The category is tested before the kind, so a diagram filed under 'D' gives `None` and both
    // passes of the assembly pass it over.
    return project.GetFileCategory(i) == 'D' ? KindBuild::None : project.KindAt(i).build;
}

}  // namespace

const CodeBlockTable* BuildHost::CodeBlocks() { return &GlobalCodeBlockTable(); }
std::string BuildHost::ProgramFolder() { return platform::path::programDir(); }

// The ladder generator's boxes go through the build host.
class BuildSteps::BoxLadderHost : public LadderHost {
public:
    explicit BoxLadderHost(BuildHost& host) : host_(host) {}
    MessageBoxService& Messages() override { return host_.Messages(); }
    const CodeBlockTable* CodeBlocks() override { return host_.CodeBlocks(); }

private:
    BuildHost& host_;
};

// The host is held by reference, here and in the ladder host, so it must outlive this object.
BuildSteps::BuildSteps(BuildHost& host) : host_(host), ladderHost_(std::make_unique<BoxLadderHost>(host)) {}
// Defined here, where `BoxLadderHost` is complete: the header only declares it, and `unique_ptr`
// cannot delete an incomplete type.
BuildSteps::~BuildSteps() = default;

VeskCompiler* BuildSteps::CompilerOf(VeskProject& project) {
    // Gives null for a compiler object of another class and for no object at all, so callers test
    // the result.
    return dynamic_cast<VeskCompiler*>(project.Compiler.get());
}

void BuildSteps::Status(const std::string& text) {
    if (status_) status_(text);
}

void BuildSteps::SetStatusLabel(VeskProject& project, std::function<void(const std::string&)> label) {
    // Kept as well as passed on, because `Start` hands it to whichever compiler object the project
    // has when the next step runs.
    status_ = std::move(label);
    if (VeskCompiler* c = CompilerOf(project)) c->StatusLabel = status_;
}

void BuildSteps::SetOutputViews(VeskProject& project, MessageListView* list, RawOutputView* raw) {
    if (VeskCompiler* c = CompilerOf(project)) c->SetOutputViews(list, raw);
    project.SetOutputViews();
}

// Comes first in every step and needs `project.Compiler` to be set, of whatever class. Both flags
// are cleared so that a cancel of an earlier run does not carry over into this one.
void BuildSteps::Start(VeskProject& project, int& warnings, int& errors) {
    warnings = errors = 0;
    project.Compiler->CancelFlag = false;
    if (VeskCompiler* c = CompilerOf(project)) {
        c->StopFlag = false;
        c->SetHost(&host_);
        c->StatusLabel = status_;
    }
}

void BuildSteps::Finish(VeskProject& project, int warnings, int errors) {
    Status("");
    if (VeskCompiler* c = CompilerOf(project)) c->AddSummaryRow(warnings, errors);
}

bool BuildSteps::CompileFile(VeskProject& project, const std::string& file, const std::string& target,
                             int& warnings, int& errors) {
    Start(project, warnings, errors);
    project.SetOutputViews();
    project.ConfigureCompiler(true);
    bool cancelled = false;
    // The project's compile calls take errors before warnings, the reverse of the steps' own
    // order. Both are `int&`, so a swap would compile without complaint and exchange the counts.
    bool result = project.CompileSourceFile(file, target, errors, warnings, cancelled);
    Finish(project, warnings, errors);
    return result;
}

bool BuildSteps::CompileEntry(VeskProject& project, int entry, int& warnings, int& errors) {
    Start(project, warnings, errors);
    project.SetOutputViews();
    project.ConfigureCompiler(false);
    bool cancelled = false;
    bool result = project.CompileEntrySource(entry, errors, warnings, cancelled);
    Finish(project, warnings, errors);
    return result;
}

// Compiles the chosen sources one by one, without a build file, and stops at the first that fails.
bool BuildSteps::Make(VeskProject& project, int& warnings, int& errors) {
    Start(project, warnings, errors);
    project.SetOutputViews();
    project.ConfigureCompiler(false);
    bool ok = true;
    for (int i = 0; ok && i < project.EntryCount(); ++i) {
        if (project.KindAt(i).build != KindBuild::Included) continue;
        char category = project.GetFileCategory(i);
        if (category == 'X' || category == 'D') continue;
        // `EntryFlags` may be shorter than the entry list; an entry past its end counts as not
        // requested. A request skips both tests below, so the entry is compiled even when it needs
        // no rebuild.
        const bool requested = i < static_cast<int>(project.EntryFlags.size()) && project.EntryFlags[i] != 0;
        if (!requested) {
            if (!project.NeedsRebuild(i)) continue;
            char state = project.GetFileState(i);
            if (state == '2' || state == '3') continue;
        }
        bool cancelled = false;
        ok = project.CompileEntrySource(i, errors, warnings, cancelled);
        // The request is dropped only after a success, so an entry that failed is tried again by
        // the next make.
        if (requested && ok) project.EntryFlags[i] = 0;
    }
    Finish(project, warnings, errors);
    return ok;
}

// Appends the code of all screens as one item. False means that a box has told the user why and
// nothing was appended.
bool BuildSteps::AddScreens(VeskProject& project) {
    Status(buildtext::kMountingScreens);
    host_.ProcessMessages();
    ScreensPending = false;
    std::string item, error;
    const ScreenWindow* screens = host_.Screens();
    bool made = false;
    if (screens) {
        ScreenCodeSetup setup{host_.ProgramFolder(), [this] { host_.ProcessMessages(); }};
        made = MakeScreenBuildItem(*screens, project, setup, item, error);
        // A field that names no define is listed on its screen; the file is
        // written but not compiled, as with a diagram's error marks.
        if (made) LadderMessages += UnsetDefineMessages(*screens);
    } else {
        // Without loaded screens the box sets the project's number of screen entries against 0,
        // for example 3 against 0.
        error = kTextCodeScreensMismatch + std::to_string(ScreenEntryCount(project)) + kTextCodeScreensMismatchMiddle +
                "0" + kTextCodeScreensMismatchEnd;
    }
    if (!made) {
        host_.Messages().Show(error);
        return false;
    }
    project.BuildLines.push_back(item);
    return true;
}

// Fills `BuildLines` from the top down; the order of the calls is the order of the text in the
// build file. False comes only from the screens and makes `Build` give up before it writes the
// file.
bool BuildSteps::AssembleBuildLines(VeskProject& project, LadderHost& ladder) {
    const CodeBlockTable* blocks = host_.CodeBlocks();
    DefineLookups lookups(project, blocks);
    WriteDefinesSection(lookups, project, project.BuildLines);
    WriteVarWords(lookups, project, project.BuildLines);
    project.BuildLines.push_back(blocks ? blocks->GetCodeBlockSection(kGlobalBlock, kDeclareSection) : std::string());
    project.BuildLines.push_back(kDefinesInclude);

    // Pass 0: the sources and diagrams in project order. A failure stops the
    // passes; the file is still written and compiled with what was made.
    bool ok = true;
    // Diagrams whose files are gone: said in the message list once the
    // others are read (where no call of them says it already); their
    // entries keep what they hold.
    std::vector<std::string> missing;
    for (int i = 0; ok && i < project.EntryCount(); ++i) {
        switch (PartOf(project, i)) {
            case KindBuild::None: continue;
            case KindBuild::Included:
                Status(buildtext::kIncludingFiles);
                ok = WriteIncludeLines(project, project.BuildLines, i);
                break;
            case KindBuild::Ladder:
                // A missing diagram leaves `ok` true, so the remaining entries are still read and
                // several missing files are reported in one build. The `break` leaves only the
                // switch.
                if (!platform::path::isRegularFile(platform::path::toNative(project.GetFileName(i)))) {
                    missing.push_back(project.GetFileName(i));
                    break;
                }
                Status(buildtext::kGeneratingLadder);
                ok = GenerateLadderCode(project, ladder, project.BuildLines, project.DeclareLines,
                                        project.FirstRunLines, i, LadderMessages, &LadderWarnings);
                break;
            case KindBuild::Screens: break;  // pass 1
        }
        host_.ProcessMessages();
    }
    for (const std::string& file : missing) SayDiagramMissing(file, LadderMessages);
    // Pass 1: the code of all screens, once, after everything else.
    for (int i = 0; ok && i < project.EntryCount(); ++i) {
        // `AddScreens` clears `ScreensPending`, so a project with five screen entries still gets
        // the screen code once, at the first of them.
        if (PartOf(project, i) != KindBuild::Screens || !ScreensPending) continue;
        if (!AddScreens(project)) return false;
    }
    return true;
}

bool BuildSteps::Build(VeskProject& project, int& warnings, int& errors) {
    Start(project, warnings, errors);
    LadderMessages.clear();
    LadderWarnings.clear();
    const std::string buildFile = BuildFileName(project.OutputName);

    project.BuildLines.clear();
    project.DeclareLines.clear();
    project.FirstRunLines.clear();
    project.LadderDeclareWritten = false;
    ScreensPending = true;
    const std::string native = platform::path::toNative(buildFile);
    // The old file must go before anything is generated; otherwise a build that gave up later
    // would leave it behind looking like the new result.
    if (platform::path::exists(native) && std::remove(native.c_str()) != 0) {
        host_.Messages().Show(buildtext::kNotDeleted + buildFile + buildtext::kNotDeletedEnd);
        return false;
    }

    project.SetOutputViews();
    project.ConfigureCompiler(true);
    project.BuildHookA(project.BuildLines);
    project.BuildHookB(project.BuildLines);
    LadderHost& ladder = host_.LadderForBuild() ? *host_.LadderForBuild() : *ladderHost_;
    bool assembled = AssembleBuildLines(project, ladder);
    // Set back before the result is tested, so that the flag reads true after a failed assembly
    // too.
    ScreensPending = true;
    if (!assembled) return false;

    switch (WriteBuildFile(buildFile, BuildFileText(project))) {
    case BuildFileWrite::NotOpened:
        host_.Messages().Show(buildtext::kNotOpened + buildFile + buildtext::kNotOpenedEnd);
        return false;
    case BuildFileWrite::NotWritten:
        host_.Messages().Show(buildtext::kNotWritten + buildFile + buildtext::kNotWrittenEnd);
        return false;
    case BuildFileWrite::Written:
        break;
    }
    project.LadderDeclareWritten = false;

    bool result = false;
    VeskCompiler* compiler = CompilerOf(project);
    if (compiler && !LadderWarnings.empty()) compiler->ParseOutput(LadderWarnings, warnings, errors);
    // Any message here means that the generated text is incomplete or wrong. With one diagram
    // missing, for example, the build file is written, the compiler is not started, the messages
    // are listed in its place and `result` stays false.
    if (LadderMessages.empty()) {
        bool cancelled = false;
        result = project.CompileSourceFile(buildFile, buildFile, errors, warnings, cancelled);
    } else if (compiler) {
        compiler->ParseOutput(LadderMessages, warnings, errors);
    }
    Finish(project, warnings, errors);
    return result;
}

}  // namespace qelmo
