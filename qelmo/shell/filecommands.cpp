#include "qelmo/shell/filecommands.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

std::string NamePart(const std::string& fileName) { return platform::path::fileName(fileName); }

// Copies a file over a possible file of the target name (written beside it
// and renamed, so a failed copy leaves no half-written target).
bool CopyFileReplacing(const std::string& from, const std::string& to) {
    std::string bytes, error;
    if (!platform::text::readFile(platform::path::toNative(from), bytes, error)) return false;
    return platform::text::writeFileAtomic(platform::path::toNative(to), bytes, error);
}

}  // namespace

FileCommands::FileCommands(VeskProject& project, ProjectFileState& state, const NewProjectInfo& wizard,
                           ChildWindowOps& code, ChildWindowOps& ladder, ChildWindowOps& screen,
                           FileCommandsHost& host)
    : project_(project), state_(state), wizard_(wizard), code_(code), ladder_(ladder), screen_(screen),
      host_(host) {}

ChildWindowOps& FileCommands::W(Window w) const {
    switch (w) {
        case Window::Code: return code_;
        case Window::Ladder: return ladder_;
        case Window::Screen: break;
    }
    return screen_;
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
    switch (VeskProject::GetFileKind(platform::path::extension(fileName))) {
        case 'L': ladder_.OpenFile(fileName); break;
        case 'F':
            if (ScreenWindowTakes(fileName)) screen_.OpenFile(fileName);
            else code_.OpenFile(fileName);
            break;
        default: code_.OpenFile(fileName); break;
    }
}

bool FileCommands::ScreenWindowTakes(const std::string& fileName) const {
    const std::string full = platform::path::absolute(fileName);
    for (int i = 0; i < screen_.TabCount(); ++i)
        if (EqualNoCase(screen_.GetFileName(i), full)) return true;
    // The window holds one set: the project's, or, without a project, the
    // first one opened.
    if (screen_.TabCount() > 0) return false;
    if (!project_.ProjectOpen) return true;
    const int entry = project_.FindFile(full);
    return entry >= 0 && project_.GetFileKindAt(entry) == 'F';
}

// ---- Save, Save As, Save Project As -----------------------------------------

void FileCommands::Save() {
    const std::string tab = host_.SelectedTabText();
    if (Contains(tab, "Code")) {
        if (code_.ActiveTab() >= 0) code_.SaveTab(code_.ActiveTab(), false);
    } else if (Contains(tab, "Ladder")) {
        if (ladder_.ActiveTab() >= 0 && ladder_.WritesFiles()) ladder_.SaveTab(ladder_.ActiveTab(), false);
    } else if (Contains(tab, "Screen")) {
        if (screen_.ActiveTab() >= 0 && screen_.WritesFiles()) screen_.SaveTab(screen_.ActiveTab(), false);
    } else if (project_.FileName.empty()) {
        std::string name = platform::path::baseName(platform::path::fileName(project_.OutputName)) + ".qpj";
        if (!host_.SaveProjectDialog(name)) return;
        host_.SaveProject(name);
        host_.AddRecentProject(name);
        host_.RefreshProjectTree();
    }
}

void FileCommands::SaveProjectAs() {
    std::string name = project_.FileName;
    if (!host_.SaveProjectDialog(name)) return;
    project_.FileName = name;
    host_.SaveProject(name);
    host_.RefreshProjectTree();
}

