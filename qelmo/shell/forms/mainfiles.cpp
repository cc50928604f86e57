// TMainForm: the file commands, the recent lists, the project file, the
// about box and the developer form.
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTreeWidget>

#include "platform/path.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "platform/qt/qtext.h"
#include "qelmo/build/compilersetup.h"
#include "qelmo/editor/forms/texteditform.h"
#include "qelmo/project/defines.h"
#include "qelmo/project/projecttree.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/shell/forms/desktopopen.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/mainhosts.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/forms/smallforms.h"
#include "qelmo/shell/version.h"

namespace qelmo {
// ---- File commands ------------------------------------------------------------------------

void TMainForm::OpenFromDialog() { files_->Open(); }
void TMainForm::SaveFrontDocument() { files_->Save(); }
void TMainForm::SaveFrontDocumentAs() { files_->SaveAs(); }
void TMainForm::SaveProjectAs() { files_->SaveProjectAs(); }
void TMainForm::SaveAllDocuments() { files_->SaveAllButtonClick(); }
void TMainForm::CloseFrontDocument() { files_->Close(); }
void TMainForm::CloseAllDocuments() { files_->CloseAll(); }
void TMainForm::ExitProgram() {
    files_->Exit();
    if (terminated_) close();
}

void TMainForm::OpenProjectFromDialog() {
    std::vector<std::string> chosen;
    if (!dialogs_->OpenFilesDialog("Open Project", "Qelmo Project (*.qpj)|*.qpj", 1, false, DialogFolder(), chosen))
        return;
    if (files_->CloseProject()) OpenProject(chosen.front());
    RefreshProjectTree();
}

void TMainForm::SaveCurrentProject() {
    if (!Project->FileName.empty()) {
        SaveProjectIfNamed();
        return;
    }
    std::string name = files_->NewProjectDialogName();
    if (!dialogs_->SaveProjectDialog(name)) return;
    if (SaveProject(name)) {
        files_->Project().SetModified(false);
        documents_->NoteFile(files_->Project());
    }
    AddRecentProject(name);
    RefreshProjectTree();
    documents_->Changed();
}

void TMainForm::ReopenProject(int tag) {
    files_->ReopenProject(tag >= 0 && tag < kRecentCount ? settings_.ReopenProject[size_t(tag)] : std::string());
}

void TMainForm::ReopenFile(int tag) {
    files_->ReopenFile(tag >= 0 && tag < kRecentCount ? settings_.ReopenFile[size_t(tag)] : std::string());
}

bool TMainForm::OpenProject(const std::string& fileName) {
    // Copies a signal left are put in place before the project reads its files.
    const RecoveredSet recovered = OfferRecoveryCopies(fileName);
    const TabBatch batch(*codeOps_);
    if (!qelmo::OpenProject(*Project, state_, *workspace_, fileName)) return false;
    files_->ProjectOpened();
    OpenRecoveredFiles(recovered);
    return true;
}

bool TMainForm::SaveProject(const std::string& fileName) {
    return qelmo::SaveProject(*Project, state_, *workspace_, fileName);
}

bool TMainForm::ReloadProject() { return qelmo::ReloadProject(*Project, state_, *workspace_); }

std::string TMainForm::ProjectFileText() {
    return platform::text::joinLinesCrLf(ProjectFileLines(*Project, state_, *workspace_));
}

void TMainForm::ResetMonitorView() {
    SetPageTabVisible(TabSheet1, true);
    SetPageTabVisible(TabSheet2, true);
    SetPageTabVisible(TabSheet3, true);
    SetPageTabVisible(TabSheet4, false);
    WatchList.clear();
    if (monitor_) monitor_->CloseProject();
}

int TMainForm::ShowSaveWindow(const SaveWindowContent& content) {
    SaveWindow->Fill(content);
    return Dialogs().ExecDialog(*SaveWindow);
}

void TMainForm::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

// Through the registry: the project file may also be open as text in a Code
// tab, whose text the project reads again once written, and whose changes
// are not written over unasked.
bool TMainForm::SaveProjectIfNamed() { return files_->WriteProject(); }

bool TMainForm::FindProjectFile(const std::string& name) const {
    for (int i = 0; i < Project->EntryCount(); ++i)
        if (platform::path::sameFile(Project->GetFileName(i), name)) return true;
    return false;
}

bool TMainForm::FindProjectSourceFile(const std::string& name) const {
    for (int i = 0; i < Project->EntryCount(); ++i) {
        char category = Project->GetFileCategory(i);
        if (category != 'X' && category != 'D' && platform::path::sameFile(Project->GetFileName(i), name)) return true;
    }
    return false;
}

void TMainForm::ResetProjectDefaults() {
    TempFolder = RunTempFolder();
    ConfigFolder = platform::path::join(programDir_, "config") + "/";
    state_.DefaultOutput = Project->ResetProjectDefaults(TempFolder);
    SelectCompiler();
    RefreshProjectTree();
}

// The temporary folder: a folder of this run inside the per-user one (or
// the program's own "temp"), so that everything the run leaves there goes
// with it at exit while another running Qelmo keeps its own.
std::string TMainForm::RunTempFolder() {
    if (!runTemp_.folder.empty() && platform::path::isDirectory(runTemp_.folder)) return runTemp_.folder;
    const std::string own = platform::path::join(programDir_, "temp") + "/";
    std::string base = build_->ChooseTempFolder();
    if (base.empty()) base = own;
    std::string error;
    const std::optional<std::string> run = platform::path::makeRunFolder(base, error);
    runTemp_.folder = run ? platform::path::withSeparator(*run) : base;
    runTemp_.owned = run.has_value();
    // A run ended by a termination signal takes it along as at exit (the
    // program's handler; the folders of runs killed outright are swept by
    // the next run that makes one).
    if (run) platform::tempfile::registerFolderForRemoval(*run);
    runTemp_.base = base != own ? base : std::string();
    state_.TempFolders = {runTemp_.folder, base};
    return runTemp_.folder;
}

void TMainForm::RemoveRunTempFolder() {
    if (!runTemp_.owned) return;
    std::string error;
    // The per-user folder goes too when no other run uses it.
    platform::path::removeRunFolder(runTemp_.folder, error, runTemp_.base);
    platform::tempfile::forgetFolder(runTemp_.folder);
    runTemp_ = {};
}

// ---- Recent lists ----------------------------------------------------------------------------

void TMainForm::ApplyRecentMenu(const RecentMenu& menu, MenuId fileMenu, CommandId reopen) {
    for (int n = 0; n < kRecentCount; ++n) {
        for (auto [list, item] :
             {std::pair{fileMenu, &menu.file[size_t(n)]}, std::pair{MenuId::RecentsPopup, &menu.popup[size_t(n)]}}) {
            QAction* a = NumberedItem(list, reopen, n);
            if (!a) continue;
            // The items name files; what they open is the list's own entry.
            a->setText(platform::displayText(item->caption));
            a->setVisible(item->visible);
            a->setEnabled(item->enabled);
            a->setStatusTip(platform::displayText(item->hint));
            a->setToolTip(platform::displayText(item->hint));
        }
    }
}

void TMainForm::RefreshRecentProjectsMenu() {
    recentProjectsMenu_ = DesignedRecentMenu();
    FillRecentMenuAtStart(recentProjectsMenu_, settings_.ReopenProject);
    SetRecentHints(recentProjectsMenu_, settings_.ReopenProject);
    ApplyRecentMenu(recentProjectsMenu_, MenuId::RecentProjects, CommandId::ReopenProject);
}

void TMainForm::RefreshRecentFilesMenu() {
    recentFilesMenu_ = DesignedRecentMenu();
    FillRecentMenuAtStart(recentFilesMenu_, settings_.ReopenFile);
    SetRecentHints(recentFilesMenu_, settings_.ReopenFile);
    ApplyRecentMenu(recentFilesMenu_, MenuId::RecentFiles, CommandId::ReopenFile);
}

void TMainForm::RefreshRecentHints(bool store) {
    SetRecentHints(recentProjectsMenu_, settings_.ReopenProject);
    SetRecentHints(recentFilesMenu_, settings_.ReopenFile);
    ApplyRecentMenu(recentProjectsMenu_, MenuId::RecentProjects, CommandId::ReopenProject);
    ApplyRecentMenu(recentFilesMenu_, MenuId::RecentFiles, CommandId::ReopenFile);
    if (store) SaveSettings();
}

void TMainForm::AddRecentProject(const std::string& path) {
    if (!AddRecent(settings_.ReopenProject, path)) return;
    FillRecentMenuAfterAdd(recentProjectsMenu_, settings_.ReopenProject);
    RefreshRecentHints(true);
}

void TMainForm::AddRecentFile(const std::string& path) {
    if (!AddRecent(settings_.ReopenFile, path)) return;
    FillRecentMenuAfterAdd(recentFilesMenu_, settings_.ReopenFile);
    RefreshRecentHints(true);
}

// ---- About box and developer form ---------------------------------------------------------------------

void TMainForm::ShowAbout() {
    TAboutForm about(
        *messages_, programDir_, {settings_.AboutTexts.begin(), settings_.AboutTexts.end()},
        [this](const std::string& link) { Desktop().Open(link, "About"); }, this);
    QStringList lines = about.Memo1->toPlainText().split('\n');
    if (lines.size() > 1) lines[1] += kVersionRelease;
    about.Memo1->setPlainText(lines.join('\n'));
    dialogs_->ExecDialog(about);
}

void TMainForm::ShowDebugForm() {
    TdebugForm debug([this] { return TextEditForm ? TextEditForm->GetActiveEditor() : nullptr; }, this);
    dialogs_->ExecDialog(debug);
}

}  // namespace qelmo
