// What the IDE has open, and the one way it saves and closes it.
//
// A `Document` is a thing the user edits that lives in a file: a page of
// text, a diagram, a screen set, the project itself (its entries, options
// and define tables, written into the project file). It says its file,
// whether it holds changes not yet written, how it writes itself, which
// window shows it, and how it leaves that window.
//
// `DocumentRegistry` is the one long-lived list of open documents. Every
// window registers its documents with it when they open and removes them
// when they close. It runs every save (the question, the name of an
// untitled document, the copy of a project file that still lies outside the
// project folder, the write, the mark afterwards) and every close: for the
// documents about to close (one tab, the project, the application) it asks
// once about those with changes, then saves or drops them (`Leave`). The
// title, the tabs' marks and the status bar read it (`Changed`).
//
// A document depends on the file it writes. Two documents of one file (the
// project file open as text in a Code tab, and the project) are one file:
// the one with changes is written and the other reads the file again; when
// both have changes the user chooses which is written, and the other's
// changes are dropped only then.
//
// Another program may change a file while a document of it is open. The
// registry keeps, for every document, what its file held when the document
// last read or wrote it; before it writes a document over its own file it
// compares the file with that, and when the file was changed since it asks
// (reload the document, write over the file, or neither) instead of
// overwriting the other program's work. Coming back to the IDE it asks the
// same about every changed file at once (reload or keep). Nothing here knows
// a widget: questions go through `DocumentServices`, so all of it runs
// headless.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qelmo/project/messagebox.h"
#include "qelmo/project/window.h"

namespace qelmo {

class DocumentRegistry;

// What a write gives back: done, or failed with the text the user is shown
// (and its caption), or failed with nothing to show when the writer has said
// why itself.
struct WriteResult {
    bool written = false;
    std::string failure;
    std::string failureCaption;

    static WriteResult Done() { return {true, {}, {}}; }
    static WriteResult Failed(std::string text = {}, std::string caption = {}) {
        return {false, std::move(text), std::move(caption)};
    }
    // The answer of a writer that says itself why it failed.
    static WriteResult Of(bool written) { return written ? Done() : Failed(); }
};

class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    // A document that goes leaves the registry that lists it, so that no
    // list ever holds a document that is gone.
    virtual ~Document();

    // The file, "" while the document has none (an untitled page).
    virtual std::string FileName() const = 0;
    // Takes a new file name (a name chosen in the save dialog, the old name
    // given back after a write that failed).
    virtual void SetFileName(const std::string& fileName) = 0;
    // The name the user knows the document by: the file-name part, or the
    // caption of an untitled page (also what the save dialog is offered).
    virtual std::string Caption() const = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    // Writes the whole document into `fileName`. The file is replaced only
    // once the new content is complete, so a write that fails leaves the old
    // file as it was.
    virtual WriteResult Write(const std::string& fileName) = 0;
    // Called once the document was written and marked saved (Save, Save As);
    // `nameBefore` is the name it had. A window shows it saved here.
    virtual void Saved(const std::string& /*nameBefore*/) {}
    // Called after a write over the copy that gave the document its place in
    // the project folder: a writer that keeps the version a write replaced
    // drops it, since the copy was never a version in that place.
    virtual void WroteOverCopy(const std::string& /*fileName*/) {}
    // The window that shows it; None for the project, which no window shows.
    virtual Window Holder() const { return Window::None; }
    // Leaves its window without a question and without a write: its tab
    // closes and the window removes it from the registry. The project's
    // closing is the project's own: its document does nothing here.
    virtual void Discard() {}
    // Reads its file again, dropping what it held: the other document of
    // the same file has just written it, or the user chose what another
    // program wrote there. False when it cannot (it keeps what it held).
    virtual bool Reload() { return false; }
    // The question before it is written over a file another program changed
    // since it read or wrote it (after the file's name), and the box's caption.
    virtual std::string ChangedOnDiskQuestion() const;
    virtual std::string ChangedOnDiskCaption() const { return "Save"; }
    // Its file was damaged when it was read: what the document holds is the
    // repaired form, and writing it replaces the file as it is on disk. It
    // stays so until the document is written.
    virtual bool RepairedAtLoad() const { return false; }
    // What a write would put into its file now, made without writing
    // anything or changing the document (the copy that a termination signal
    // leaves of its changes); false when it has none to give.
    virtual bool CopyText(std::string& /*bytes*/) { return false; }

private:
    friend class DocumentRegistry;
    DocumentRegistry* registry_ = nullptr;  // the one that lists it, if any
};

// One document of the list asked about before documents close.
struct ClosingFile {
    std::string caption;    // the name the user knows it by
    bool repaired = false;  // `Document::RepairedAtLoad`: saving replaces the damaged file
};

