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
#include "qelmo/project/recovery.h"
#include "qelmo/shell/forms/mainform.h"

namespace qelmo {

namespace {

// Long enough to write the copies of every open document; a program that
// does not end within it is ended as it would be without the copies.
constexpr unsigned kSignalGraceSeconds = 5;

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
    platform::tempfile::answerTerminationSignals(signalNotice_[1], kSignalGraceSeconds);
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
    std::vector<std::string> notes;
    if (openEdits_) openEdits_(notes);
    std::vector<RecoveryCopy> copies;
    bool newFiles = false;
    Document& project = files_->Project();
    for (Document* document : documents_->Documents()) {
        if (!document->IsModified() || document->FileName().empty()) continue;
        RecoveryCopy copy{FullName(document->FileName()), {}};
        if (!document->CopyText(copy.bytes)) continue;
        copies.push_back(std::move(copy));
        newFiles = newFiles || documentServices_->IsNewFile(document->FileName());
    }
    // A new file (a new screen of a set, too) needs its project entry,
    // which the project file may not hold yet.
    if (newFiles && documents_->Holds(&project) && !project.IsModified()) {
        RecoveryCopy copy{FullName(project.FileName()), {}};
        std::string onDisk, error;
        if (!copy.file.empty() && project.CopyText(copy.bytes) &&
            (!platform::text::readFile(copy.file, onDisk, error) || onDisk != copy.bytes))
            copies.push_back(std::move(copy));
    }
    std::string error;
    if ((!copies.empty() || !notes.empty()) &&
        !KeepRecoveryCopies(RecoveryFolder(), FullName(Project->ProjectOpen ? Project->FileName : ""), copies, error,
                            notes))
        std::fprintf(stderr, "qelmo: %s\n", error.c_str());
    if (!endOnSignal_) platform::tempfile::endBySignal(sig);
    endOnSignal_(sig);
    // An end that returned (a test's): the program goes on, and the next
    // signal is answered as the first.
    platform::tempfile::answerTerminationSignals(signalNotice_[1], kSignalGraceSeconds);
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

std::vector<TMainForm::Recovered> TMainForm::OfferRecoveryCopies(const std::string& project) {
    const std::string folder = RecoveryFolder();
    const std::string key = FullName(project);
    std::vector<Recovered> put;
    // The copies kept for this project where it is; else those of a project
    // of its name that is no longer where it was (its folder renamed or
    // moved); at a start without a project, those of every project gone.
    std::vector<KeptProject> offers;
    if (std::vector<KeptCopy> kept = FindRecoveryCopies(folder, key); !kept.empty()) {
        offers.push_back({key, std::move(kept)});
    } else if (std::vector<std::string> notes = FindRecoveryNotes(folder, key); !notes.empty()) {
        ShowRecoveryNotes(notes);
        DropRecoveryCopies(folder, key);
    }
    if (offers.empty()) {
        for (KeptProject& orphan : FindOrphanedCopies(folder)) {
            const bool ours = key.empty() || platform::path::equalNoCase(platform::path::fileName(orphan.project),
                                                                         platform::path::fileName(key));
            if (ours) offers.push_back(std::move(orphan));
        }
    }
    for (const KeptProject& offer : offers) {
        const bool moved = offer.project != key;
        std::string question = moved ? MovedProjectQuestion(offer, key) : RecoveryQuestion(offer.copies);
        for (const std::string& note : FindRecoveryNotes(folder, offer.project)) question += "\n\n" + note;
        const int answer = messages_->MessageBox(question, kRecoveryCaption, DialogButtons::YesNoCancel,
                                                 DialogIcon::Question);
        if (answer != kAnswerYes && answer != kAnswerNo) continue;
        bool allPut = true;
        for (const KeptCopy& copy : offer.copies) {
            if (answer != kAnswerYes) break;
            std::string target = moved && !key.empty() ? MovedWithProject(copy.file, offer.project, key) : copy.file;
            std::string error;
            // The project's folder of then is made again when it was removed.
            if (moved && key.empty() && platform::path::directory(copy.file) ==
                                            platform::path::directory(offer.project))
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
            put.push_back({target, gone, copy.file});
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

void TMainForm::OpenRecoveredFiles(const std::vector<Recovered>& files) {
    for (const Recovered& r : files) {
        // A new file of the project is its entry's again, to be copied into
        // the project's folder at its first save as it was.
        if (r.modified && Project->ProjectOpen) {
            const int entry = Project->FindFile(r.was);
            if (Project->InRange(entry)) {
                Project->RenameFile(entry, r.file);
                files_->ProjectChanged();
            }
        }
        if (!documents_->Find(r.file)) files_->OpenByKind(r.file);
        // A new file that holds nothing saved would leave unasked.
        if (Document* document = documents_->Find(r.file); document && r.modified) document->SetModified(true);
    }
    if (!files.empty()) {
        RefreshProjectTree();
        documents_->Changed();
    }
}

}  // namespace qelmo
