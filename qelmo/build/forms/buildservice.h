// The build as the main window uses it (`BuildService`): the project's
// compiler object bound to the message list and the raw-output memo, the
// build dialog, the compiler set-up of a first start and the temporary
// folder. The main window reaches it through `BuildService`; the service
// reaches the main window through `BuildWindowHost`.
//
// Make and Rebuild run the build dialog on the project; the Compile command,
// the preparation of the build flags, the status-bar counts, the output
// panel's display and the message jump are the main window's commands
// around these entry points (`BuildForm()`, `Steps()`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qelmo/build/buildsteps.h"
#include "qelmo/build/compilersetup.h"
#include "qelmo/build/forms/outputviews.h"
#include "qelmo/shell/forms/services.h"
#include "qelmo/shell/options.h"

class QPlainTextEdit;
class QTreeWidget;
class QWidget;

namespace qelmo {

class DialogService;
class ScreenWindow;
class TBuildForm;
class VeskProject;

// What the build needs of the main window.
class BuildWindowHost {
public:
    virtual ~BuildWindowHost() = default;
    virtual QWidget* Window() = 0;
    virtual VeskProject& Project() = 0;
    virtual TVeskOptions& Options() = 0;
    // The selected compiler (the setting "Compiler Type").
    virtual int& CompilerType() = 0;
    virtual std::string ProgramDir() const = 0;
    virtual std::string ConfigFolder() const = 0;
    virtual std::string TempFolder() const = 0;
    virtual DialogService& Dialogs() = 0;
    virtual QTreeWidget* MessageList() = 0;
    virtual QPlainTextEdit* RawOutput() = 0;
    // The detected compilers in the general information dialog's compiler
    // set-up; the lines' ticks come back changed; the answer is 4 for Add.
    virtual int ShowCompilerSetup(std::vector<DetectedCompiler>& lines) = 0;
    // The compiler list or the selection changed: the project is bound to
    // the selected compiler again.
    virtual void CompilersChanged() {}
    // The screens loaded in the Screen window; null when there are none.
    virtual const ScreenWindow* Screens() { return nullptr; }
    // Before a build: every modified file and the project saved.
    virtual void SaveAllFiles() {}
    // After a build: the project tree rebuilt and the project file written.
    virtual void AfterBuild() {}
};

class TBuildService : public BuildService, public BuildHost {
public:
    explicit TBuildService(BuildWindowHost& host);
    // The service owning its host.
    explicit TBuildService(std::unique_ptr<BuildWindowHost> host);
    ~TBuildService() override;

    // BuildService.
    void ProjectCreated(VeskProject& project) override;
    std::string ChooseTempFolder() override;
    bool LoadCompilers() override;
    void DetectCompilers() override;
    void ApplyBuildWindowLayout(bool buildLogo) override;
    void Make() override;
    void Rebuild() override;

    // BuildHost.
    void ProcessMessages() override;
    void ErrorBox(const std::string& text) override;
    void MessageBox(const std::string& text, const std::string& caption) override;
    const ScreenWindow* Screens() override { return host_.Screens(); }
    std::string ProgramFolder() override { return host_.ProgramDir(); }

    // The build dialog (made on first use) and the steps it runs.
    TBuildForm& BuildForm();
    BuildSteps& Steps() { return steps_; }

private:
    std::unique_ptr<BuildWindowHost> ownedHost_;
    BuildWindowHost& host_;
    BuildSteps steps_;
    std::unique_ptr<QtMessageList> messageList_;
    std::unique_ptr<QtRawOutput> rawOutput_;
    VeskProject* project_ = nullptr;
    std::unique_ptr<TBuildForm> form_;
};

}  // namespace qelmo