// The question of a save onto a file another program changed (after the file's name).
inline constexpr const char* kFileChangedOnDisk =
    " was changed by another program after it was loaded or saved.\n"
    "Reload it from the file? The changes made here are dropped.\n\n"
    "No writes it over the file; Cancel leaves both as they are.";
// The question on coming back to the IDE (between the file's full name in
// quotes and nothing else), Yes and No, captioned with the application's title.
inline constexpr const char* kFileModifiedOutside =
    "\nThis file has been modified outside of this application.\nDo you want to reload it?";
// What the question adds when the document has changes of its own.
inline constexpr const char* kReloadDropsChanges =
    "\n\nYes drops the changes made here; No keeps them (the file is not written).";

// What the registry needs of the main window besides the message boxes.
class DocumentServices {
public:
    virtual ~DocumentServices() = default;
    virtual MessageBoxService& Messages() = 0;
    // The shared save dialog offered `fileName`; true with the chosen name.
    virtual bool NameDialog(std::string& fileName) = 0;
    // A project file that still lies outside the project folder, and its copy
    // there (6 copied: the windows then show the document under the copy's
    // name; 7 not, the copy has said why).
    virtual bool IsFileToCopyIntoProject(const std::string& /*fileName*/) { return false; }
    virtual int CopyFileIntoProjectFolder(const std::string& /*fileName*/) { return kAnswerNo; }
    // A new file the IDE made that was never saved where it belongs: a file
    // of the temporary folder, or the file of a project never saved.
    virtual bool IsNewFile(const std::string& /*fileName*/) const { return false; }
    // The list of the files about to close with changes, asked about at
    // once (the names as the user knows them): 1 saves them, 7 drops them,
    // 2 keeps everything open.
    virtual int AskToSaveList(const std::vector<ClosingFile>& /*files*/) { return kAnswerCancel; }
    // A termination signal that came meanwhile is answered now: copies of
    // what is not saved are kept, and the program ends. True when one was
    // (and the program went on after all): the save stops.
    virtual bool AnswerSignal() { return false; }
};

// The first step of a save, by the state of the document and how the save
// was asked for.
enum class SavePlan {
    Nothing,       // named, unmodified and in place: nothing to write (answers 7)
    AskThenName,   // untitled: "Save changes to ...?", on Yes the save dialog
    Name,          // untitled: the save dialog
    Copy,          // a project file outside the project folder: copied there, then written
    AskThenWrite,  // "Save changes to ...?", on Yes written
    Write,         // written without a question
};

struct DocumentState {
    bool modified = false;
    bool named = false;   // false: untitled
    bool toCopy = false;  // a project file still outside the project folder
};

// `ask`: the user is asked first.
SavePlan PlanSave(const DocumentState& state, bool ask);

// The question before a document is saved or closed.
std::string SaveQuestion(const std::string& caption);
// The question before a document repaired at load closes: what saving it does first.
std::string RepairedSaveQuestion(const std::string& caption);
// What the list of files to save says after a document repaired at load.
inline constexpr const char* kRepairedAtLoad = " (repaired at load: saving replaces the original)";

// The refusal to replace a file the user made read-only (after its name).
inline constexpr const char* kLockedForWriting = " file is locked for writing!\n\tUse SAVE-AS";
// A file that is there and that the user made read-only (or that this user
// may not write): a save refuses to replace it.
bool LockedForWriting(const std::string& fileName);

// How many documents a close takes with it: one (a tab, File > Close), or
// all of them (Close All, another project, New Project, Exit). One is asked
// about with the single-file question, all with the list of files.
enum class Leaving { One, All };

class DocumentRegistry {
public:
    explicit DocumentRegistry(DocumentServices& services) : services_(services) {}
    ~DocumentRegistry();
    DocumentRegistry(const DocumentRegistry&) = delete;
    DocumentRegistry& operator=(const DocumentRegistry&) = delete;

    // ---- The list ----
    // A document opened; it stays listed until `Unregister` or until it is
    // destroyed. Registering one again does nothing.
    void Register(Document& document);
    void Unregister(Document& document);
    bool Holds(const Document* document) const;
    // In the order they opened.
    const std::vector<Document*>& Documents() const { return documents_; }
    std::vector<Document*> HeldBy(Window window) const;
    // The first document of the file (by its exact name); null for none.
    Document* Find(const std::string& fileName) const;
    // The other document of the same file (see the head of this file); null for none.
    Document* Twin(const Document& document) const;
    // Whether there is anything to save in the document: changes, or a file
    // still to be copied into the project folder.
    bool HasSomethingToSave(const Document& document);

    // A document's name or modified state changed: the listener (the main
    // window's title, its tabs' marks and status bar) shows it again.
    void SetChangedListener(std::function<void()> listener) { listener_ = std::move(listener); }
    void Changed();