void FileCommands::SaveAs() {
    int sel = host_.SelectedTab();
    if (sel < 0 || sel > 2) return;
    Window which = static_cast<Window>(sel);
    ChildWindowOps& w = W(which);
    int i = w.ActiveTab();
    if (i < 0 || i >= w.TabCount() || !w.WritesFiles()) return;
    const std::string old = w.GetFileName(i);
    std::string chosen = NamePart(old);
    if (!host_.SaveFileDialog(chosen)) return;

    // Another tab of the window that already shows the chosen file. Its
    // unsaved changes would be written over the file at its next save (Save
    // All, a build): the user chooses here, before anything is written.
    int other = -1;
    for (int j = 0; j < w.TabCount(); ++j)
        if (j != i && EqualNoCase(w.GetFileName(j), chosen)) other = j;
    const bool shownElsewhere = other >= 0 && which != Window::Screen;
    if (shownElsewhere && w.IsModified(other) &&
        host_.Messages().MessageBox(NamePart(chosen) + kOpenWithChanges, "Save As", DialogButtons::YesNo,
                                    DialogIcon::Warning) != kAnswerYes)
        return;

    const bool written = w.SaveTabAs(i, chosen) == kAnswerYes;
    // A window that kept the old name after a failed write (the Ladder
    // window) has said why; the project entry keeps its name too.
    if (!written && w.GetFileName(i) != chosen) return;
    if (which == Window::Ladder) oldLadderName_ = old;
    switch (which) {
        case Window::Code: w.UpdateCaption(i); break;
        case Window::Ladder: w.UpdateStatus(i); break;
        case Window::Screen: w.UpdateStatus(i); break;
    }
    int entry = project_.FindFile(old);
    if (entry >= 0) {
        project_.RenameFile(entry, chosen);
        host_.RefreshProjectTree();
    }
    host_.AddRecentFile(chosen);
    if (shownElsewhere && written) {
        // The other tab shows what was just written, then takes the place of
        // the renamed one.
        if (!w.ReloadTab(other)) w.SetModified(other, false);
        w.CloseTab(false);
        w.OpenFile(chosen);
    }
}

// ---- Save All -----------------------------------------------------------------

void FileCommands::SaveAllButtonClick() { SaveAllFiles(host_.SelectedTab()); }

// The manager's dialogs and copies for a save of many windows' documents:
// the main window's save dialog and this class's copy into the project folder.
class FileCommands::SaveServices : public DocumentServices {
public:
    explicit SaveServices(FileCommands& files) : f_(files) {}
    MessageBoxService& Messages() override { return f_.host_.Messages(); }
    bool NameDialog(std::string& fileName) override { return f_.host_.SaveFileDialog(fileName); }
    bool IsFileToCopyIntoProject(const std::string& f) override { return f_.IsFileToCopyIntoProject(f); }
    int CopyFileIntoProjectFolder(const std::string& f) override { return f_.CopyFileIntoProjectFolder(f); }

private:
    FileCommands& f_;
};

void FileCommands::SaveAllFiles(int mode) {
    do {
        // One pass of the document manager over the Ladder tabs, the Code
        // tabs, then the screens, until one is not written (its save said
        // why; the rest keep their changes). A tab with nothing to save is
        // passed over; a file that was to be copied into the project folder
        // had something to save.
        constexpr Window kOrder[] = {Window::Ladder, Window::Code, Window::Screen};
        std::vector<std::unique_ptr<Document>> owned;
        std::vector<Document*> documents;
        for (Window which : kOrder) {
            ChildWindowOps& w = W(which);
            if (!w.WritesFiles()) continue;
            for (int i = 0; i < w.TabCount(); ++i) {
                owned.push_back(w.TabDocument(i));
                documents.push_back(owned.back().get());
            }
        }
        SaveServices services(*this);
        const DocumentManager::SaveAllResult result = DocumentManager(services).SaveAll(documents);
        for (Window which : kOrder) {
            ChildWindowOps& w = W(which);
            if (!w.WritesFiles()) continue;
            for (int i = 0; i < w.TabCount(); ++i) {
                w.UpdateCaption(i);
                if (which != Window::Screen) w.UpdateStatus(i);
            }
            // Diagrams with nothing to save are saved as far as the user is concerned.
            if (which == Window::Ladder && w.TabCount() > 0 && result.Done()) host_.SetStatusText(2, " Saved.");
        }
        int last = result.Done() ? kAnswerYes : kAnswerNo;
        // The set lives in the first screen's file, written once more after
        // its screens: a set that could not be written (its box said why) is a
        // modified file not saved, so the project file is not written and
        // nothing is reported saved.
        if (last == kAnswerYes && screen_.TabCount() > 0 && screen_.WritesFiles() &&
            !screen_.SaveScreenSet(0, screen_.GetFileName(0)))
            last = kAnswerNo;
        if (last == kAnswerYes && project_.ProjectOpen) {
            if (project_.FileName.empty()) {
                // The wizard's folder; a project made without one stays beside its output.
                std::string folder = wizard_.ProjectFolder.empty() ? platform::path::directory(project_.OutputName)
                                                                   : wizard_.ProjectFolder;
                std::string name = platform::path::join(
                    folder, platform::path::baseName(platform::path::fileName(project_.OutputName)) + ".qpj");
                host_.SaveProject(name);
                host_.AddRecentProject(name);
                host_.RefreshProjectTree();
            } else {
                host_.SaveProjectIfNamed();
            }
        }
        if (mode >= 0 && mode <= 2) host_.SelectTab(mode);
        // The first Save All of a run saves once more; not after a save that
        // failed, which would only fail and say so again.
        const bool again = firstSaveAll_ && last == kAnswerYes;
        firstSaveAll_ = false;
        if (!again) break;
    } while (true);
}

