// The commands that change which files belong to the project: new QV
// sources, text files, ladder diagrams and screen sets made in the temporary
// folder, existing files added where they are, documentation files, and the
// removal of a file. Plain logic over the project, the three child windows
// and a host that stands for the rest of the main window (its dialogs, the
// tree, the project file, the recent list).
//
// New files are born empty in the per-user temporary folder with state '3'
// (to be compiled, to be copied into the project folder) and open in their
// window; saving them copies them into the project folder, and a new file
// closed untouched is dropped without a question (`DocumentRegistry::Leave`).
// Added files stay where they are and get state '1'.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qelmo/project/childwindow.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/projectfile.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

// The open dialog's filters (pipe form, index 1 chosen).
inline constexpr const char* kAddFilesFilter =
    "Qelmo File (*.qv)|*.qv;*.qps|Ladder Diagram (*.qld)|*.qld|IHM Form (*.qfm)|*.qfm|All Files|*.*";
inline constexpr const char* kQelmoFilesFilter = "Qelmo File (*.qv)|*.qv;*.qps";
inline constexpr const char* kAllFilesFilter = "All Files|*.*";
inline constexpr const char* kDocumentationFilter =
    "HTML Files (*.htm;*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

inline constexpr const char* kNoNewDiagramName = "Delete files from temp at instalation dir and try again";
inline constexpr const char* kNewFileInternalError = "Error creating file - internal error [1]";
inline constexpr const char* kAddFileInternalError = "Error adding file - internal error [1]";
inline constexpr const char* kSameNameExists = "Already exists a file with this name!";
// The text the Basic HTML Page command inserts.
inline constexpr const char* kBasicHtmlPage = "<html>\n<head>\n</head>\n<body>\n   \n</body>\n</html>\n";

// The boxes of a removal, by the kind of the file's extension and the
// entry's category: the question's caption and text, and the reminder shown
// after a Yes ("" none).
struct RemovalTexts {
    std::string Caption;
    std::string Question;
    std::string Reminder;
};
RemovalTexts RemovalTextsFor(const std::string& name, const ProjectFileKind& kind, char category);

// Where the caret goes after the Basic HTML Page text was inserted: column 4
// of line y - 3, where y is the caret's line after the insertion (from 1),
// one more when at least two lines follow it.
struct CaretPlace {
    int Line = 1;
    int Column = 1;
    bool operator==(const CaretPlace&) const = default;
};
CaretPlace BasicHtmlCaret(int caretLine, int lineCount);

// The main window as the membership commands need it.
class MembershipHost {
public:
    virtual ~MembershipHost() = default;
    virtual MessageBoxService& Messages() = 0;
    // The naming dialog `TNewFile` (kind 0 diagram, 1 source, 2 screen) with
    // its caption and proposed name; true with the name the user confirmed
    // (the dialog records it among the names in use). `extension` is the one
    // the new file gets: a name whose file lies in the folder saving puts
    // the new file into is refused there, since saving would replace it.
    virtual bool AskNewFileName(const std::string& caption, const std::string& proposed, int kind,
                                const std::string& extension, std::string& name) = 0;
    // The open dialog with a filter in the pipe form; true with the files chosen.
    virtual bool OpenFilesDialog(const std::string& title, const std::string& filter,
                                 std::vector<std::string>& files) = 0;
    virtual void ShowNodeTarget(bool switchTab, int code) = 0;
    virtual void RefreshProjectTree() = 0;
    // The next rebuild of the tree expands "Documentation".
    virtual void ExpandDocumentation() = 0;
    virtual bool SaveProjectIfNamed() = 0;
    // The project holds a change of its own (an entry removed): it is saved
    // with the project and asked about when the project closes.
    virtual void ProjectChanged() = 0;
    // The documents close through the registry's one question (the
    // single-file question for one); false when the user kept them open.
    virtual bool CloseDocuments(const std::vector<Document*>& documents) = 0;
    virtual void AddRecentFile(const std::string& path) = 0;
    // The main window's temporary folder and its current (project) folder.
    virtual std::string TempFolder() const = 0;
    virtual std::string CurrentFolder() const = 0;
};

class ProjectMembership {
public:
    // `newFileKinds`, `defaultExt` and `defaultName` are the main window's
    // `NewFileKinds`, `NewFileDefaultExt` and `NewFileDefaultName`.
    ProjectMembership(VeskProject& project, ProjectFileState& state, const std::vector<std::string>& newFileKinds,
                      const std::string& defaultExt, const std::string& defaultName, const ChildWindows& windows,
                      MembershipHost& host);

