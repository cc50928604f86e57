/*
 * Carries out the commands that make, add and remove project files, and brings the entry list, the
 * child windows and the project tree along with them. Making a file follows one path: a menu tag
 * or the default extension picks a ladder, screen or text action, a name is asked for or proposed,
 * the file is written to a temporary folder, and an entry and a tab are made for it. Added files
 * go into the project under the path they were chosen by. Entries are addressed by index, which
 * removal checks again after documents have closed. Proposed names go into the shared file state,
 * so later proposals skip them.
 */
#include "qelmo/project/membership.h"

#include <algorithm>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/newfilekinds.h"
#include "qelmo/project/projecttree.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

constexpr const char* kRemoveDocumentation = "Remove Documentation From Project";

std::string NamePart(const std::string& fileName) { return platform::path::fileName(fileName); }

// A name that stays inside its folder.
bool IsPlainFileName(const std::string& name) {
    // The name is later appended to a folder path, so a separator, "." or ".." would lead to
    // something other than a file directly in that folder.
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(), platform::path::isSeparator);
}

// A new file: empty, or holding its template's text.
bool MakeFile(const std::string& path, const std::string& text, std::string& error) {
    return text.empty() ? platform::text::createEmptyFile(path, error)
                        : platform::text::writeFileAtomic(path, text, error);
}

}  // namespace

RemovalTexts RemovalTextsFor(const std::string& name, const ProjectFileKind& kind, char /*category*/) {
    // A kind without a caption of its own is asked about as documentation,
    // whatever its category.
    RemovalTexts texts{kRemoveDocumentation, "Remove \"" + name + "\" from your project?", ""};
    // The reminder is taken over together with the caption, so a kind removed as documentation
    // shows no reminder box.
    if (kind.removeCaption[0]) {
        texts.Caption = kind.removeCaption;
        texts.Reminder = kind.removeReminder;
    }
    return texts;
}

CaretPlace BasicHtmlCaret(int caretLine, int lineCount) {
    int y = caretLine;
    if (lineCount - 1 > y) ++y;
    return {std::max(1, y - 3), 4};
}

ProjectMembership::ProjectMembership(VeskProject& project, ProjectFileState& state,
                                     const std::vector<std::string>& newFileKinds, const std::string& defaultExt,
                                     const std::string& defaultName, const ChildWindows& windows,
                                     MembershipHost& host)
    : project_(project), state_(state), newFileKinds_(newFileKinds), defaultExt_(defaultExt),
      defaultName_(defaultName), windows_(windows), host_(host) {}

// Activates the tab that is already active, which runs the page change for it. A window without
// tabs reports a negative index and is left alone.
void ProjectMembership::ShowActiveTab(Window w) {
    ChildWindowOps& window = W(w);
    if (window.ActiveTab() >= 0) window.ActivateTab(window.ActiveTab());
}

void ProjectMembership::ShowError(const std::string& text) { host_.Messages().Show(text, "Error", DialogIcon::Error); }

// Both folders come back with a trailing separator, because the callers append the file name
// directly. The error box is shown here, so a caller that gets nullopt just returns.
std::optional<std::string> ProjectMembership::NewFilesFolder() {
    const std::string temp = host_.TempFolder();
    if (!temp.empty() && platform::path::isPrivateFolder(temp)) return platform::path::withSeparator(temp);
    std::string error;
    if (auto dir = platform::path::userTempDir(error)) return platform::path::withSeparator(*dir);
    ShowError("Error creating file: " + error);
    return std::nullopt;
}

// With Pump1.qv in the project, Pump1.qld and pump1.qfm both count as used. The recorded new names
// are compared with exact case, while the check on disk takes the full name with its extension.
bool ProjectMembership::NameInUse(const std::string& fileName) const {
    // Names count without their extension, as in the naming dialog.
    const std::string base = platform::path::baseName(fileName);
    for (int i = 0; i < project_.EntryCount(); ++i)
        if (EqualNoCase(platform::path::baseName(NamePart(project_.GetFileName(i))), base)) return true;
    if (std::find(state_.NewFileNames.begin(), state_.NewFileNames.end(), base) != state_.NewFileNames.end())
        return true;
    // Saving copies the file into the project folder: never over a file there.
    const std::string folder = host_.CurrentFolder();
    // Without a current folder there is nothing to collide with on disk, and just the two lists
    // decide.
    return !folder.empty() && platform::path::exists(platform::path::join(folder, fileName));
}

