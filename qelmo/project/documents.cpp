#include "qelmo/project/documents.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"

namespace qelmo {

namespace {

constexpr const char* kSaveCaption = "Save";
constexpr const char* kSaveErrorCaption = "Save Error";

// A file that is there and that the user made read-only (or that this user may not write).
bool ReadOnly(const std::string& fileName) {
    struct stat st {};
    const std::string native = platform::path::toNative(fileName);
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & S_IWUSR) == 0 || ::access(native.c_str(), W_OK) != 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && platform::path::equalNoCase(a, b);
}

// Where a document's changes are, as the question of one file with two
// documents names them.
std::string Where(const Document& d) {
    return d.Holder() == Window::None ? std::string("the project")
                                      : "the " + std::string(WindowName(d.Holder())) + " window";
}

}  // namespace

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

void DocumentRegistry::Register(Document& document) {
    if (Holds(&document)) return;
    documents_.push_back(&document);
    Changed();
}

void DocumentRegistry::Unregister(Document& document) {
    auto it = std::find(documents_.begin(), documents_.end(), &document);
    if (it == documents_.end()) return;
    documents_.erase(it);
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
    return PlanSave(state, false) != SavePlan::Nothing;
}

void DocumentRegistry::Changed() {
    if (listener_) listener_();
}

// ---- Saving -----------------------------------------------------------------------

bool DocumentRegistry::WriteOne(Document& document, const std::string& fileName) {
    if (ReadOnly(fileName)) {
        services_.Messages().Show(platform::path::fileName(fileName) + kLockedForWriting, kSaveErrorCaption,
                                  DialogIcon::Error);
        return false;
    }
    std::string failure, caption;
    if (document.Write(fileName, failure, caption)) return true;
    if (!failure.empty())
        services_.Messages().Show(failure, caption.empty() ? kSaveErrorCaption : caption, DialogIcon::Error);
    return false;
}

bool DocumentRegistry::Write(Document& document, const std::string& fileName) {
    Document* twin = nullptr;
    for (Document* d : documents_)
        if (d != &document && SameFile(d->FileName(), fileName)) twin = d;
    if (!twin) return WriteOne(document, fileName);
    if (twin->IsModified()) {
        if (!document.IsModified()) {
            // The other document holds the changes: they are what the file gets, and this one reads them.
            if (!WriteOne(*twin, fileName)) return false;
            twin->SetModified(false);
            twin->Saved(twin->FileName());
            document.Reload();
            return true;
        }
        // Both have changes: the user chooses, and only then is one of them dropped.
        std::string here = Where(document), there = Where(*twin);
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
        if (answer == kAnswerNo) {
            if (!WriteOne(*twin, fileName)) return false;
            twin->SetModified(false);
            twin->Saved(twin->FileName());
            document.Reload();
            return true;
        }
        if (answer != kAnswerYes) return false;
    }
    if (!WriteOne(document, fileName)) return false;
    // The other document shows what the file holds now.
    twin->Reload();
    return true;
}

int DocumentRegistry::Save(Document& document, bool ask) {
    const std::string oldName = document.FileName();
    const bool named = !oldName.empty();
    const DocumentState state{document.IsModified(), named, named && services_.IsFileToCopyIntoProject(oldName)};
    auto question = [&] {
        return services_.Messages().MessageBox(SaveQuestion(document.Caption()), kSaveCaption,
                                               DialogButtons::YesNoCancel, DialogIcon::Question);
    };
    // A save that was wanted and wrote nothing: the close that asked stops.
    const int notWritten = ask ? kAnswerCancel : kAnswerNo;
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
            document.SetFileName(chosen);
            if (Write(document, chosen)) break;
            document.SetFileName(oldName);  // untitled again, the changes kept
            return notWritten;
        }
        case SavePlan::Copy:
            // The copy gives the document its name in the project folder; its
            // content is then written over the copy.
            if (services_.CopyFileIntoProjectFolder(oldName) != kAnswerYes) return notWritten;
            if (!Write(document, document.FileName())) {
                Changed();
                return notWritten;
            }
            break;
        case SavePlan::AskThenWrite:
            if (const int answer = question(); answer != kAnswerYes) return answer;
            [[fallthrough]];
        case SavePlan::Write:
            if (!Write(document, oldName)) return notWritten;
            break;
    }
    document.SetModified(false);
    document.Saved(oldName);
    Changed();
    return kAnswerYes;
}

int DocumentRegistry::SaveAs(Document& document, const std::string& fileName) {
    const std::string oldName = document.FileName();
    document.SetFileName(fileName);
    if (!Write(document, fileName)) {
        document.SetFileName(oldName);
        return kAnswerNo;
    }
    document.SetModified(false);
    document.Saved(oldName);
    Changed();
    return kAnswerYes;
}

bool DocumentRegistry::WriteInPlace(Document& document, bool markSaved) {
    if (!Write(document, document.FileName())) return false;
    if (markSaved) document.SetModified(false);
    Changed();
    return true;
}

DocumentRegistry::SaveAllResult DocumentRegistry::SaveAll(const std::vector<Document*>& documents) {
    SaveAllResult result;
    for (Document* document : documents) {
        if (!Holds(document) || !HasSomethingToSave(*document)) continue;
        if (Save(*document, false) != kAnswerYes) {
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
    DiscardAll(going);
    return true;
}

void DocumentRegistry::DiscardAll(const std::vector<Document*>& documents) {
    const std::vector<Document*> going = documents;
    for (Document* d : going)
        if (Holds(d)) d->Discard();
    Changed();
}

}  // namespace qelmo