    // `switchTab` is set when the user's click started the command: the tab
    // set then switches to the window that shows the new file.

    // New Source File: a new file of the default kind.
    void NewDefaultFile(bool switchTab);
    // The New File and Add File menus: the kind of the item's tag
    // (nullopt: the tag could not be read).
    void NewFileOfKind(std::optional<int> tag, bool switchTab);
    void AddFileOfKind(std::optional<int> tag, bool switchTab);

    // `AskNewSourceFile`: names a new text file in the naming dialog and
    // makes it; the entry's index, -1 when cancelled.
    int AskNewSourceFile(bool switchTab, const std::string& extension);
    // `CreateSourceFile`: makes the file `name` in the temporary folder
    // (empty, or holding `text`), adds it and opens it modified in the Code
    // window.
    int CreateSourceFile(bool switchTab, const std::string& name, const std::string& text = {});
    // New Ladder File / New Ladder Subroutine: names a new diagram of
    // category ' ' or 'S' in the naming dialog and makes it.
    void NewLadderFile(bool switchTab, char category);
    // `CreateLadderFile`: the diagram `name`, or, with no name, the first of
    // the default name numbered 1 to 99 that no project file uses.
    int CreateLadderFile(bool switchTab, char category, const std::string& name = {}, const std::string& text = {});
    // New Screen File and `CreateScreenFile`, as for diagrams.
    void NewScreenFile(bool switchTab);
    int CreateScreenFile(bool switchTab, const std::string& name = {}, const std::string& text = {});
    // A file a template makes: `name` holding `text`, made as the three
    // above make it by the kind of its extension (a diagram in the category
    // the next new diagram gets); a documentation file when asked. The
    // entry's index; -1 when its file could not be made (said so).
    int CreateTemplateFile(const std::string& name, const std::string& text, bool documentation);

    // Add File (no filter: every kind), and for diagrams and screen sets.
    void AddFiles(bool switchTab, const std::string& filter = {});
    void AddLadderFiles(bool switchTab, char category);
    void AddScreenFiles(bool switchTab);

    // New Documentation, Add Documentation, and a documentation file added by name.
    void NewDocumentation(bool switchTab);
    void AddDocumentation();
    int AddDocumentationFile(const std::string& file);

    // Remove File for an entry: asks, then closes the removed file's own
    // tab in the window of its kind (none for documentation, unless it is a
    // new file still in the temporary folder), offering to save it, and
    // removes the entry. Other files keep their tabs, whatever their names.
    // Cancel in the save question keeps the tab and the entry. The removal
    // is a change of the project: saved with it, asked about when it closes.
    // True when the entry was removed.
    bool RemoveEntry(int entry);

    // The category of a new diagram: 'S' once a main diagram exists.
    char NewDiagramCategory() const;

private:
    ChildWindowOps& W(Window w) const { return windows_.Of(w); }
    // The window's page change runs for the tab just opened.
    void ShowActiveTab(Window w);
    // The folder new files are made in: the temporary folder when it is
    // private to the user, else the platform's per-user one; nullopt (said
    // so) when there is none.
    std::optional<std::string> NewFilesFolder();
    // The first free numbered default name with `extension`; "" when all 99 are used.
    std::string ProposeName(const std::string& extension) const;
    bool NameInUse(const std::string& fileName) const;
    void RecordProposedName(const std::string& fileName, bool screen);
    void MakeDocumentation(int entry);
    // The extension of a menu item's kind; null (the internal error said) for a tag that names none.
    const std::string* KindExtension(std::optional<int> tag, const char* internalError);
    // `category`: given to each diagram added; none for the screens.
    void AddWindowFiles(bool switchTab, Window shows, std::optional<char> category);
    // The tabs a removal of `file` closes (its own, by its exact name), and their window (null: none).
    std::vector<int> TabsClosedWith(const std::string& file, const ProjectFileKind& kind, bool inTemp,
                                    ChildWindowOps*& window) const;
    void ShowError(const std::string& text);

    VeskProject& project_;
    ProjectFileState& state_;
    const std::vector<std::string>& newFileKinds_;
    const std::string& defaultExt_;
    const std::string& defaultName_;
    const ChildWindows& windows_;
    MembershipHost& host_;
};

}  // namespace qelmo
