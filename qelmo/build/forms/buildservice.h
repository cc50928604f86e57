// The build as the main window uses it (`BuildService`): the project's
// compiler object bound to the message list and the raw-output memo, the
// build dialog, the compiler set-up of a first start and the temporary
// folder. The main window reaches it through `BuildService`; the service
// reaches the main window through `BuildWindowHost`.
//
// The commands (Compile, Make, Rebuild, Run, the message jump) follow the
// rules of `BuildCommands` with the build dialog as their runner; the Tools
// menu, the help links and the download tool are set up and started here
// from the configuration folder's files.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qelmo/build/buildcommands.h"
#include "qelmo/build/buildsteps.h"
#include "qelmo/build/helplinks.h"
#include "qelmo/build/usertools.h"
#include "qelmo/build/compilersetup.h"
#include "qelmo/build/forms/outputviews.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class QWidget;

namespace qelmo {

class ScreenWindow;
class TBuildForm;
class VeskProject;

// The build and external tools as the main window uses them.
class BuildService {
public:
    virtual ~BuildService() = default;
    // The main window made its project: the build gives it its compiler object.
    virtual void ProjectCreated(VeskProject& /*project*/) {}
    // The per-user temporary folder, ending in a separator.
    virtual std::string ChooseTempFolder() = 0;
    // First start: compilers.ini into the options; true when compilers were added.
    virtual bool LoadCompilers() { return false; }
    virtual void DetectCompilers() {}
    virtual void LoadHelpLinks() {}
    virtual void LoadTools() {}
    // "UseProjectWorkingDirectory=" of workingdir.ini.
    virtual bool LoadWorkingDirOption() { return false; }
    // The build dialog's layout by the options' BuildLogo.
    virtual void ApplyBuildWindowLayout(bool /*buildLogo*/) {}
    // Commands.
    virtual void Compile() {}
    // Make: true when no error was counted.
    virtual bool Make() { return false; }
    virtual void Rebuild() {}
    virtual void Run() {}
    virtual void Download() {}
    // A tool item was chosen; no tag when the item's tag could not be read.
    virtual void RunTool(std::optional<int> /*tag*/) {}
    // A row of the message list was double-clicked.
    virtual void OpenMessage() {}
    virtual void ToggleOutputPanel() {}
    virtual void SwitchOutputView() {}
};

// What the build needs of the main window.
class BuildWindowHost : public BuildCommandsWindow {
public:
    virtual QWidget* Window() = 0;
    // The selected compiler (the setting "Compiler Type").
    virtual int& CompilerType() = 0;
    virtual std::string ProgramDir() const = 0;
    // The configuration folder, ending in a separator.
    virtual std::string ConfigFolder() const = 0;
    // The user's settings folder, where the backup of the compiler list is
    // kept; "" when there is none yet.
    virtual std::string UserConfigFolder() const { return {}; }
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
    // The main window's items the Tools and Help menus fill: the item of
    // tool `n` (1 to `kToolCount`), the separator above the tools, the Help
    // item and the Links menu; null for a window without them.
    virtual QAction* ToolItem(int /*n*/) { return nullptr; }
    virtual QAction* ToolsSeparator() { return nullptr; }
    virtual QAction* HelpItem() { return nullptr; }
    virtual QMenu* LinksMenu() { return nullptr; }
    // The editor macros' values from the active Code page.
    virtual ToolMacroValues EditorMacroValues() { return {}; }
    // Opens a document, a folder or a web address with the desktop's
    // program; a failure, also one known only when that program ends, is
    // said in a box with `caption`, after `lead` when there is one.
    virtual void OpenWithDesktop(const std::string& target, const std::string& caption,
                                 const std::string& lead = {}) = 0;
    // Starts a user tool and leaves it running; when it ends with an error,
    // that is said in a box with `caption`, after `lead`, with what it
    // wrote. False when it could not be started.
    virtual bool StartTool(const std::vector<std::string>& argv, const std::string& workFolder,
                           const std::string& caption, const std::string& lead) = 0;
};

class TBuildService : public BuildService, public BuildHost, public BuildDialogRunner {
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
    void Compile() override { commands_.Compile(); }
    bool Make() override { return commands_.Make(); }
    void Rebuild() override { commands_.Rebuild(); }
    void Run() override { commands_.Run(); }
    void OpenMessage() override { commands_.OpenMessage(); }
    void LoadTools() override;
    void RunTool(std::optional<int> tag) override;
    void LoadHelpLinks() override;
    bool LoadWorkingDirOption() override;
    void Download() override;

    // BuildDialogRunner: the build dialog's entry calls.
    bool CompileFile(VeskProject& project, const std::string& fileName, int clock, const std::string& targetName,
                     int& warnings, int& errors) override;
    bool MakeProject(VeskProject& project, int& warnings, int& errors) override;
    bool BuildProject(VeskProject& project, int& warnings, int& errors) override;

    // BuildHost.
    void ProcessMessages() override;
    MessageBoxService& Messages() override { return host_.Messages(); }
    const ScreenWindow* Screens() override { return host_.Screens(); }
    std::string ProgramFolder() override { return host_.ProgramDir(); }

    // The build dialog (made on first use) and the steps it runs.
    TBuildForm& BuildForm();
    BuildSteps& Steps() { return steps_; }
    BuildCommands& Commands() { return commands_; }

    // The tool table of the Tools menu and the address list of the links.
    const std::array<ToolEntry, kToolCount>& Tools() const { return tools_; }
    const std::vector<std::string>& HelpLinks() const { return linkAddresses_; }
    // The link handler: opens address `tag`; no tag when the item's tag could not be read.
    void OpenHelpLink(std::optional<int> tag);

private:
    PathMacroValues MacroFolders() const;
    void AddLinkItem(QMenu* menu, const LinkItem& item);

    std::unique_ptr<BuildWindowHost> ownedHost_;
    BuildWindowHost& host_;
    BuildSteps steps_;
    std::unique_ptr<QtMessageList> messageList_;
    std::unique_ptr<QtRawOutput> rawOutput_;
    VeskProject* project_ = nullptr;
    std::unique_ptr<TBuildForm> form_;
    BuildCommands commands_;
    std::array<ToolEntry, kToolCount> tools_;
    std::vector<std::string> linkAddresses_;
};

}  // namespace qelmo