// Tries the numbers from 1 upwards, so a gap is filled first: with 1 and 3 in use the result
// carries 2. The empty string means that all 99 are taken, and the caller has to test for it.
std::string ProjectMembership::ProposeName(const std::string& extension) const {
    for (int n = 1; n <= 99; ++n) {
        std::string candidate = defaultName_ + std::to_string(n) + extension;
        if (!NameInUse(candidate)) return candidate;
    }
    return {};
}

// Needed for names chosen by this class; the naming dialog records the names it hands out itself.
// The base name is stored because `NameInUse` looks for base names, whereas the screen list
// receives the name with its extension.
void ProjectMembership::RecordProposedName(const std::string& fileName, bool screen) {
    state_.NewFileNames.push_back(platform::path::baseName(fileName));
    if (screen) state_.InvisibleFiles.push_back(fileName);
}

// The expansion takes effect at the next rebuild of the tree, so a refresh has to follow this call
// to make it visible.
void ProjectMembership::MakeDocumentation(int entry) {
    project_.SetFileCategory(entry, 'D');
    host_.ExpandDocumentation();
}

char ProjectMembership::NewDiagramCategory() const { return HasMainDiagram(project_) ? 'S' : ' '; }

// ---- New files ----------------------------------------------------------------------

void ProjectMembership::NewDefaultFile(bool switchTab) {
    const DefaultNewFile kind = DefaultNewFileOf(defaultExt_);
    switch (kind.Action) {
        case FileKindAction::Ladder: CreateLadderFile(switchTab, NewDiagramCategory()); break;
        case FileKindAction::Screen: CreateScreenFile(switchTab); break;
        case FileKindAction::Text: {
            const int entry = AskNewSourceFile(switchTab, kind.Extension);
            // `CreateSourceFile` has already rebuilt the tree before the category changes here,
            // hence the second refresh. A cancelled dialog gives -1 and skips both steps.
            if (entry >= 0 && kind.Documentation) {
                MakeDocumentation(entry);
                host_.RefreshProjectTree();
            }
        }
    }
}

const std::string* ProjectMembership::KindExtension(std::optional<int> tag, const char* internalError) {
    // The tag is a position in the kinds list, so a missing, negative or too large one is reported
    // instead of used. The pointer returned refers into that list and holds as long as the list is
    // unchanged.
    if (tag && *tag >= 0 && *tag < int(newFileKinds_.size())) return &newFileKinds_[size_t(*tag)];
    ShowError(internalError);
    return nullptr;
}

void ProjectMembership::NewFileOfKind(std::optional<int> tag, bool switchTab) {
    const std::string* extension = KindExtension(tag, kNewFileInternalError);
    if (!extension) return;
    switch (ActionOfKind(*extension)) {
        case FileKindAction::Ladder: CreateLadderFile(switchTab, NewDiagramCategory()); break;
        case FileKindAction::Screen: CreateScreenFile(switchTab); break;
        case FileKindAction::Text: AskNewSourceFile(switchTab, *extension); break;
    }
}

void ProjectMembership::AddFileOfKind(std::optional<int> tag, bool switchTab) {
    const std::string* extension = KindExtension(tag, kAddFileInternalError);
    if (!extension) return;
    switch (ActionOfKind(*extension)) {
        case FileKindAction::Ladder: AddLadderFiles(switchTab, NewDiagramCategory()); break;
        case FileKindAction::Screen: AddScreenFiles(switchTab); break;
        // The ".qv" kind narrows the dialog to Qelmo sources; other text kinds have no filter of
        // their own and show all files.
        case FileKindAction::Text: AddFiles(switchTab, *extension == ".qv" ? kQelmoFilesFilter : kAllFilesFilter); break;
    }
}

int ProjectMembership::AskNewSourceFile(bool switchTab, const std::string& extension) {
    std::string name;
    if (!host_.AskNewFileName("New Source File", "NewSource", 1, extension, name)) return -1;
    // The dialog's name comes without the extension, which is added here.
    return CreateSourceFile(switchTab, name + extension);
}

int ProjectMembership::CreateSourceFile(bool switchTab, const std::string& name, const std::string& text) {
    if (!IsPlainFileName(name)) {
        ShowError("Error creating file: \"" + name + "\" is not a file name.");
        return -1;
    }
    const std::optional<std::string> folder = NewFilesFolder();
    if (!folder) return -1;
    const std::string path = *folder + name;
    // The entry is added before the file is written, so it outlives a failed write. Diagrams and
    // screens do it the other way round and add no entry on failure.
    const int entry = project_.AddFileWithState(path, true);
    std::string error;
    if (!MakeFile(path, text, error)) {
        // The entry stays: saving its tab later writes the file.
        ShowError("Error creating file: " + error);
        W(Window::Code).OpenFile(path);
        host_.RefreshProjectTree();
        host_.ShowNodeTarget(switchTab, kNodeFiles);
        return entry;
    }
    W(Window::Code).OpenFile(path);
    ShowActiveTab(Window::Code);
    // The project is saved once the entry exists, so the saved list contains the new file. The
    // failure branch above leaves without this save.
    host_.SaveProjectIfNamed();
    host_.RefreshProjectTree();
    host_.ShowNodeTarget(switchTab, kNodeFiles);
    return entry;
}

