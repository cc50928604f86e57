#include "qelmo/shell/filecommands.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/documentfile.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

std::string NamePart(const std::string& fileName) { return platform::path::fileName(fileName); }

// Copies a file over a possible file of the target name, as a document is
// written (a failed copy leaves no half-written target); false with the reason.
bool CopyFileReplacing(const std::string& from, const std::string& to, std::string& reason) {
    std::string bytes;
    if (!platform::text::readFile(platform::path::toNative(from), bytes, reason)) return false;
    return WriteDocumentFile(to, bytes, reason);
}

}  // namespace

FileCommands::FileCommands(VeskProject& project, ProjectFileState& state, const NewProjectInfo& wizard,
                           DocumentRegistry& documents, const ChildWindows& windows, FileCommandsHost& host)
    : project_(project), state_(state), wizard_(wizard), documents_(documents), windows_(windows), host_(host),
      projectDocument_(*this) {}

std::vector<Document*> FileCommands::WindowDocuments(Window w) const {
    std::vector<Document*> documents;
    ChildWindowOps& window = W(w);
    for (int i = 0; i < window.TabCount(); ++i) {
        Document* d = window.TabDocument(i);
        if (d && std::find(documents.begin(), documents.end(), d) == documents.end()) documents.push_back(d);
    }
    return documents;
}

Document* FileCommands::FrontDocument() const {
    const Window front = host_.FrontWindow();
    if (front == Window::None) return nullptr;
    ChildWindowOps& w = W(front);
    return w.ActiveTab() >= 0 ? w.TabDocument(w.ActiveTab()) : nullptr;
}

// ---- The project's document -----------------------------------------------------

std::string ProjectDocument::FileName() const {
    return files_.NeverSaved() ? files_.NewProjectFile() : files_.project_.FileName;
}

std::string ProjectDocument::Caption() const { return NamePart(FileName()); }

bool ProjectDocument::IsModified() const { return modified_ || (files_.project_.ProjectOpen && files_.NeverSaved()); }

WriteResult ProjectDocument::Write(const std::string& fileName) {
    const bool neverSaved = files_.NeverSaved();
    // The registry has compared the file with what the project last read or
    // wrote, and asked when another program changed it: the project is
    // written over the file as it is now, without a second question.
    std::string onDisk, error;
    if (files_.state_.KnownFile == fileName && platform::text::readFile(fileName, onDisk, error))
        files_.state_.KnownBytes = onDisk;
    if (!files_.host_.SaveProject(fileName)) return WriteResult::Failed();
    if (neverSaved) files_.host_.AddRecentProject(fileName);
    files_.host_.RefreshProjectTree();
    return WriteResult::Done();
}

bool ProjectDocument::CopyText(std::string& bytes) {
    return !files_.NeverSaved() && files_.host_.ProjectFileText(bytes);
}

bool ProjectDocument::Reload() {
    modified_ = false;
    return files_.host_.ReloadProject();
}

void FileCommands::ProjectOpened() {
    projectDocument_.SetModified(false);
    documents_.Register(projectDocument_);
    documents_.NoteFile(projectDocument_);
}

void FileCommands::ProjectChanged() {
    if (!project_.ProjectOpen) return;
    documents_.Register(projectDocument_);
    projectDocument_.SetModified(true);
    documents_.Changed();
}

std::string FileCommands::NewProjectFile() const {
    // The wizard's folder; a project made without one stays beside its output.
    const std::string folder =
        wizard_.ProjectFolder.empty() ? platform::path::directory(project_.OutputName) : wizard_.ProjectFolder;
    return platform::path::join(folder, platform::path::baseName(platform::path::fileName(project_.OutputName)) + ".qpj");
}

std::string ProjectDialogFolder(const VeskProject& project, const std::string& currentFolder) {
    return project.FileName.empty() ? currentFolder : platform::path::directory(project.FileName);
}

std::string FileCommands::SaveDialogName(const std::string& file, const std::string& caption) const {
    if (!file.empty() && !IsNewFile(file)) return file;
    const std::string name = file.empty() ? caption : NamePart(file);
    const std::string folder = ProjectDialogFolder(project_, host_.GetCurrentFolder());
    return folder.empty() ? name : platform::path::join(folder, name);
}

