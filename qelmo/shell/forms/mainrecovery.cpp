// TMainForm: termination signals, which cannot ask. Their notice comes
// through a pipe into the event loop; there every document with changes is
// copied into the recovery folder (never over its file) and the program
// ends. The next opening of the project, or the next start without one,
// offers the copies.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/path.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "qelmo/project/projectfile.h"
#include "qelmo/project/recovery.h"
#include "qelmo/shell/forms/mainform.h"

namespace qelmo {

namespace {

std::string FullName(const std::string& fileName) {
    return fileName.empty() ? std::string() : platform::path::normalize(platform::path::absolute(fileName));
}

}  // namespace

void TMainForm::AnswerTerminationSignals() {
    if (signalNotifier_) return;
    if (::pipe2(signalNotice_, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalNotice_[0] = signalNotice_[1] = -1;
        return;
    }
    signalNotifier_ = new QSocketNotifier(signalNotice_[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] { AnswerPendingSignal(); });
    platform::tempfile::answerTerminationSignals(signalNotice_[1], signalGraceSeconds_);
}

void TMainForm::StopAnsweringSignals() {
    if (!signalNotifier_) return;
    platform::tempfile::stopAnsweringTerminationSignals();
    delete signalNotifier_;
    signalNotifier_ = nullptr;
    for (int& fd : signalNotice_) {
        ::close(fd);
        fd = -1;
    }
}

// Also asked between the saves of Save All and of a close, which a slow
// folder may make last longer than the grace: the copies are kept as soon
// as a save ends.
bool TMainForm::AnswerPendingSignal() {
    unsigned char sig = 0;
    if (signalNotice_[0] < 0 || ::read(signalNotice_[0], &sig, 1) != 1) return false;
    KeepCopiesAndEnd(sig);
    return true;
}

void TMainForm::KeepCopiesAndEnd(int sig) {
    // What an open dialog holds that is not in its document yet (the rows
    // of a define table) goes into it first, or is said not to be kept.
    RecoveryExtras extras;
    if (openEdits_) openEdits_(extras.notes);
    const std::vector<RecoveryCopy> copies = CopiesOfChanges(extras);
    std::string error;
    if ((!copies.empty() || !extras.notes.empty()) &&
        !KeepRecoveryCopies(RecoveryFolder(), FullName(Project->ProjectOpen ? Project->FileName : ""), copies, error,
                            extras))
        std::fprintf(stderr, "qelmo: %s\n", error.c_str());
    if (!endOnSignal_) platform::tempfile::endBySignal(sig);
    endOnSignal_(sig);
    // An end that returned (a test's): the program goes on, and the next
    // signal is answered as the first.
    platform::tempfile::answerTerminationSignals(signalNotice_[1], signalGraceSeconds_);
}

std::vector<RecoveryCopy> TMainForm::CopiesOfChanges(RecoveryExtras& extras) {
    // The project file leaves out the new files of the temporary folder:
    // their entries are kept beside the copies, and the project's copy
    // names the new screens of the set where the set's copy has them.
    Document& project = files_->Project();
    bool changes = false;
    for (Document* document : documents_->Documents())
        changes = changes || (document != &project && document->IsModified() && !document->FileName().empty());
    std::vector<std::pair<int, std::string>> screens;
    // Without a project (or of one never saved) too: the new files of
    // File > New wait there for their first save, which puts them into the
    // folder the wizard named.
    for (int i = 0; i < Project->EntryCount(); ++i) {
        const std::string name = Project->GetFileName(i);
        if (!InTempFolder(state_, name)) continue;
        ProjectEntry entry = Project->Entries[size_t(i)];
        entry.Name = FullName(name);
        extras.newEntries.push_back(entry.Text());
        if (changes && Project->ProjectOpen && Project->KindAt(i).Has(kKindOneSet))
            screens.push_back({i, name});
    }
    if (Project->FileName.empty() && !extras.newEntries.empty()) extras.newFilesFolder = CurrentFolder;
    // As a save of the set moves them into the project's folder.
    auto moveScreens = [&](bool back) {
        for (const auto& [i, name] : screens) {
            const char state = Project->GetFileState(i);
            Project->RenameFile(i, back ? name : platform::path::join(CurrentFolder, platform::path::fileName(name)));
            Project->SetFileState(i, back ? (state == '0' ? '2' : '3') : (state == '2' ? '0' : '1'));
        }
    };
    moveScreens(false);
    // The project's copy is taken last, as Save All writes it last: a
    // diagram's text counts the operands it uses into the project's tables.
    std::vector<Document*> documents;
    for (Document* document : documents_->Documents())
        if (document != &project) documents.push_back(document);
    if (documents_->Holds(&project)) documents.push_back(&project);
    std::vector<RecoveryCopy> copies;
    for (Document* document : documents) {
        const bool entries = document == &project && !screens.empty();
        if ((!document->IsModified() && !entries) || document->FileName().empty()) continue;
        RecoveryCopy copy{FullName(document->FileName()), {}};
        if (!document->CopyText(copy.bytes)) continue;
        std::string onDisk, error;
        if (!document->IsModified() && platform::text::readFile(copy.file, onDisk, error) && onDisk == copy.bytes)
            continue;
        copies.push_back(std::move(copy));
    }
    moveScreens(true);  // as they were, for a program that goes on (a test's)
    return copies;
}

namespace {

// Where the copy of `file` goes when its project was kept at `was` and is
// opened at `now`: the same place in the project's new folder; a file
// outside the project's folder stays where it was.
std::string MovedWithProject(const std::string& file, const std::string& was, const std::string& now) {
    const std::string from = platform::path::directory(was), to = platform::path::directory(now);
    const std::string relative = platform::path::relativeTo(from, file);
    if (relative.empty() || relative.rfind("..", 0) == 0 || relative[0] == '/') return file;
    return platform::path::join(to, relative);
}

}  // namespace

TMainForm::RecoveredSet TMainForm::OfferRecoveryCopies(const std::string& project) {
    const std::string folder = RecoveryFolder();
    const std::string key = FullName(project);
    RecoveredSet put;
    // The copies kept for this project where it is; else those of a project
    // of its name that is no longer where it was (its folder renamed or
    // moved); at a start without a project, those of every project gone.
    std::vector<KeptProject> offers;
    if (std::vector<KeptCopy> kept = FindRecoveryCopies(folder, key); !kept.empty()) {
        offers.push_back({key, std::move(kept)});
    } else if (RecoveryExtras extras = FindRecoveryExtras(folder, key); !extras.notes.empty()) {
        ShowRecoveryNotes(extras.notes);
        DropRecoveryCopies(folder, key);
    }
    if (offers.empty() || key.empty()) {
        for (KeptProject& orphan : FindOrphanedCopies(folder)) {
            const bool ours = key.empty() || platform::path::equalNoCase(platform::path::fileName(orphan.project),
                                                                         platform::path::fileName(key));
            if (ours) offers.push_back(std::move(orphan));
        }
    }
    for (const KeptProject& offer : offers) {
        const bool moved = offer.project != key;
        std::string question = moved ? MovedProjectQuestion(offer, key) : RecoveryQuestion(offer.copies);
        const RecoveryExtras extras = FindRecoveryExtras(folder, offer.project);
        for (const std::string& note : extras.notes) question += "\n\n" + note;
        const int answer = messages_->MessageBox(question, kRecoveryCaption, DialogButtons::YesNoCancel,
                                                 DialogIcon::Question);
        if (answer != kAnswerYes && answer != kAnswerNo) continue;
        bool allPut = true;
        for (const KeptCopy& copy : offer.copies) {
            if (answer != kAnswerYes) break;
            std::string target = moved && !key.empty() ? MovedWithProject(copy.file, offer.project, key) : copy.file;
            std::string error;
            // The project's folder of then is made again when it was removed.
            if (moved && key.empty() && platform::path::isInside(copy.file, platform::path::directory(offer.project)))
                platform::path::makeDirectories(platform::path::directory(copy.file), error);
            // A new file of a run's temporary folder, which went with that
            // run, comes back as a new file of this run's.
            const bool gone = !platform::path::isDirectory(platform::path::directory(target));
            if (gone) target = platform::path::join(RunTempFolder(), platform::path::fileName(copy.file));
            if (!PutCopyInPlace(copy, target, error)) {
                // The copies stay for another time.
                messages_->Show(copy.file + kRecoveryNotPut + error + ")", kRecoveryCaption, DialogIcon::Error);
                allPut = false;
                break;
            }
            put.files.push_back({target, gone, copy.file});
        }
        if (answer == kAnswerYes) {
            put.newEntries.insert(put.newEntries.end(), extras.newEntries.begin(), extras.newEntries.end());
            if (!extras.newFilesFolder.empty()) put.newFilesFolder = extras.newFilesFolder;
        }
        if (allPut) DropRecoveryCopies(folder, offer.project);
    }
    return put;
}

void TMainForm::ShowRecoveryNotes(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) text += (text.empty() ? "" : "\n\n") + note;
    messages_->Show(text, kRecoveryCaption, DialogIcon::Warning);
}

void TMainForm::OpenRecoveredFiles(const RecoveredSet& set) {
    // A new file is its entry's again, in this run's temporary folder, to
    // be copied into the project's folder (or the one File > New named) at
    // its first save as it was; one that did not come back has nothing to name.
    if (!Project->ProjectOpen && platform::path::isDirectory(set.newFilesFolder)) SetCurrentFolder(set.newFilesFolder);
    for (const std::string& text : set.newEntries) {
        ProjectEntry entry = ParseProjectEntry(text);
        for (const Recovered& r : set.files) {
            if (!r.modified || r.was != entry.Name || Project->FindFile(r.file) >= 0) continue;
            entry.Name = r.file;
            Project->Entries.push_back(entry);
            Project->GrowIndexArrays(Project->EntryCount() - 1);
            if (Project->ProjectOpen) files_->ProjectChanged();
        }
    }
    for (const Recovered& r : set.files) {
        if (!documents_->Find(r.file)) files_->OpenByKind(r.file);
        // A new file that holds nothing saved would leave unasked.
        if (Document* document = documents_->Find(r.file); document && r.modified) document->SetModified(true);
    }
    if (!set.files.empty()) {
        RefreshProjectTree();
        documents_->Changed();
    }
}

}  // namespace qelmo
