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

void TMainForm::BindCommands() {
    using C = CommandId;
    struct Plain {
        CommandId id;
        void (TMainForm::*run)();
    };
    static const Plain kPlain[] = {
        {C::New, &TMainForm::NewButtonClick},
        {C::Open, &TMainForm::SpeedButton2Click},
        {C::OpenRecents, &TMainForm::SpeedButton3Click},
        {C::OpenProject, &TMainForm::OpenProject1Click},
        {C::SaveAll, &TMainForm::SaveAllButtonClick},
        {C::Save, &TMainForm::Save1Click},
        {C::SaveAs, &TMainForm::SaveAs1Click},
        {C::SaveProject, &TMainForm::SaveProject1Click},
        {C::SaveProjectAs, &TMainForm::SaveProjectAs1Click},
        {C::PrintSetup, &TMainForm::PrintSetup1Click},
        {C::PageSetup, &TMainForm::PageSetup1Click},
        {C::Close, &TMainForm::Close1Click},
        {C::CloseAll, &TMainForm::CloseAll1Click},
        {C::Exit, &TMainForm::Exit1Click},
        {C::ProjectManager, &TMainForm::SBPropOnOffClick},
        {C::Toolbar, &TMainForm::SBToolOnOffClick},
        {C::HideToolbar, &TMainForm::Toolbar5Click},
        {C::CompilerOutput, &TMainForm::SBOutputOnOffClick},
        {C::TabBar, &TMainForm::TabBar1Click},
        {C::StatusBar, &TMainForm::StatusBar1Click},
        {C::CodeSidebar, &TMainForm::CodeWindowSidebar1Click},
        {C::LargeButtons, &TMainForm::LargeIcons1Click},
        {C::SmallButtons, &TMainForm::SmallIcons1Click},
        {C::EditGroup, &TMainForm::EditOptions1Click},
        {C::ShowScreenWindow, &TMainForm::Form1Click},
        {C::ShowCodeWindow, &TMainForm::Editor1Click},
        {C::ShowLadderWindow, &TMainForm::Ladder1Click},
        {C::OutputWindow, &TMainForm::ToggleOutputPanel},
        {C::Tile, &TMainForm::Tile1Click},
        {C::Cascade, &TMainForm::Cascade1Click},
        {C::SwitchWindow, &TMainForm::Switch1Click},
        {C::DockLeft, &TMainForm::Left1Click},
        {C::DockRight, &TMainForm::Right1Click},
        {C::AlignProjectManager, &TMainForm::tbProjectAlignClick},
        {C::ErrorWarningView, &TMainForm::ErrorWarningView1Click},
        {C::RawOutputView, &TMainForm::RawOutputView1Click},
        {C::SwitchOutputView, &TMainForm::SpeedButton19Click},
        {C::Run, &TMainForm::RunButtonClick},
        {C::Parameters, &TMainForm::Parameters1Click},
        {C::ProjectInfo, &TMainForm::ProjectInfo1Click},
        {C::Compile, &TMainForm::Compile1Click},
        {C::Rebuild, &TMainForm::Rebuild1Click},
        {C::RebuildAll, &TMainForm::RefreshSML},
        {C::NewSourceFile, &TMainForm::tbProjectNewClick},
        {C::AddSourceFile, &TMainForm::tbProjectAddClick},
        {C::RemoveFile, &TMainForm::tbProjectDelClick},
        {C::NewDocumentation, &TMainForm::NewDocumentation1Click},
        {C::AddDocumentation, &TMainForm::AddDocumentation1Click},
        {C::NewLadderFile, &TMainForm::NewLadderFileClick},
        {C::NewLadderSubroutine, &TMainForm::NewLadderSBRFileClick},
        {C::NewScreenFile, &TMainForm::NewScreenFile1Click},
        {C::OpenProjectFile, &TMainForm::OpenFile1Click},
        {C::OpenExternal, &TMainForm::OpenExternal1Click},
        {C::ViewInWebBrowser, &TMainForm::ViewinWebBrowser1Click},
        {C::ProjectFileInfo, &TMainForm::FileInfo1Click},
        {C::RefreshProjectTree, &TMainForm::RefreshProjectTree},
        {C::ProjectOptions, &TMainForm::ProjectOptionsClick},
        {C::Options, &TMainForm::Options1Click},
        {C::BasicHTMLPage, &TMainForm::BasicHTMLPage1Click},
        {C::Download, &TMainForm::QelmomClick},
        {C::WatchList, &TMainForm::MonitorStartClick},
        {C::Help, &TMainForm::Help2Click},
        {C::About, &TMainForm::About1Click},
        {C::DebugForm, &TMainForm::but_debugClick},
    };
    // The numbered commands: the item's tag says which one.
    struct Numbered {
        CommandId id;
        void (TMainForm::*run)(int);
    };
    static const Numbered kNumbered[] = {
        {C::ReopenProject, &TMainForm::reopenproj1Click},
        {C::ReopenFile, &TMainForm::reopenfile1Click},
        {C::SyntaxHighlighting, &TMainForm::LanguageMenuClick},
        {C::Tool, &TMainForm::Tool11Click},
        {C::NewFileOfKind, &TMainForm::NewFileKindClick},
        {C::AddFileOfKind, &TMainForm::AddFileKindClick},
    };
    for (const Plain& p : kPlain) commands_[p.id] = [this, run = p.run](int) { (this->*run)(); };
    for (const Numbered& n : kNumbered) commands_[n.id] = [this, run = n.run](int tag) { (this->*run)(tag); };
    commands_[C::Make] = [this](int) { Make(); };
}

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

