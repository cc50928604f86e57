// TMainForm: the work of each command id, and the routing of the ids the
// child windows serve to the one in front.
#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "qelmo/editor/forms/searchreplaceform.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/shell/commandtable.h"
#include "qelmo/shell/forms/mainform.h"

namespace qelmo {

// Binds the command ids the main window serves itself to its methods, and passes the other ids to
// the child window in front. BindCommands fills commands_; RunCommand looks an id up there first
// and falls back on the front window's WindowCommands table. That same table says whether a routed
// menu item or button is enabled, and UpdateWindowCommands copies the answer onto the items.
// ServeSearchCommands and ListenToWindowCommands need the child windows, so they run much later
// than BindCommands, at the end of InitMdiChilds.
void TMainForm::BindCommands() {
    using C = CommandId;
    struct Plain {
        CommandId id;
        void (TMainForm::*run)();
    };
    static const Plain kPlain[] = {
        {C::New, &TMainForm::RunNewWizard},
        {C::Open, &TMainForm::OpenFromDialog},
        {C::OpenRecents, &TMainForm::ShowRecentsMenu},
        {C::OpenProject, &TMainForm::OpenProjectFromDialog},
        {C::SaveAll, &TMainForm::SaveAllDocuments},
        {C::Save, &TMainForm::SaveFrontDocument},
        {C::SaveAs, &TMainForm::SaveFrontDocumentAs},
        {C::SaveProject, &TMainForm::SaveCurrentProject},
        {C::SaveProjectAs, &TMainForm::SaveProjectAs},
        {C::PrintSetup, &TMainForm::ShowPrinterSetup},
        {C::PageSetup, &TMainForm::ShowPageSetup},
        {C::Close, &TMainForm::CloseFrontDocument},
        {C::CloseAll, &TMainForm::CloseAllDocuments},
        {C::Exit, &TMainForm::ExitProgram},
        {C::ProjectManager, &TMainForm::ToggleProjectManager},
        {C::Toolbar, &TMainForm::ToggleToolbar},
        {C::HideToolbar, &TMainForm::HideToolbar},
        {C::CompilerOutput, &TMainForm::ToggleOutputPanel},
        {C::TabBar, &TMainForm::ToggleTabBar},
        {C::StatusBar, &TMainForm::ToggleStatusBar},
        {C::CodeSidebar, &TMainForm::ToggleCodeSidebar},
        {C::LargeButtons, &TMainForm::UseLargeButtons},
        {C::SmallButtons, &TMainForm::UseSmallButtons},
        {C::EditGroup, &TMainForm::ToggleEditGroup},
        {C::OutputWindow, &TMainForm::ToggleOutputPanel},
        {C::Tile, &TMainForm::TileWindows},
        {C::Cascade, &TMainForm::CascadeWindows},
        {C::SwitchWindow, &TMainForm::SwitchToNextWindow},
        {C::DockLeft, &TMainForm::DockProjectManagerLeft},
        {C::DockRight, &TMainForm::DockProjectManagerRight},
        {C::AlignProjectManager, &TMainForm::FlipProjectManagerSide},
        {C::ErrorWarningView, &TMainForm::ShowErrorWarningView},
        {C::RawOutputView, &TMainForm::ShowRawOutputView},
        {C::SwitchOutputView, &TMainForm::SwitchOutputView},
        {C::Run, &TMainForm::RunProgram},
        {C::Parameters, &TMainForm::EditRunParameters},
        {C::ProjectInfo, &TMainForm::ShowProjectInfo},
        {C::Compile, &TMainForm::Compile},
        {C::Rebuild, &TMainForm::Rebuild},
        {C::RebuildAll, &TMainForm::RebuildAll},
        {C::NewSourceFile, &TMainForm::NewSourceFile},
        {C::AddSourceFile, &TMainForm::AddSourceFiles},
        {C::RemoveFile, &TMainForm::RemoveProjectFile},
        {C::NewDocumentation, &TMainForm::NewDocumentation},
        {C::AddDocumentation, &TMainForm::AddDocumentation},
        {C::NewLadderFile, &TMainForm::NewLadderFile},
        {C::NewLadderSubroutine, &TMainForm::NewLadderSubroutine},
        {C::NewScreenFile, &TMainForm::NewScreenFile},
        {C::OpenProjectFile, &TMainForm::OpenPopupNode},
        {C::OpenExternal, &TMainForm::OpenNodeExternally},
        {C::ViewInWebBrowser, &TMainForm::ViewNodeInBrowser},
        {C::ProjectFileInfo, &TMainForm::ShowNodeFileInfo},
        {C::RefreshProjectTree, &TMainForm::RefreshProjectTree},
        {C::ProjectOptions, &TMainForm::EditProjectOptions},
        {C::Options, &TMainForm::EditOptions},
        {C::BasicHTMLPage, &TMainForm::InsertBasicHtmlPage},
        {C::Download, &TMainForm::Download},
        {C::WatchList, &TMainForm::ShowWatchList},
        {C::Help, &TMainForm::ShowManual},
        {C::About, &TMainForm::ShowAbout},
        {C::DebugForm, &TMainForm::ShowDebugForm},
    };
    // The numbered commands: the item's tag says which one.
    struct Numbered {
        CommandId id;
        void (TMainForm::*run)(int);
    };
    static const Numbered kNumbered[] = {
        {C::ReopenProject, &TMainForm::ReopenProject},
        {C::ReopenFile, &TMainForm::ReopenFile},
        {C::SyntaxHighlighting, &TMainForm::SetCodeHighlighting},
        {C::Tool, &TMainForm::RunTool},
        {C::NewFileOfKind, &TMainForm::NewFileOfKind},
        {C::AddFileOfKind, &TMainForm::AddFileOfKind},
    };
    // Window > Form, Editor, Ladder: that window in front.
    struct Shown {
        CommandId id;
        Window window;
    };
    static const Shown kShown[] = {
        {C::ShowCodeWindow, Window::Code},
        {C::ShowLadderWindow, Window::Ladder},
        {C::ShowScreenWindow, Window::Screen},
    };
    // The lambda keeps a copy of the method pointer, so nothing refers to the loop variable
    // afterwards. The tag is dropped here, while the numbered commands pass theirs on. Assigning
    // by id means that a second row with the same id would replace the first without a word.
    for (const Plain& p : kPlain) commands_[p.id] = [this, run = p.run](int) { (this->*run)(); };
    for (const Numbered& n : kNumbered) commands_[n.id] = [this, run = n.run](int tag) { (this->*run)(tag); };
    for (const Shown& s : kShown) commands_[s.id] = [this, window = s.window](int) { ShowWindow(window); };
    // A lambda can call Make whatever it returns and whatever default arguments it has; a row of
    // kPlain takes nothing but a method of type void with no parameters.
    commands_[C::Make] = [this](int) { Make(); };
}

// A bound id ends at the return: ReopenProject with tag 2 calls ReopenProject(2), which reads
// entry 2 of the recent list. The routed items are refreshed only on the other path, after the
// front window has had its turn, because its work may change what it can do next.
void TMainForm::RunCommand(CommandId id, int tag) {
    if (auto it = commands_.find(id); it != commands_.end()) {
        it->second(tag);
        return;
    }
    // A command of the child windows: the one in front does it, when it has
    // work for it (its item is disabled otherwise, but a key may still come
    // before the item follows a change).
    if (const WindowCommands* front = FrontWindowCommands()) front->Run(id, tag);
    UpdateWindowCommands();
}

// Null while TextEditForm is null, that is before InitMdiChilds makes the Code window and after
// the destructor clears the pointer. Callers must test the result.
const WindowCommands* TMainForm::FrontWindowCommands() const {
    return TextEditForm ? &WindowServed(FrontWindow()) : nullptr;
}

// The order matters: a submenu is enabled when at least one of its items is visible and enabled,
// so the items get their state first. With no front window every routed item goes grey. The test
// on TabSet1 covers calls made before BuildBottomPanels.
void TMainForm::UpdateWindowCommands() {
    if (!TabSet1) return;
    const WindowCommands* front = FrontWindowCommands();
    const auto enabled = [front](CommandId id) { return front && front->Enabled(id); };
    for (const auto& [item, id] : routedItems_) item->setEnabled(enabled(id));
    for (const auto& [button, id] : routedButtons_) button->setEnabled(enabled(id));
    for (QMenu* menu : routedSubmenus_) {
        // Held in a local so that begin and end belong to the same list; two calls of actions()
        // would give iterators into two different temporaries.
        const QList<QAction*> items = menu->actions();
        menu->menuAction()->setEnabled(std::any_of(items.begin(), items.end(), [](const QAction* a) {
            return !a->isSeparator() && a->isVisible() && a->isEnabled();
        }));
    }
}

// The search dialog is the main window's; the windows with something to
// search serve its commands: the Code window all of them, the Ladder window
// Find alone (its layout finds operands; a diagram has no text to replace
// and no last text to find again).
void TMainForm::ServeSearchCommands() {
    using C = CommandId;
    WindowCommands& code = TextEditForm->Served();
    // Asked anew at each call, so the answer follows pages being opened and closed. The lambdas
    // below take their own copy of it, since they outlive this method.
    const auto pageOpen = [this] { return TextEditForm->GetActiveEditor() != nullptr; };
    code.Serve(C::Find, pageOpen, [this](int) { SearchAndReplaceForm->FindFirst(); });
    code.Serve(C::Replace, pageOpen, [this](int) { SearchAndReplaceForm->ReplaceFound(); });
    // Without a page Find Again still answers the wrap question it put up.
    code.Serve(C::FindAgain, [this, pageOpen] { return pageOpen() || SearchAndReplaceForm->Steps.questionPending; },
               [this](int) { SearchAndReplaceForm->FindNext(); });
    ladder_->Served().Serve(C::Find, [this] { return ladder_->HasActiveEditor(); },
                            [this](int) { SearchAndReplaceForm->FindFirst(); });
}

void TMainForm::ListenToWindowCommands() {
    ServeSearchCommands();
    const auto update = [this] { UpdateWindowCommands(); };
    TextEditForm->Served().SetChangedListener(update);
    ladder_->Served().SetChangedListener(update);
    screen_->Served().SetChangedListener(update);
    // The listeners report changes the windows announce; asking again just before a menu opens
    // also catches a change that nobody announced.
    for (MenuId menu : {MenuId::File, MenuId::Edit, MenuId::Search, MenuId::Tools})
        connect(Menu(menu), &QMenu::aboutToShow, this, &TMainForm::UpdateWindowCommands);
    UpdateWindowCommands();
}

}  // namespace qelmo