// Any category other than 'S' gets the main diagram's texts, but the category itself is passed on
// unchanged.
void ProjectMembership::NewLadderFile(bool switchTab, char category) {
    const bool subroutine = category == 'S';
    std::string name;
    if (!host_.AskNewFileName(subroutine ? "New Ladder Subroutine File" : "New Ladder Main File",
                              subroutine ? "NewSubLadder" : "NewLadder", 0, ".qld", name))
        return;
    CreateLadderFile(switchTab, category, name + ".qld");
    host_.RefreshProjectTree();
}

// Returns the new entry's index, or -1 when there is no folder or no file could be made. A given
// name gets one attempt and skips the `NameInUse` test; without a name the numbers are tried in
// turn.
int ProjectMembership::CreateLadderFile(bool switchTab, char category, const std::string& name,
                                        const std::string& text) {
    const std::optional<std::string> folder = NewFilesFolder();
    if (!folder) return -1;
    std::string path, made;
    // Both a used name and a failed write move on to the next number: with default name Main,
    // Main1 in use and Main2.qld not writable, the third round makes Main3.qld. Setting `made`
    // ends the loop and is the sign of success.
    for (int n = 1; n <= 99 && made.empty(); ++n) {
        const std::string candidate = name.empty() ? defaultName_ + std::to_string(n) + ".qld" : name;
        path = *folder + candidate;
        if (name.empty() && NameInUse(candidate)) continue;
        std::string error;
        if (MakeFile(path, text, error)) made = candidate;
        else if (!name.empty()) break;  // a chosen name is the same at every attempt
    }
    if (made.empty()) {
        host_.Messages().Show(kNoNewDiagramName);
        W(Window::Ladder).OpenFile(path);
        host_.RefreshProjectTree();
        return -1;
    }
    // A name passed in is not recorded here; this is for the one found by the loop.
    if (name.empty()) RecordProposedName(made, false);
    const int entry = project_.AddFileWithState(path, true);
    // The category is set before the window opens the file and before the project is saved, so
    // both happen with the entry complete.
    project_.SetFileCategory(entry, category);
    W(Window::Ladder).OpenFile(path);
    // The reader gives the empty file its one empty line: the diagram is as
    // the IDE made it, untouched, and a close drops it unasked.
    if (Document* diagram = W(Window::Ladder).TabDocument(W(Window::Ladder).ActiveTab()); diagram && text.empty())
        diagram->SetModified(false);
    ShowActiveTab(Window::Ladder);
    host_.ShowNodeTarget(switchTab, RowOfWindow(Window::Ladder).treeNode);
    host_.SaveProjectIfNamed();
    host_.RefreshProjectTree();
    return entry;
}

void ProjectMembership::NewScreenFile(bool switchTab) {
    std::string name;
    if (host_.AskNewFileName("New IHM Screen File", "NewScreen", 2, ".qfm", name))
        CreateScreenFile(switchTab, name + ".qfm");
}

// Works like `CreateLadderFile` but makes a single attempt: a proposed name whose file cannot be
// written is reported, and the next number is not tried.
int ProjectMembership::CreateScreenFile(bool switchTab, const std::string& name, const std::string& text) {
    const std::optional<std::string> folder = NewFilesFolder();
    if (!folder) return -1;
    const std::string made = name.empty() ? ProposeName(".qfm") : name;
    if (made.empty()) {
        host_.Messages().Show(kNoNewDiagramName);
        return -1;
    }
    const std::string path = *folder + made;
    std::string error;
    if (!MakeFile(path, text, error)) {
        ShowError("Error creating file: " + error);
        W(Window::Screen).OpenFile(path);
        host_.RefreshProjectTree();
        return -1;
    }
    // Recorded once the file exists, so a failed write does not use up the proposed name.
    if (name.empty()) RecordProposedName(made, true);
    const int entry = project_.AddFileWithState(path, true);
    W(Window::Screen).OpenFile(path);
    ShowActiveTab(Window::Screen);
    host_.ShowNodeTarget(switchTab, RowOfWindow(Window::Screen).treeNode);
    host_.RefreshProjectTree();
    return entry;
}