const WindowCommands* TMainForm::FrontWindowCommands() const {
    switch (FrontWindow()) {
        case Window::Ladder: return &ladder_->Served();
        case Window::Screen: return &screen_->Served();
        case Window::Code:
        case Window::None: break;
    }
    return TextEditForm ? &TextEditForm->Served() : nullptr;
}

void TMainForm::UpdateWindowCommands() {
    if (!TabSet1) return;
    const WindowCommands* front = FrontWindowCommands();
    const auto enabled = [front](CommandId id) { return front && front->Enabled(id); };
    for (const auto& [item, id] : routedItems_) item->setEnabled(enabled(id));
    for (const auto& [button, id] : routedButtons_) button->setEnabled(enabled(id));
    for (QMenu* menu : routedSubmenus_) {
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
    const auto pageOpen = [this] { return TextEditForm->GetActiveEditor() != nullptr; };
    code.Serve(C::Find, pageOpen, [this](int) { SearchAndReplaceForm->Find1Click(); });
    code.Serve(C::Replace, pageOpen, [this](int) { SearchAndReplaceForm->Replace1Click(); });
    // Without a page Find Again still answers the wrap question it put up.
    code.Serve(C::FindAgain, [this, pageOpen] { return pageOpen() || SearchAndReplaceForm->Steps.questionPending; },
               [this](int) { SearchAndReplaceForm->FindAgain1Click(); });
    ladder_->Served().Serve(C::Find, [this] { return ladder_->HasActiveEditor(); },
                            [this](int) { SearchAndReplaceForm->Find1Click(); });
}

void TMainForm::ListenToWindowCommands() {
    ServeSearchCommands();
    const auto update = [this] { UpdateWindowCommands(); };
    TextEditForm->Served().SetChangedListener(update);
    ladder_->Served().SetChangedListener(update);
    screen_->Served().SetChangedListener(update);
    for (MenuId menu : {MenuId::File, MenuId::Edit, MenuId::Search, MenuId::Tools})
        connect(Menu(menu), &QMenu::aboutToShow, this, &TMainForm::UpdateWindowCommands);
    UpdateWindowCommands();
}

}  // namespace qelmo