std::string FileCommands::NewProjectDialogName() const {
    return project_.ProjectOpen ? NewProjectFile() : SaveDialogName({}, NamePart(NewProjectFile()));
}

bool FileCommands::WriteProject(bool namedOnly) {
    if (!project_.ProjectOpen) return true;
    if (namedOnly && NeverSaved()) return true;
    documents_.Register(projectDocument_);
    // A save of the project writes it, whatever it holds.
    projectDocument_.SetModified(true);
    return documents_.Save(projectDocument_, false) == kAnswerYes;
}

// ---- Open -------------------------------------------------------------------

void FileCommands::Open() {
    if (openFilterIndex_ == 1 && !project_.FileName.empty()) openFilterIndex_ = 2;
    else if (openFilterIndex_ != 1 && project_.FileName.empty()) openFilterIndex_ = 1;
    std::vector<std::string> files;
    if (!host_.OpenFilesDialog(openFilterIndex_, files)) return;
    for (const std::string& f : files) {
        if (!EqualNoCase(platform::path::extension(f), ".qpj")) continue;
        host_.HideSaveButtons(true);
        if (CloseProject()) host_.OpenProject(f);
        host_.RefreshProjectTree();
        return;
    }
    host_.HideSaveButtons(false);
    for (const std::string& f : files) {
        OpenByKind(f);
        host_.AddRecentFile(f);
    }
}

void FileCommands::OpenByKind(const std::string& fileName) {
    const ProjectFileKind& kind = FileKindOfName(fileName);
    Window window = kind.window == Window::None ? Window::Code : kind.window;
    // The window of a set holds one set: a file of another opens as text.
    if (kind.Has(kKindOneSet) && !SetWindowTakes(window, fileName)) window = Window::Code;
    W(window).OpenFile(fileName);
}

bool FileCommands::SetWindowTakes(Window window, const std::string& fileName) const {
    const ChildWindowOps& w = W(window);
    const std::string full = platform::path::absolute(fileName);
    for (int i = 0; i < w.TabCount(); ++i)
        if (platform::path::sameFile(w.GetFileName(i), full)) return true;
    // The window holds one set: the project's, or, without a project, the
    // first one opened.
    if (w.TabCount() > 0) return false;
    if (!project_.ProjectOpen) return true;
    const int entry = project_.FindFile(full);
    return entry >= 0 && project_.KindAt(entry).Has(kKindOneSet);
}

// ---- Save, Save As, Save Project As -----------------------------------------

void FileCommands::Save() {
    const Window front = host_.FrontWindow();
    if (front != Window::None) {
        ChildWindowOps& w = W(front);
        if (Document* d = w.WritesFiles() ? FrontDocument() : nullptr) documents_.Save(*d, false);
        return;
    }
    if (!NeverSaved()) return;
    std::string name = NewProjectDialogName();
    if (!host_.SaveProjectDialog(name)) return;
    if (host_.SaveProject(name)) {
        projectDocument_.SetModified(false);
        documents_.NoteFile(projectDocument_);
    }
    host_.AddRecentProject(name);
    host_.RefreshProjectTree();
    documents_.Changed();
}

void FileCommands::SaveProjectAs() {
    std::string name = NeverSaved() ? NewProjectDialogName() : project_.FileName;
    if (!host_.SaveProjectDialog(name)) return;
    project_.FileName = name;
    // An open project is written through the registry (its text may be open
    // in a Code tab); without one the empty project is written as it is.
    if (project_.ProjectOpen) WriteProject(false);
    else if (host_.SaveProject(name)) documents_.NoteFile(projectDocument_);
    host_.RefreshProjectTree();
}

