// The build steps of the project: compile one file, compile one entry, make
// (each out-of-date text source), and build (write the project build file
// and compile it). Each step clears the message views, configures the
// project's compiler object, compiles, and ends with the summary row of the
// counts. They run on the user-interface thread inside the modal build
// dialog; the compiler's run keeps handling window events, so the dialog's
// Cancel button (which calls `VeskProject::Cancel`) stays alive.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "qelmo/build/programrunner.h"
#include "qelmo/build/veskcompiler.h"

namespace qelmo {

class LadderHost;
class ScreenWindow;
class VeskProject;
struct CodeBlockTable;

// What the steps need of the windows around them. Their message boxes (the
// build file's failures, the ladder generator's and the screen code's
// refusals) go through `Messages()`.
class BuildHost : public RunnerHost {
public:
    // The screens loaded in the Screen window; null when it has none.
    virtual const ScreenWindow* Screens() { return nullptr; }
    // The code-block templates (the global block's declarations); null for none.
    virtual const CodeBlockTable* CodeBlocks();
    // The program folder (the screen code's library folder is below it).
    virtual std::string ProgramFolder();
    // The host of the ladder generator; null: one that shows its boxes
    // through `Messages()`.
    virtual LadderHost* LadderForBuild() { return nullptr; }
};

class BuildSteps {
public:
    explicit BuildSteps(BuildHost& host);
    ~BuildSteps();

    // The rows of the ladder generator's check ("[LADDER] ..."), emptied at
    // the start of every build.
    std::string LadderMessages;
    // The ladder generator's warnings ("[Warning] ..."), listed before the
    // compiler's; emptied at the start of every build.
    std::string LadderWarnings;
    // The screen code is still to be added to this build.
    bool ScreensPending = true;

    // Where the steps and the compiler write progress.
    void SetStatusLabel(VeskProject& project, std::function<void(const std::string&)> label);
    // `VeskProject::SetOutputViews`: binds the views to the compiler object,
    // clears them and empties the message-file list.
    void SetOutputViews(VeskProject& project, MessageListView* list, RawOutputView* raw);

    // The steps; each returns true on success and sets the two counts.
    bool CompileFile(VeskProject& project, const std::string& file, const std::string& target, int& warnings,
                     int& errors);
    bool CompileEntry(VeskProject& project, int entry, int& warnings, int& errors);
    bool Make(VeskProject& project, int& warnings, int& errors);
    bool Build(VeskProject& project, int& warnings, int& errors);

    // The project's compiler object when it is a `VeskCompiler`.
    static VeskCompiler* CompilerOf(VeskProject& project);

private:
    void Status(const std::string& text);
    void Start(VeskProject& project, int& warnings, int& errors);
    void Finish(VeskProject& project, int warnings, int errors);
    bool AssembleBuildLines(VeskProject& project, LadderHost& ladder);
    bool AddScreens(VeskProject& project);

    BuildHost& host_;
    std::function<void(const std::string&)> status_;
    class BoxLadderHost;
    std::unique_ptr<BoxLadderHost> ladderHost_;
};

}  // namespace qelmo