// ---- Close, Close All -----------------------------------------------------------

void FileCommands::Close() { code_.CloseTab(false); }

void FileCommands::CloseAll() {
    if (project_.ProjectOpen) QuerySaveModified();
    else CloseProject();
    if (!state_.NewFileNames.empty()) {
        state_.NewFileNames.clear();
        state_.InvisibleFiles.clear();
    }
}

void FileCommands::QuerySaveModified() {
    std::vector<std::string> files = ModifiedProjectFiles();
    if (project_.ProjectOpen && !files.empty()) {
        bool closed = false;
        AskModifiedProjectFiles(files, closed);
        return;
    }
    CloseProject();
    // Only an empty folder goes; a failure is not reported.
    if (!wizard_.ProjectFolder.empty()) ::rmdir(platform::path::toNative(wizard_.ProjectFolder).c_str());
}

// ---- Copy into the project folder -----------------------------------------------

bool FileCommands::IsFileToCopyIntoProject(const std::string& fileName) const {
    int i = project_.FindFile(fileName);
    if (!project_.InRange(i)) return false;
    char s = project_.GetFileState(i);
    return s == '2' || s == '3';
}

int FileCommands::CopyFileIntoProjectFolder(const std::string& fileName) {
    int index = project_.FindFile(fileName);
    if (!project_.InRange(index)) return kAnswerNo;
    char state = project_.GetFileState(index);
    std::string target = platform::path::join(host_.GetCurrentFolder(), NamePart(fileName));
    const bool made = !platform::path::exists(target);
    if (!CopyFileReplacing(fileName, target)) {
        host_.Messages().Show("Could not save file.", "Error", DialogIcon::Error);
        host_.RefreshProjectTree();
        return kAnswerNo;
    }
    project_.RenameFile(index, target);
    // The rename may have merged the entry into one that names the target.
    int renamed = project_.FindFile(target);
    if (project_.InRange(renamed)) project_.SetFileState(renamed, state == '2' ? '0' : '1');
    for (Window which : {Window::Ladder, Window::Code, Window::Screen}) {
        ChildWindowOps& w = W(which);
        for (int j = 0; j < w.TabCount(); ++j) {
            if (!EqualNoCase(w.GetFileName(j), fileName)) continue;
            w.SetFileName(j, target);
            w.UpdateCaption(j);
            break;
        }
    }
    if (made) madeFiles_.push_back(platform::path::normalize(platform::path::absolute(target)));
    // The project names the file in its folder now, also when the user
    // declines to save anything else later.
    host_.SaveProjectIfNamed();
    host_.RefreshProjectTree();
    return kAnswerYes;
}