void FileCommands::SaveAs() {
    const Window which = host_.FrontWindow();
    if (which == Window::None) return;
    ChildWindowOps& w = W(which);
    Document* document = w.WritesFiles() ? FrontDocument() : nullptr;
    if (!document) return;
    // A later screen of a set has no file of its own: Save As names the
    // screen in front, and the set is written into its file as before.
    const int front = w.ActiveTab();
    const bool laterScreen = RowOfWindow(which).holdsOneSet && front > 0;
    const std::string old = laterScreen ? w.GetFileName(front) : document->FileName();
    std::string chosen = SaveDialogName(old, document->Caption());
    if (!host_.SaveFileDialog(chosen)) return;
    if (laterScreen) {
        NameLaterScreen(w, *document, front, chosen);
        return;
    }

    // Another tab of the window that already shows the chosen file. Its
    // unsaved changes would be written over the file at its next save (Save
    // All, a build): the user chooses here, before anything is written.
    Document* other = nullptr;
    if (!RowOfWindow(which).holdsOneSet)
        for (Document* d : WindowDocuments(which))
            if (d != document && platform::path::sameFile(d->FileName(), chosen)) other = d;
    const bool otherChanged = other && other->IsModified();
    if (otherChanged && host_.Messages().MessageBox(NamePart(chosen) + kOpenWithChanges, "Save As",
                                                    DialogButtons::YesNo, DialogIcon::Warning) != kAnswerYes)
        return;
    // Its changes go, as the user chose: the file gets this document.
    if (otherChanged) other->SetModified(false);

    // A write that failed has said why, and the document keeps its old name
    // (the other tab keeps its changes).
    if (documents_.SaveAs(*document, chosen) != kAnswerYes) {
        if (otherChanged) other->SetModified(true);
        return;
    }
    oldNames_[std::size_t(TabOfWindow(which))] = old;
    const int entry = old.empty() ? -1 : project_.FindFile(old);
    if (entry >= 0) {
        // The project names the file where it was saved, from now on: a new
        // file is no longer one to be copied into the project folder.
        const char fileState = project_.GetFileState(entry);
        project_.RenameFile(entry, chosen);
        const int renamed = project_.FindFile(chosen);
        if (project_.InRange(renamed) && (fileState == '2' || fileState == '3'))
            project_.SetFileState(renamed, fileState == '2' ? '0' : '1');
        WriteProject();
        host_.RefreshProjectTree();
        w.FileRenamed(old, chosen);
    }
    host_.AddRecentFile(chosen);
    if (other) {
        // The other tab shows what was just written, then takes the place of
        // the renamed one.
        if (!other->Reload()) other->SetModified(false);
        document->Discard();
        w.OpenFile(chosen);
    }
}

void FileCommands::NameLaterScreen(ChildWindowOps& w, Document& set, int tab, const std::string& chosen) {
    const std::string old = w.GetFileName(tab);
    if (old == chosen) {
        documents_.Save(set, false);
        return;
    }
    for (int i = 0; i < w.TabCount(); ++i) {
        if (i == tab || !EqualNoCase(w.GetFileName(i), chosen)) continue;
        host_.Messages().MessageBox(NamePart(chosen) + kScreenNameTaken, "Save As", DialogButtons::Ok,
                                    DialogIcon::Warning);
        return;
    }
    w.FileMoved(old, chosen);
    set.SetModified(true);
    if (documents_.Save(set, false) != kAnswerYes) {
        // Not written (said why): the screen keeps its old name.
        w.FileMoved(chosen, old);
        documents_.Changed();
        return;
    }
    if (const int entry = project_.FindFile(old); entry >= 0) {
        project_.RenameFile(entry, chosen);
        WriteProject();
        host_.RefreshProjectTree();
    }
}

// ---- Save All -----------------------------------------------------------------

void FileCommands::SaveAllButtonClick() { SaveAllFiles(host_.FrontWindow()); }