    // ---- Files changed by other programs ----
    // The document holds what its file holds now: it has just read it, or
    // wrote it without the registry. (Registering, and the registry's own
    // writes and reloads, note it themselves.)
    void NoteFile(const Document& document);
    // Whether the document's file holds something other than what the
    // document last read or wrote there.
    bool ChangedOnDisk(const Document& document) const;
    // Coming back to the IDE: each file changed since its documents read or
    // wrote it is asked about once (`kFileModifiedOutside`, captioned
    // `caption`); Yes reloads its documents, No keeps them as they are and
    // is not asked again until the file changes once more (a save of them
    // still asks before it writes). A file that is gone is asked about too:
    // its reload fails and says so, and the document keeps its text.
    void CheckFilesChangedOutside(const std::string& caption);

    // ---- Saving ----
    // Saves one document. Answers 6 when it was written, 7 when nothing was
    // written (nothing to save, No, or a save that failed without a
    // question), 2 on Cancel. With `ask` a save that was wanted (Yes) but
    // wrote nothing (no name chosen, the copy or the write failed) answers 2
    // too, so that the close that asked keeps the changes. A failed write
    // keeps the old file, is said, and leaves the document modified under
    // its old name. A file the user made read-only is not replaced: that is
    // said, naming the file. A file another program changed since the
    // document read or wrote it is asked about first (`kFileChangedOnDisk`):
    // Yes reloads the document instead (6, nothing written), No writes, Cancel
    // writes nothing. Save As onto its own file and a write in place ask the same.
    int Save(Document& document, bool ask);
    // Writes the document under a new name; only once written does it take
    // that name and lose its modified mark (6). A failure is said and changes
    // nothing (7).
    int SaveAs(Document& document, const std::string& fileName);
    // Writes the document into its own file without a question, a name or a
    // copy (what a build saves before it compiles); with `markSaved` the
    // document is then unmodified. A failure is said.
    bool WriteInPlace(Document& document, bool markSaved = true);
    // Saves the documents in order, without questions, until one is
    // cancelled or not written: the rest keep their changes. `Done` says
    // whether every document that had something to save was written.
    struct SaveAllResult {
        int saved = 0;                      // documents written
        const Document* stopped = nullptr;  // the one that was not written
        bool Done() const { return stopped == nullptr; }
    };
    SaveAllResult SaveAll(const std::vector<Document*>& documents);

    // ---- Leaving ----
    // The one question before documents close. Of `closing`, a new file
    // that was never changed goes without a question; the documents with
    // changes are asked about once (one document: "Save changes to ...?";
    // all: the list of files). Yes (Save) saves each, No drops them, and
    // then every document of `closing` leaves its window (`Discard`); the
    // project's own document stays for its closing. True when they went;
    // false on Cancel or when a save wrote nothing (said by it), with
    // everything still open and nothing dropped. When the project is among
    // them and never saved, its new files are its own: Save writes them too.
    bool Leave(const std::vector<Document*>& closing, Leaving leaving);
    // Every document leaves its window without a question (nothing of them
    // is saved: the caller has asked, or there is nothing to keep).
    void DiscardAll(const std::vector<Document*>& documents);

    DocumentServices& Services() { return services_; }

private:
    // What a file held: nothing (no such file), something that could not be
    // read, or bytes of a size and a hash.
    struct FileContent {
        enum class State { Missing, Unreadable, Held } state = State::Missing;
        size_t size = 0, hash = 0;
        bool operator==(const FileContent&) const = default;
    };
    static FileContent ContentOf(const std::string& fileName);
    // What a document's file held when it last read or wrote it, and what
    // the user kept it apart from on coming back to the IDE.
    struct KnownFile {
        std::string file;
        FileContent content;
        std::optional<FileContent> kept;
    };
    // The file changed under `document` since it read or wrote it, as far
    // as that is known (a file it never read, or gone, is no change to write over).
    bool ChangedUnder(const Document& document, const std::string& fileName) const;
    // Before `document` is written into `fileName`: the question when
    // another program changed the file.
    enum class BeforeWrite { Write, Reloaded, Stop };
    BeforeWrite CheckBeforeWrite(Document& document, const std::string& fileName);
    // Every document of the file reads it again; a failure is said (once).
    bool ReloadFile(const std::string& fileName);
    // Writes `document` into `fileName`, minding the other document of the
    // same file; or reloads it instead, when the user chose what another
    // program wrote there.
    enum class Written { Yes, Reloaded, Not };
    Written Write(Document& document, const std::string& fileName);
    bool WriteOne(Document& document, const std::string& fileName);
    // Whether a close would ask about the document.
    bool Asked(const Document& document, bool projectIsNew) const;

    DocumentServices& services_;
    std::vector<Document*> documents_;
    std::map<const Document*, KnownFile> known_;
    std::function<void()> listener_;
};

}  // namespace qelmo