int ProjectMembership::CreateTemplateFile(const std::string& name, const std::string& text, bool documentation) {
    // Stays -1 when a create function fails, and the range checks below then skip the entry.
    // Passing false for `switchTab` marks the file as not started by a user's click.
    int entry = -1;
    switch (ActionOfKind(platform::path::extension(name))) {
        case FileKindAction::Ladder: entry = CreateLadderFile(false, NewDiagramCategory(), name, text); break;
        case FileKindAction::Screen: entry = CreateScreenFile(false, name, text); break;
        case FileKindAction::Text: entry = CreateSourceFile(false, name, text); break;
    }
    // Runs before the check on the file, so a source entry that stays without its file is still
    // marked as documentation.
    if (documentation && project_.InRange(entry)) MakeDocumentation(entry);
    // A source file whose file could not be made stays an entry; the
    // template's file was not made all the same.
    if (project_.InRange(entry) && !platform::path::isRegularFile(project_.GetFileName(entry))) return -1;
    return entry;
}

// ---- Adding existing files ---------------------------------------------------------------

void ProjectMembership::AddFiles(bool /*switchTab*/, const std::string& filter) {
    std::vector<std::string> files;
    if (!host_.OpenFilesDialog("Add File", filter.empty() ? kAddFilesFilter : filter, files)) return;
    // Files are handled one by one: the documentation category depends on the extension of each,
    // and the recent list gets the file whatever index `AddFile` returned.
    for (const std::string& file : files) {
        const int entry = project_.AddFile(file, true);
        if (project_.InRange(entry) && IsDocumentationExtension(platform::path::extension(file)))
            MakeDocumentation(entry);
        host_.AddRecentFile(file);
    }
    host_.RefreshProjectTree();
}

void ProjectMembership::AddLadderFiles(bool switchTab, char category) {
    AddWindowFiles(switchTab, Window::Ladder, category);
}

void ProjectMembership::AddScreenFiles(bool switchTab) { AddWindowFiles(switchTab, Window::Screen, std::nullopt); }

void ProjectMembership::AddWindowFiles(bool switchTab, Window shows, std::optional<char> category) {
    const ChildWindowRow& row = RowOfWindow(shows);
    ChildWindowOps& window = W(shows);
    std::vector<std::string> files;
    if (!host_.OpenFilesDialog(row.addFilesCaption, KindMadeFor(shows).saveFilter, files)) return;
    for (const std::string& file : files) {
        // A file of another kind is reported and skipped, and the rest of the selection still goes
        // through.
        if (FileKindOfName(file).window != shows) {
            host_.Messages().MessageBox(file, row.otherKindText, DialogButtons::Ok, DialogIcon::None);
            continue;
        }
        // A name that another diagram (or screen set) has is said, and added all the same.
        for (int i = 0; i < project_.EntryCount(); ++i)
            if (project_.KindAt(i).window == shows && EqualNoCase(NamePart(project_.GetFileName(i)), NamePart(file)))
                host_.Messages().MessageBox(file, kSameNameExists, DialogButtons::Ok, DialogIcon::None);
        // Added after the name comparison above, so that the file does not match its own new
        // entry.
        const int entry = project_.AddFile(file, true);
        if (category && project_.InRange(entry)) project_.SetFileCategory(entry, *category);
        host_.AddRecentFile(file);
    }
    if (window.ActiveTab() >= 0) window.ActivateTab(window.ActiveTab());
    host_.ShowNodeTarget(switchTab, row.treeNode);
    host_.RefreshProjectTree();
    host_.SaveProjectIfNamed();
}

// ---- Documentation -------------------------------------------------------------------------

void ProjectMembership::NewDocumentation(bool switchTab) {
    // The file first becomes an ordinary source entry and is then moved to documentation. The
    // refresh below also runs after a cancel, when it has nothing new to show.
    const int entry = AskNewSourceFile(switchTab, ".htm");
    if (entry >= 0) MakeDocumentation(entry);
    host_.RefreshProjectTree();
}

void ProjectMembership::AddDocumentation() {
    std::vector<std::string> files;
    if (!host_.OpenFilesDialog("Add Documentation", kDocumentationFilter, files)) return;
    for (const std::string& file : files) {
        const int entry = project_.AddFile(file, true);
        // Whatever is chosen here becomes documentation regardless of extension, unlike in
        // `AddFiles`, where the extension decides.
        if (project_.InRange(entry)) MakeDocumentation(entry);
        host_.AddRecentFile(file);
    }
    host_.RefreshProjectTree();
    host_.SaveProjectIfNamed();
}