void FileCommands::SaveAllFiles(Window show) {
    do {
        // One pass of the registry over the Ladder tabs, the Code tabs, then
        // the screen set, until one is not written (its save said why; the
        // rest keep their changes). A document with nothing to save is
        // passed over; a file that was to be copied into the project folder
        // had something to save.
        std::vector<Document*> documents;
        for (Window which : kSaveAllOrder) {
            if (!W(which).WritesFiles()) continue;
            for (Document* d : WindowDocuments(which)) documents.push_back(d);
        }
        const DocumentRegistry::SaveAllResult result = documents_.SaveAll(documents);
        // Diagrams with nothing to save are saved as far as the user is concerned.
        const bool reports =
            std::any_of(std::begin(kChildWindowRows), std::end(kChildWindowRows), [&](const ChildWindowRow& row) {
                return row.reportsSaveAll && W(row.window).WritesFiles() && W(row.window).TabCount() > 0;
            });
        if (reports && result.Done()) host_.SetStatusText(2, " Saved.");
        // A document not written (its box said why) is a modified file not
        // saved: the project file is not written and nothing is reported saved.
        bool done = result.Done();
        if (done && project_.ProjectOpen) done = WriteProject(false);
        if (show != Window::None) host_.SelectWindow(show);
        // The first Save All of a run saves once more; not after a save that
        // failed, which would only fail and say so again.
        const bool again = firstSaveAll_ && done;
        firstSaveAll_ = false;
        if (!again) break;
    } while (true);
}

// ---- Close, Close All -----------------------------------------------------------

void FileCommands::Close() {
    if (Document* d = FrontDocument()) documents_.Leave({d}, Leaving::One);
}

void FileCommands::CloseAll() {
    if (!CloseProject()) return;
    if (!state_.NewFileNames.empty()) {
        state_.NewFileNames.clear();
        state_.InvisibleFiles.clear();
        state_.InvisibleOfEntries.clear();
    }
}

// ---- Copy into the project folder -----------------------------------------------

bool FileCommands::IsFileToCopyIntoProject(const std::string& fileName) const {
    int i = project_.FindFile(fileName);
    if (!project_.InRange(i)) return false;
    char s = project_.GetFileState(i);
    return s == '2' || s == '3';
}

int FileCommands::CopyFileIntoProjectFolder(const std::string& fileName) { return IntoProjectFolder(fileName, true); }

int FileCommands::MoveNameIntoProjectFolder(const std::string& fileName) { return IntoProjectFolder(fileName, false); }

int FileCommands::IntoProjectFolder(const std::string& fileName, bool copy) {
    int index = project_.FindFile(fileName);
    if (!project_.InRange(index)) return kAnswerNo;
    char state = project_.GetFileState(index);
    std::string target = platform::path::join(host_.GetCurrentFolder(), NamePart(fileName));
    std::string reason;
    if (copy && !CopyFileReplacing(fileName, target, reason)) {
        host_.Messages().Show(WithReason("Could not save file.", reason), "Error", DialogIcon::Error);
        host_.RefreshProjectTree();
        return kAnswerNo;
    }
    project_.RenameFile(index, target);
    // The rename may have merged the entry into one that names the target.
    int renamed = project_.FindFile(target);
    if (project_.InRange(renamed)) project_.SetFileState(renamed, state == '2' ? '0' : '1');
    // The documents of the file are the copy's now, and so is what else the windows show of it.
    for (Document* d : std::vector<Document*>(documents_.Documents()))
        if (d->Holder() != Window::None && platform::path::sameFile(d->FileName(), fileName)) d->SetFileName(target);
    for (Window which : kChildWindows) W(which).FileMoved(fileName, target);
    // The project names the file in its folder now, also when the user
    // declines to save anything else later.
    WriteProject();
    host_.RefreshProjectTree();
    documents_.Changed();
    return kAnswerYes;
}

bool FileCommands::IsNewFile(const std::string& fileName) const {
    if (fileName.empty()) return false;
    if (InTempFolder(state_, fileName)) return true;
    return project_.ProjectOpen && NeverSaved() && platform::path::sameFile(fileName, NewProjectFile());
}

int FileCommands::AskToSaveList(const std::vector<ClosingFile>& files) {
    SaveWindowContent c;
    for (const ClosingFile& f : files) {
        c.files.push_back(f.repaired ? f.caption + kRepairedAtLoad : f.caption);
        if (f.repaired) c.saveIsDefault = false;
    }
    if (project_.ProjectOpen && NeverSaved()) {
        c.caption = "Do you want to save this project?";
        c.projectLine = "Files on " + wizard_.ProjectName;
    } else if (project_.ProjectOpen) {
        c.caption = "Save changes to these files?";
        c.projectLine = "Files on " + project_.FileName;
    } else {
        c.caption = "Save changes to these files?";
        c.projectLine = "Files ";
    }
    return host_.ShowSaveWindow(c);
}