// ---- Closing a project ------------------------------------------------------------

int FileCommands::CloseProjectSteps(bool forExit) {
    int last = kAnswerNo;
    // First passes: files still outside the project folder are copied into
    // it and saved there without a question. A copy or write that fails
    // (said by it) answers 2 and ends the close: nothing more is tried.
    for (Window which : {Window::Code, Window::Ladder, Window::Screen}) {
        if (last == kAnswerCancel) break;
        ChildWindowOps& w = W(which);
        int active = w.ActiveTab();
        std::string remembered = active >= 0 ? w.GetFileName(active) : std::string();
        last = kAnswerNo;
        for (int i = w.TabCount() - 1; i >= 0 && last != kAnswerCancel; --i) {
            if (i >= w.TabCount() || !IsFileToCopyIntoProject(w.GetFileName(i))) continue;
            w.ActivateTab(i);
            last = w.CloseTab(true);
        }
        if (!remembered.empty()) {
            for (int i = 0; i < w.TabCount(); ++i) {
                if (!EqualNoCase(w.GetFileName(i), remembered)) continue;
                w.ActivateTab(i);
                break;
            }
        }
    }
    // Final passes: close every tab, each with its save question; the first
    // Cancel ends them.
    for (Window which : {Window::Code, Window::Ladder, Window::Screen}) {
        ChildWindowOps& w = W(which);
        bool exitPass = forExit && which == Window::Code;
        if (exitPass) w.SetClosingForExit(true);
        while (w.TabCount() > 0 && last != kAnswerCancel) {
            int before = w.TabCount();
            if (w.ActiveTab() < 0) w.ActivateTab(0);
            last = w.CloseTab(false);
            if (last != kAnswerCancel && w.TabCount() >= before) break;  // a window that keeps its tab
        }
        if (exitPass) w.SetClosingForExit(false);
    }
    if (last != kAnswerCancel) {
        if (!forExit) project_.ClearDefines();
        project_.Clear();
        project_.OutputName = state_.DefaultOutput;
        project_.ProjectOpen = false;
        state_.ClosedFileInfos.clear();
        state_.NewFileNames.clear();
        state_.InvisibleFiles.clear();
        host_.SetCaption("Qelmo");
        project_.SetTargetFileName("");
    }
    host_.RefreshProjectTree();
    // A Cancel keeps the project open: the window goes on showing it.
    if (last == kAnswerCancel && project_.ProjectOpen) host_.ShowProjectControls();
    else host_.ShowNoProjectControls();
    return last;
}

bool FileCommands::CloseProject() {
    host_.ResetMonitorView();
    return CloseProjectSteps(false) != kAnswerCancel;
}

bool FileCommands::CloseProjectForExit() { return CloseProjectSteps(true) != kAnswerCancel; }

// ---- The close query and Exit ---------------------------------------------------

std::vector<std::string> FileCommands::ModifiedProjectFiles() const {
    std::vector<std::string> list;
    for (Window which : {Window::Code, Window::Ladder, Window::Screen}) {
        ChildWindowOps& w = W(which);
        for (int i = 0; i < w.TabCount(); ++i) {
            if (!w.HasEditor(i) || !w.IsModified(i)) continue;
            std::string part = NamePart(w.GetFileName(i));
            for (int e = 0; e < project_.EntryCount(); ++e) {
                if (!EqualNoCase(part, NamePart(project_.GetFileName(e)))) continue;
                list.push_back(part);
                break;
            }
        }
    }
    return list;
}

SaveWindowContent FileCommands::ProjectSaveWindow(std::vector<std::string> files) const {
    SaveWindowContent c;
    c.files = std::move(files);
    if (NeverSaved()) {
        c.caption = "Do you want to save this project?";
        c.projectLine = "Files on " + wizard_.ProjectName;
    } else {
        c.caption = "Save changes to these files?";
        c.projectLine = "Files on " + project_.FileName;
    }
    return c;
}