// A file that is not a web page is still added but keeps the category `AddFile` gave it. The index
// is returned as received, so the caller must check its range.
int ProjectMembership::AddDocumentationFile(const std::string& file) {
    const int entry = project_.AddFile(file, true);
    if (project_.InRange(entry) && IsWebPageExtension(platform::path::extension(file))) MakeDocumentation(entry);
    host_.RefreshProjectTree();
    return entry;
}

// ---- Removal -----------------------------------------------------------------------------------

std::vector<int> ProjectMembership::TabsClosedWith(const std::string& file, const ProjectFileKind& kind, bool inTemp,
                                                   ChildWindowOps*& window) const {
    // The window that shows the kind; none for documentation (a kind removed
    // without a caption of its own), except for a new file still in the
    // temporary folder, which goes with its entry.
    const bool documentation = !kind.removeCaption[0];
    // Three outcomes: no window when the kind has none or is documentation outside the temporary
    // folder, the Code window for documentation still inside it, and the kind's own window
    // otherwise.
    window = kind.window == Window::None || (documentation && !inTemp) ? nullptr
             : documentation                                          ? &W(Window::Code)
                                                                      : &W(kind.window);
    std::vector<int> tabs;
    if (!window) return tabs;
    // Positions are collected in ascending order, which `RemoveEntry` relies on when it removes
    // tabs from the last. Whole paths are compared, so a file of the same name in another folder
    // keeps its tab.
    for (int tab = 0; tab < window->TabCount(); ++tab)
        if (platform::path::sameFile(window->GetFileName(tab), file)) tabs.push_back(tab);
    return tabs;
}

bool ProjectMembership::RemoveEntry(int entry) {
    if (!project_.InRange(entry)) return false;
    // A copy of the path, since closing the documents may change the entry it came from; it serves
    // to find the entry again.
    const std::string file = project_.GetFileName(entry);
    const ProjectFileKind& kind = FileKindOfName(NamePart(file));
    const char state = project_.GetFileState(entry);
    ChildWindowOps* window = nullptr;
    std::vector<int> tabs = TabsClosedWith(file, kind, state == '2' || state == '3', window);
    const RemovalTexts texts = RemovalTextsFor(NamePart(file), kind, project_.GetFileCategory(entry));
    if (host_.Messages().MessageBox(texts.Question, texts.Caption, DialogButtons::YesNo, DialogIcon::Question) !=
        kAnswerYes)
        return false;
    if (!texts.Reminder.empty())
        host_.Messages().MessageBox(texts.Reminder, texts.Caption, DialogButtons::Ok, DialogIcon::Information);

    // The file's tab closes as any tab does: its changes are offered to be
    // saved first. The screens of a set are one document: a screen that
    // leaves a set with other screens changes the set, which keeps them.
    std::vector<Document*> closing;
    const bool oneSet = window && window == &W(kind.window) && RowOfWindow(kind.window).holdsOneSet;
    // In a set of three screens, removing one gives 1 tab against 3, so the document stays open.
    // Removing the last remaining screen gives 1 against 1, and the document closes as a whole.
    const bool wholeSet = oneSet && int(tabs.size()) == window->TabCount();
    if (window && (!oneSet || wholeSet))
        for (int tab : tabs)
            if (Document* d = window->TabDocument(tab); d && std::find(closing.begin(), closing.end(), d) == closing.end())
                closing.push_back(d);
    // This comes before any change to the project, so refusing to close leaves the entry in place.
    // Afterwards the collected positions no longer fit the window's tabs and are dropped.
    if (!closing.empty()) {
        if (!host_.CloseDocuments(closing)) return false;
        tabs.clear();
    }
    // A save may have moved a new file into the project folder: its entry keeps its index.
    if (!project_.InRange(entry) || NamePart(project_.GetFileName(entry)) != NamePart(file)) entry = project_.FindFile(file);
    // Neither the old index nor the path leads to an entry, so there is nothing left to remove.
    if (!project_.InRange(entry)) return false;
    project_.RemoveFileTree(entry);
    project_.PurgeRemovedFiles();
    host_.ProjectChanged();
    host_.RefreshProjectTree();
    // From the last, so that the positions of the others stay.
    for (auto tab = tabs.rbegin(); tab != tabs.rend(); ++tab)
        if (*tab < window->TabCount()) window->RemoveTab(*tab);
    // `tabs` is still filled here when no document was closed, as when a screen left a set that
    // goes on. The remaining screens share one document, so marking the first tab's document
    // covers the set.
    if (oneSet && !tabs.empty() && window->TabCount() > 0)
        if (Document* set = window->TabDocument(0)) set->SetModified(true);
    return true;
}

}  // namespace qelmo
