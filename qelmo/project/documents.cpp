/*
 * Keeps the list of open documents and runs their saves, reloads and closes, asking the user
 * through services_. A save goes from Save to Write, which settles changes made by other programs
 * and a second document on the same file, and then to WriteOne, which does the writing. known_
 * holds the size and hash a document's file had when last read or written, and the checks for
 * outside changes compare with it. Leave asks about the documents that are going, saves them if
 * wanted and then discards them. The registry does not own the documents.
 */
#include "qelmo/project/documents.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"

namespace qelmo {

namespace {

constexpr const char* kSaveCaption = "Save";
constexpr const char* kSaveErrorCaption = "Save Error";

bool SameFile(const std::string& a, const std::string& b) { return platform::path::sameFile(a, b); }

// Where a document's changes are, as the question of one file with two
// documents names them.
std::string Where(const Document& d) {
    return d.Holder() == Window::None ? std::string("the project")
                                      : "the " + std::string(WindowName(d.Holder())) + " window";
}

}  // namespace

bool LockedForWriting(const std::string& fileName) {
    struct stat st {};
    const std::string native = platform::path::toNative(fileName);
    // A name with nothing at it, or with something that is no regular file, is not called locked,
    // so a first save can create the file.
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A cleared owner write bit counts as locked even where access would allow the write, as it
    // does for root: a file with mode 0444 is locked for root too.
    return (st.st_mode & S_IWUSR) == 0 || ::access(native.c_str(), W_OK) != 0;
}

std::string Document::ChangedOnDiskQuestion() const { return kFileChangedOnDisk; }

// The order of the tests matters: a document without a name needs one even when unchanged, and a
// file to copy is copied without a question even when ask is set. Named, not to copy and unchanged
// gives Nothing.
SavePlan PlanSave(const DocumentState& state, bool ask) {
    if (!state.named) return ask ? SavePlan::AskThenName : SavePlan::Name;
    if (state.toCopy) return SavePlan::Copy;
    if (!state.modified) return SavePlan::Nothing;
    return ask ? SavePlan::AskThenWrite : SavePlan::Write;
}

std::string SaveQuestion(const std::string& caption) { return "Save changes to " + caption + "?"; }

std::string RepairedSaveQuestion(const std::string& caption) {
    return caption + " was damaged and has been repaired at load: saving replaces the original file with the "
                     "repaired form.\n\n" +
           SaveQuestion(caption);
}

// ---- The list ---------------------------------------------------------------------

Document::~Document() {
    // Null when the document was not listed or the registry went first; the registry's destructor
    // clears the pointer so that this one does not reach into a dead list.
    if (registry_) registry_->Unregister(*this);
}

DocumentRegistry::~DocumentRegistry() {
    for (Document* d : documents_) d->registry_ = nullptr;
}

void DocumentRegistry::Register(Document& document) {
    if (Holds(&document)) return;
    documents_.push_back(&document);
    document.registry_ = this;
    // A document is listed as it opens: what its file holds is what it read.
    NoteFile(document);
    Changed();
}

void DocumentRegistry::Unregister(Document& document) {
    auto it = std::find(documents_.begin(), documents_.end(), &document);
    if (it == documents_.end()) return;
    documents_.erase(it);
    document.registry_ = nullptr;
    // known_ is keyed by address, so an entry left behind could be taken for a later document at
    // the same place in memory.
    known_.erase(&document);
    Changed();
}

bool DocumentRegistry::Holds(const Document* document) const {
    return document && std::find(documents_.begin(), documents_.end(), document) != documents_.end();
}

std::vector<Document*> DocumentRegistry::HeldBy(Window window) const {
    std::vector<Document*> held;
    for (Document* d : documents_)
        if (d->Holder() == window) held.push_back(d);
    return held;
}

Document* DocumentRegistry::Find(const std::string& fileName) const {
    for (Document* d : documents_)
        if (SameFile(d->FileName(), fileName)) return d;
    return nullptr;
}

Document* DocumentRegistry::Twin(const Document& document) const {
    const std::string file = document.FileName();
    for (Document* d : documents_)
        if (d != &document && SameFile(d->FileName(), file)) return d;
    return nullptr;
}

bool DocumentRegistry::HasSomethingToSave(const Document& document) {
    const std::string name = document.FileName();
    const DocumentState state{document.IsModified(), !name.empty(),
                              !name.empty() && services_.IsFileToCopyIntoProject(name)};
    // The plan differs from Nothing also for an unchanged document that has no name or is still to
    // be copied into the project.
    return PlanSave(state, false) != SavePlan::Nothing;
}

void DocumentRegistry::Changed() {
    if (listener_) listener_();
}

// ---- Files changed by other programs -----------------------------------------------

DocumentRegistry::FileContent DocumentRegistry::ContentOf(const std::string& fileName) {
    FileContent c;
    const std::string native = platform::path::toNative(fileName);
    // A missing file returns the default FileContent; a folder or a failed read gives Unreadable.
    if (!platform::path::exists(native)) return c;
    std::string bytes, error;
    if (!platform::path::isRegularFile(native) || !platform::text::readFile(native, bytes, error)) {
        c.state = FileContent::State::Unreadable;
        return c;
    }
    c.state = FileContent::State::Held;
    c.size = bytes.size();
    // Size and hash stand in for the text, so an outside change shows by content and not by time:
    // a file rewritten with the same bytes counts as unchanged.
    c.hash = std::hash<std::string>{}(bytes);
    return c;
}

void DocumentRegistry::NoteFile(const Document& document) {
    if (!Holds(&document)) return;
    const std::string file = document.FileName();
    if (file.empty()) {
        known_.erase(&document);
        return;
    }
    // A fresh record also clears kept, the content the user once chose to ignore.
    known_[&document] = KnownFile{file, ContentOf(file), std::nullopt};
}

bool DocumentRegistry::ChangedUnder(const Document& document, const std::string& fileName) const {
    auto it = known_.find(&document);
    // Without a record for exactly this name there is nothing to compare: a first save or a Save
    // As to another name gives false here.
    if (it == known_.end() || it->second.file != fileName || it->second.content.state != FileContent::State::Held)
        return false;
    const FileContent now = ContentOf(fileName);
    // A file that is gone or unreadable now is not taken as changed, so the write goes ahead
    // without a question.
    return now.state == FileContent::State::Held && now != it->second.content;
}

bool DocumentRegistry::ChangedOnDisk(const Document& document) const {
    return ChangedUnder(document, document.FileName());
}

DocumentRegistry::BeforeWrite DocumentRegistry::CheckBeforeWrite(Document& document, const std::string& fileName) {
    if (!ChangedUnder(document, fileName)) return BeforeWrite::Write;
    switch (services_.Messages().MessageBox(platform::path::fileName(fileName) + document.ChangedOnDiskQuestion(),
                                            document.ChangedOnDiskCaption(), DialogButtons::YesNoCancel,
                                            DialogIcon::Warning)) {
        // Yes takes the file's text in place of the write. If a document could not read it, the
        // save stops and the file stays as it is.
        case kAnswerYes: return ReloadFile(fileName) ? BeforeWrite::Reloaded : BeforeWrite::Stop;
        case kAnswerNo: return BeforeWrite::Write;
        default: return BeforeWrite::Stop;
    }
}

bool DocumentRegistry::ReloadFile(const std::string& fileName) {
    // One file, one failure said (a file that is gone cannot be read by any of them).
    bool read = true;
    // The loop walks a copy and tests Holds again, so a Reload that changes the list cannot break
    // it. The record is renewed after a successful Reload alone; otherwise the old one stays.
    for (Document* d : std::vector<Document*>(documents_)) {
        if (!Holds(d) || !SameFile(d->FileName(), fileName)) continue;
        if (d->Reload()) NoteFile(*d);
        else read = false;
    }
    if (!read)
        services_.Messages().Show("Error loading " + platform::path::fileName(fileName) + ".", "Load Error",
                                  DialogIcon::Error);
    Changed();
    return read;
}

void DocumentRegistry::CheckFilesChangedOutside(const std::string& caption) {
    std::vector<std::string> asked;
    for (Document* d : std::vector<Document*>(documents_)) {
        if (!Holds(d)) continue;
        const std::string file = d->FileName();
        auto known = known_.find(d);
        if (file.empty() || known == known_.end() || known->second.file != file ||
            known->second.content.state != FileContent::State::Held ||
            std::find(asked.begin(), asked.end(), file) != asked.end())
            continue;
        const FileContent now = ContentOf(file);
        // kept is what the file held when the user last answered No. The same content is not asked
        // about again, but a further change is. An unreadable file is passed over.
        if (now == known->second.content || now.state == FileContent::State::Unreadable ||
            known->second.kept == now)
            continue;
        asked.push_back(file);
        // Every document of the file goes with the one answer; a reload
        // drops what any of them holds unsaved, and the question says so.
        bool changes = false;
        for (Document* other : documents_)
            if (Holds(other) && other->IsModified() && SameFile(other->FileName(), file)) changes = true;
        const std::string question = "'" + file + "'" + kFileModifiedOutside + (changes ? kReloadDropsChanges : "");
        if (services_.Messages().MessageBox(question, caption, DialogButtons::YesNo, DialogIcon::Question) ==
            kAnswerYes) {
            ReloadFile(file);
        } else {
            // The answer counts for the other documents recorded under this name too. content
            // stays as it was, so CheckBeforeWrite still asks before a save overwrites the outside
            // change.
            for (auto& [document, k] : known_)
                if (k.file == file) k.kept = now;
        }
    }
}

// ---- Saving -----------------------------------------------------------------------

bool DocumentRegistry::WriteOne(Document& document, const std::string& fileName) {
    if (LockedForWriting(fileName)) {
        services_.Messages().Show(platform::path::fileName(fileName) + kLockedForWriting, kSaveErrorCaption,
                                  DialogIcon::Error);
        return false;
    }
    const WriteResult result = document.Write(fileName);
    if (result.written) {
        // What the file holds now is what this document wrote.
        if (Holds(&document)) known_[&document] = KnownFile{fileName, ContentOf(fileName), std::nullopt};
        return true;
    }
    if (!result.failure.empty())
        services_.Messages().Show(result.failure,
                                  result.failureCaption.empty() ? kSaveErrorCaption : result.failureCaption,
                                  DialogIcon::Error);
    return false;
}

// Yes means the file got the text of this document or of its twin, Reloaded that the file was read
// in place of a write, and Not that the save did not happen.
DocumentRegistry::Written DocumentRegistry::Write(Document& document, const std::string& fileName) {
    switch (CheckBeforeWrite(document, fileName)) {
        case BeforeWrite::Reloaded: return Written::Reloaded;
        case BeforeWrite::Stop: return Written::Not;
        case BeforeWrite::Write: break;
    }
    Document* twin = nullptr;
    for (Document* d : documents_)
        if (d != &document && SameFile(d->FileName(), fileName)) twin = d;
    if (!twin) return WriteOne(document, fileName) ? Written::Yes : Written::Not;
    // The document that did not write shows what the file holds now.
    const auto reload = [this](Document& d) {
        if (d.Reload()) NoteFile(d);
    };
    // The twin is marked saved here, since the callers of Write look after the document they
    // passed and not its twin. That document then reads the twin's text.
    const auto writeTwin = [&] {
        if (!WriteOne(*twin, fileName)) return Written::Not;
        twin->SetModified(false);
        twin->Saved(twin->FileName());
        reload(document);
        return Written::Yes;
    };
    // Three cases: a changed twin and an unchanged document write the twin, two changed ones ask,
    // and an unchanged twin lets this document be written and is then reloaded.
    if (twin->IsModified()) {
        // The other document holds the changes: they are what the file gets, and this one reads them.
        if (!document.IsModified()) return writeTwin();
        // Both have changes: the user chooses, and only then is one of them dropped.
        std::string here = Where(document), there = Where(*twin);
        // Two tabs of one window would give the same words twice, so the question tells them apart
        // as the tab being saved and the other one.
        if (here == there) {
            here = "the tab being saved";
            there = "its other tab in " + there;
        }
        const int answer = services_.Messages().MessageBox(
            platform::path::fileName(fileName) + " has changes in " + here + " and in " + there +
                ", and only one of them can be written to it.\n\nYes writes " + here + " (the changes in " + there +
                " are dropped).\nNo writes " + there + " (the changes in " + here +
                " are dropped).\nCancel writes neither.",
            kSaveCaption, DialogButtons::YesNoCancel, DialogIcon::Warning);
        if (answer == kAnswerNo) return writeTwin();
        if (answer != kAnswerYes) return Written::Not;
    }
    if (!WriteOne(document, fileName)) return Written::Not;
    reload(*twin);
    return Written::Yes;
}

int DocumentRegistry::Save(Document& document, bool ask) {
    // A termination signal that came during the saves before (slow ones)
    // is answered before anything more is written.
    if (services_.AnswerSignal()) return kAnswerCancel;
    // Taken before a name dialog or a copy changes it: it puts an untitled document back after a
    // failed write, and Saved is told of it.
    const std::string oldName = document.FileName();
    const bool named = !oldName.empty();
    const DocumentState state{document.IsModified(), named, named && services_.IsFileToCopyIntoProject(oldName)};
    auto question = [&] {
        return services_.Messages().MessageBox(SaveQuestion(document.Caption()), kSaveCaption,
                                               DialogButtons::YesNoCancel, DialogIcon::Question);
    };
    // A save that was wanted and wrote nothing: the close that asked stops.
    const int notWritten = ask ? kAnswerCancel : kAnswerNo;
    Written written = Written::Not;
    switch (PlanSave(state, ask)) {
        case SavePlan::Nothing: return kAnswerNo;
        case SavePlan::AskThenName:
        case SavePlan::Name: {
            if (ask) {
                const int answer = question();
                if (answer != kAnswerYes) return answer;
            }
            std::string chosen = document.Caption();
            if (!services_.NameDialog(chosen)) return notWritten;
            // The name is set before the write, because Write may reload this document and
            // NoteFile then records it under its current name.
            document.SetFileName(chosen);
            written = Write(document, chosen);
            if (written != Written::Not) break;
            document.SetFileName(oldName);  // untitled again, the changes kept
            return notWritten;
        }
        case SavePlan::Copy:
            // The copy gives the document its name in the project folder; its
            // content is then written over the copy.
            if (services_.CopyFileIntoProjectFolder(oldName) != kAnswerYes) return notWritten;
            written = Write(document, document.FileName());
            if (written == Written::Not) {
                // The copy has already changed the document's name, so the listener is told
                // although the write failed.
                Changed();
                return notWritten;
            }
            document.WroteOverCopy(document.FileName());
            break;
        case SavePlan::AskThenWrite:
            if (const int answer = question(); answer != kAnswerYes) return answer;
            [[fallthrough]];
        case SavePlan::Write:
            written = Write(document, oldName);
            if (written == Written::Not) return notWritten;
            break;
    }
    // Reloaded in place of the write (the user chose what another program
    // wrote there): nothing is left to save, and nothing was saved.
    if (written == Written::Yes) {
        document.SetModified(false);
        document.Saved(oldName);
    }
    Changed();
    return kAnswerYes;
}

// Sets the new name for the write and puts the old one back when nothing was written. A reload in
// place of the write returns Yes as well but calls neither SetModified nor Saved. Unlike Save, it
// does not answer Cancel.
int DocumentRegistry::SaveAs(Document& document, const std::string& fileName) {
    const std::string oldName = document.FileName();
    document.SetFileName(fileName);
    const Written written = Write(document, fileName);
    if (written == Written::Not) {
        document.SetFileName(oldName);
        return kAnswerNo;
    }
    if (written == Written::Yes) {
        document.SetModified(false);
        document.Saved(oldName);
    }
    Changed();
    return kAnswerYes;
}

// With markSaved false the document's modified state is not cleared here. Saved is not called for
// it on this path, and true also covers a reload in place of the write.
bool DocumentRegistry::WriteInPlace(Document& document, bool markSaved) {
    const Written written = Write(document, document.FileName());
    if (written == Written::Not) return false;
    if (markSaved && written == Written::Yes) document.SetModified(false);
    Changed();
    return true;
}

DocumentRegistry::SaveAllResult DocumentRegistry::SaveAll(const std::vector<Document*>& documents) {
    SaveAllResult result;
    for (Document* document : documents) {
        // Tested at the document's own turn, because an earlier save may have settled it as a
        // twin.
        if (!Holds(document) || !HasSomethingToSave(*document)) continue;
        if (Save(*document, false) != kAnswerYes) {
            // The first save that does not return Yes ends the run; files written before it stay
            // written and counted.
            result.stopped = document;
            break;
        }
        ++result.saved;
    }
    return result;
}

// ---- Leaving ----------------------------------------------------------------------

bool DocumentRegistry::Asked(const Document& document, bool projectIsNew) const {
    // A new file: asked about when changed, or when the new project it
    // belongs to is asked about; an untouched one simply goes.
    if (services_.IsNewFile(document.FileName())) return document.IsModified() || projectIsNew;
    return document.IsModified();
}

bool DocumentRegistry::Leave(const std::vector<Document*>& closing, Leaving leaving) {
    std::vector<Document*> going;
    for (Document* d : closing)
        if (Holds(d) && std::find(going.begin(), going.end(), d) == going.end()) going.push_back(d);
    // Found before the lists are made, because Asked needs it for documents of the windows too: a
    // new project brings its untouched new files into the question.
    bool projectIsNew = false;
    for (Document* d : going)
        if (d->Holder() == Window::None && services_.IsNewFile(d->FileName())) projectIsNew = true;
    // The project comes last: its file names the files saved before it.
    std::vector<Document*> asked;
    for (Document* d : going)
        if (d->Holder() != Window::None && Asked(*d, projectIsNew)) asked.push_back(d);
    for (Document* d : going)
        if (d->Holder() == Window::None && Asked(*d, projectIsNew)) asked.push_back(d);

    if (!asked.empty()) {
        int answer = kAnswerCancel;
        if (leaving == Leaving::One && asked.size() == 1) {
            const Document& d = *asked.front();
            const int box = services_.Messages().MessageBox(
                d.RepairedAtLoad() ? RepairedSaveQuestion(d.Caption()) : SaveQuestion(d.Caption()), kSaveCaption,
                DialogButtons::YesNoCancel, d.RepairedAtLoad() ? DialogIcon::Warning : DialogIcon::Question);
            // Yes becomes OK to match the answer of the list, so the code below handles one set of
            // answers.
            answer = box == kAnswerYes ? kAnswerOk : box == kAnswerNo ? kAnswerNo : kAnswerCancel;
        } else {
            std::vector<ClosingFile> files;
            for (Document* d : asked) files.push_back({d->Caption(), d->RepairedAtLoad()});
            answer = services_.AskToSaveList(files);
        }
        if (answer != kAnswerOk && answer != kAnswerNo) return false;
        if (answer == kAnswerOk) {
            for (Document* d : asked) {
                if (!Holds(d) || !HasSomethingToSave(*d)) continue;
                // Nothing written (the dialog cancelled, the write said why): nothing goes.
                if (Save(*d, false) != kAnswerYes) return false;
            }
        }
    }
    // This takes going, not asked: the documents that needed no question leave as well, and after
    // No the unsaved changes go with them.
    DiscardAll(going);
    return true;
}

void DocumentRegistry::DiscardAll(const std::vector<Document*>& documents) {
    // The list is copied so that a Discard which changes the vector passed in cannot break the
    // loop, and Holds skips a document that an earlier Discard took off the list.
    const std::vector<Document*> going = documents;
    for (Document* d : going)
        if (Holds(d)) d->Discard();
    Changed();
}

}  // namespace qelmo