void FileCommands::CloseNeverSavedProject() {
    CloseProjectForExit();
    if (!wizard_.ProjectFolder.empty()) RemoveWizardFolder(wizard_.ProjectFolder);
}

int FileCommands::AskModifiedProjectFiles(const std::vector<std::string>& files, bool& closed) {
    closed = false;
    bool neverSaved = NeverSaved();
    int answer = host_.ShowSaveWindow(ProjectSaveWindow(files));
    if (answer == kAnswerOk) {
        SaveAllButtonClick();
        closed = CloseProject();
    } else if (answer == kAnswerNo && neverSaved) {
        CloseNeverSavedProject();
    }
    return answer;
}

int FileCommands::AskModifiedCodeTabs(bool& closed) {
    closed = true;
    SaveWindowContent c;
    // Every window's modified tabs: a screen set or a diagram opened without
    // a project is asked about as a text file is.
    for (Window which : {Window::Code, Window::Ladder, Window::Screen}) {
        ChildWindowOps& w = W(which);
        for (int i = 0; i < w.TabCount(); ++i) {
            if (!w.HasEditor(i) || !w.IsModified(i)) continue;
            std::string part = NamePart(w.GetFileName(i));
            if (part.empty()) part = w.TabCaption(i);
            if (std::find(c.files.begin(), c.files.end(), part) == c.files.end()) c.files.push_back(part);
        }
    }
    if (c.files.empty()) return kAnswerNo;
    c.caption = "Save changes to these files?";
    c.projectLine = "Files ";
    int answer = host_.ShowSaveWindow(c);
    if (answer == kAnswerOk) {
        SaveAllButtonClick();
        closed = CloseProject();
    } else if (answer != kAnswerNo) {
        closed = false;
    }
    return answer;
}

bool FileCommands::FormCloseQuery() {
    bool canClose = true;
    std::vector<std::string> files = ModifiedProjectFiles();
    if (project_.ProjectOpen && !files.empty()) {
        bool closed = false;
        int answer = AskModifiedProjectFiles(files, closed);
        if (answer != kAnswerOk && answer != kAnswerNo) return false;
        if (answer == kAnswerOk) canClose = closed;
    } else {
        bool closed = true;
        int answer = AskModifiedCodeTabs(closed);
        if (answer != kAnswerOk && answer != kAnswerNo) return false;
        canClose = closed;
    }
    host_.StoreProjManOn();
    return canClose;
}

void FileCommands::Exit() {
    std::vector<std::string> files = ModifiedProjectFiles();
    if (project_.ProjectOpen && !files.empty()) {
        bool closed = false;
        int answer = AskModifiedProjectFiles(files, closed);
        if ((answer == kAnswerOk && closed) || answer == kAnswerNo) host_.Terminate();
        return;
    }
    // Modified files outside a project are asked about as the close query does.
    bool closed = true;
    int answer = AskModifiedCodeTabs(closed);
    if ((answer == kAnswerOk || answer == kAnswerNo) && closed) host_.Terminate();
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
    const std::string native = platform::path::toNative(folder);
    const std::string full = platform::path::normalize(platform::path::absolute(native));
    int dirFd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return;
    std::vector<std::string> elsewhere;
    for (const std::string& made : madeFiles_) {
        if (platform::path::directory(made) != full) {
            elsewhere.push_back(made);
            continue;
        }
        const std::string name = platform::path::fileName(made);
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(dirFd, name.c_str(), 0) != 0)
            host_.Messages().Show("It was not possible to remove " + platform::path::join(folder, name) + "!",
                                  host_.ApplicationTitle());
    }
    madeFiles_ = std::move(elsewhere);
    ::close(dirFd);
    // Only an empty folder goes: what is left in it is the user's.
    ::rmdir(native.c_str());
}

}  // namespace qelmo
