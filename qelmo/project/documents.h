// What the IDE saves, and the one way it saves it. A `Document` is a thing
// the user edits that lives in a file (a page of text, a diagram, a screen
// set): it knows its file, whether it holds changes not yet written, and how
// to write itself. `DocumentManager` runs the save of any document: the
// question, the name for a document that has none, the copy of a project
// file that still lies outside the project folder, the write, and the mark
// afterwards; it also closes, saves as and saves a row of documents. Neither
// knows a widget: questions go through `MessageBoxService`, the name dialog
// and the copy through `DocumentServices`, so all of it runs headless.
//
// A new kind of document writes itself (`Document::Write`) and its window
// asks the manager; nothing else changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qelmo/project/messagebox.h"

namespace qelmo {

class Document {
public:
    virtual ~Document() = default;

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
    // file as it was. On failure `failure` is the text the user is shown (with
    // `failureCaption`), or stays empty when the writer has said why itself.
    virtual bool Write(const std::string& fileName, std::string& failure, std::string& failureCaption) = 0;
    // Called by the manager once the document was written and marked saved
    // (Save, Save As); `nameBefore` is the name it had. A window shows it
    // saved here (its status line, the tab's text).
    virtual void Saved(const std::string& /*nameBefore*/) {}
};

// What the manager needs of the main window besides the message boxes.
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
    Keep,          // closing for Exit: neither asked nor written (answers 7)
};

struct DocumentState {
    bool modified = false;
    bool named = false;   // false: untitled
    bool toCopy = false;  // a project file still outside the project folder
};

// `ask`: the user is asked first (a close); `closingForExit`: a window that
// closes for Exit drops a named document's changes without a question.
SavePlan PlanSave(const DocumentState& state, bool ask, bool closingForExit = false);

// The question before a document is saved or closed.
std::string SaveQuestion(const std::string& caption);

// Whether a document goes after its save answered `answer`: never on Cancel;
// with `keep` only when nothing was saved (7).
bool ClosesAfter(int answer, bool keep);

class DocumentManager {
public:
    explicit DocumentManager(DocumentServices& services) : services_(services) {}

    // Saves one document. Answers 6 when it was written, 7 when nothing was
    // written (nothing to save, No, or a save that failed without a
    // question), 2 on Cancel. With `ask` a save that was wanted (Yes) but
    // wrote nothing (no name chosen, the copy or the write failed) answers 2
    // too, so that the close that asked keeps the changes. A failed write
    // keeps the old file, is said, and leaves the document modified under
    // its old name.
    int Save(Document& document, bool ask, bool closingForExit = false);
    // Writes the document under a new name; only once written does it take
    // that name and lose its modified mark (6). A failure is said and changes
    // nothing (7).
    int SaveAs(Document& document, const std::string& fileName);
    // Writes the document into its own file without a question, a name or a
    // copy (what a build saves before it compiles); with `markSaved` the
    // document is then unmodified. A failure is said.
    bool WriteInPlace(Document& document, bool markSaved = true);
    // The save question of a close, then `drop` when the document may go
    // (see `ClosesAfter`). The answer of the save.
    int Close(Document& document, bool keep, bool closingForExit, const std::function<void()>& drop);

    // Saves the documents in order, without questions, until one is
    // cancelled or not written: the rest keep their changes. `Done` says
    // whether every document that had something to save was written.
    struct SaveAllResult {
        int saved = 0;                // documents written
        const Document* stopped = nullptr;  // the one that was not written
        bool Done() const { return stopped == nullptr; }
    };
    SaveAllResult SaveAll(const std::vector<Document*>& documents);

    DocumentServices& Services() { return services_; }

private:
    bool Write(Document& document, const std::string& fileName);

    DocumentServices& services_;
};

}  // namespace qelmo