// ---- Closing a project ------------------------------------------------------------

void FileCommands::KeepWorkspace() {
    if (!project_.ProjectOpen || NeverSaved()) return;
    // With anything to save the close asks, and the answer decides what is
    // written (No writes nothing, the project file included).
    for (Document* d : documents_.Documents())
        if (documents_.HasSomethingToSave(*d)) return;
    const std::string file = project_.FileName;
    if (state_.KnownFile != file || documents_.ChangedOnDisk(projectDocument_) ||
        LockedForWriting(file) ||
        // The new file is written beside the old one and renamed over it.
        ::access(platform::path::toNative(platform::path::directory(file)).c_str(), W_OK) != 0)
        return;
    std::string text;
    if (!host_.ProjectFileText(text) || text.empty() || text == state_.KnownBytes) return;
    WriteProject();
}

bool FileCommands::CloseEverything(bool forExit) {
    const bool wasOpen = project_.ProjectOpen;
    const bool neverSaved = wasOpen && NeverSaved();
    KeepWorkspace();
    bool left = false;
    {
        const TabBatch batch(W(Window::Code));
        left = documents_.Leave(documents_.Documents(), Leaving::All);
    }
    if (!left) {
        host_.RefreshProjectTree();
        // A Cancel keeps the project open: the window goes on showing it.
        if (project_.ProjectOpen) host_.ShowProjectControls();
        else host_.ShowNoProjectControls();
        return false;
    }
    // A project that is still unsaved now was answered No: what the wizard
    // made for it goes (a file the user saved there stays, and its folder).
    if (neverSaved && NeverSaved() && !wizard_.ProjectFolder.empty()) RemoveWizardFolder(wizard_.ProjectFolder);
    documents_.Unregister(projectDocument_);
    projectDocument_.SetModified(false);
    if (!forExit) project_.ClearDefines();
    project_.Clear();
    project_.OutputName = state_.DefaultOutput;
    project_.ProjectOpen = false;
    state_.ClosedFileInfos.clear();
    // Nothing of the project closed reaches the next one's file.
    state_.NewFileNames.clear();
    state_.InvisibleFiles.clear();
    state_.InvisibleOfEntries.clear();
    state_.KeptLines.clear();
    state_.RelativeNamed.clear();
    host_.SetCaption("Qelmo");
    project_.SetTargetFileName("");
    host_.RefreshProjectTree();
    host_.ShowNoProjectControls();
    return true;
}

bool FileCommands::CloseProject() {
    host_.ResetMonitorView();
    return CloseEverything(false);
}

// ---- The close query and Exit ---------------------------------------------------

bool FileCommands::FormCloseQuery() {
    if (!CloseEverything(true)) return false;
    host_.StoreProjManOn();
    return true;
}

void FileCommands::Exit() {
    if (CloseEverything(true)) host_.Terminate();
}

// ---- Recent entries ------------------------------------------------------------

void FileCommands::ReopenProject(const std::string& path) {
    host_.HideSaveButtons(true);
    if (path.empty()) return;
    if (CloseProject()) host_.OpenProject(path);
    host_.RefreshProjectTree();
}

void FileCommands::ReopenFile(const std::string& path) {
    if (host_.CompileButtonVisible()) host_.HideSaveButtons(false);
    if (path.empty()) return;
    // The windows open a missing file silently; chosen from the list, it says so.
    if (!platform::path::isRegularFile(path))
        host_.Messages().Show("Error loading " + NamePart(path) + ".", "Load Error", DialogIcon::Error);
    else OpenByKind(path);
    host_.AddRecentFile(path);
}

// ---- The wizard's folder -----------------------------------------------------------

void FileCommands::RemoveWizardFolder(const std::string& folder) {
    // Only an empty folder goes (a link is no folder here): what is left in
    // it is the user's. A failure is not reported.
    const std::string native = platform::path::toNative(folder);
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    ::rmdir(native.c_str());
}

}  // namespace qelmo
