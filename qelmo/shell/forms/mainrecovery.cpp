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
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char sig = 0;
        if (::read(signalNotice_[0], &sig, 1) == 1) KeepCopiesAndEnd(sig);
    });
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

void TMainForm::KeepCopiesAndEnd(int sig) {
    std::vector<RecoveryCopy> copies;
    for (Document* document : documents_->Documents()) {
        if (!document->IsModified() || document->FileName().empty()) continue;
        RecoveryCopy copy{FullName(document->FileName()), {}};
        if (document->CopyText(copy.bytes)) copies.push_back(std::move(copy));
    }
    std::string error;
    if (!copies.empty() &&
        !KeepRecoveryCopies(RecoveryFolder(), FullName(Project->ProjectOpen ? Project->FileName : ""), copies, error))
        std::fprintf(stderr, "qelmo: %s\n", error.c_str());
    if (!endOnSignal_) platform::tempfile::endBySignal(sig);
    endOnSignal_(sig);
    // An end that returned (a test's): the program goes on, and the next
    // signal is answered as the first.
    platform::tempfile::answerTerminationSignals(signalNotice_[1], kSignalGraceSeconds);
}

std::vector<TMainForm::Recovered> TMainForm::OfferRecoveryCopies(const std::string& project) {
    const std::string folder = RecoveryFolder();
    const std::string key = FullName(project);
    const std::vector<KeptCopy> kept = FindRecoveryCopies(folder, key);
    if (kept.empty()) return {};
    const int answer =
        messages_->MessageBox(RecoveryQuestion(kept), kRecoveryCaption, DialogButtons::YesNoCancel, DialogIcon::Question);
    if (answer != kAnswerYes && answer != kAnswerNo) return {};
    std::vector<Recovered> put;
    if (answer == kAnswerYes) {
        for (const KeptCopy& copy : kept) {
            // A new file of a run's temporary folder, which went with that
            // run, comes back as a new file of this run's.
            const bool gone = !platform::path::isDirectory(platform::path::directory(copy.file));
            const std::string target =
                gone ? platform::path::join(RunTempFolder(), platform::path::fileName(copy.file)) : copy.file;
            std::string error;
            if (!PutCopyInPlace(copy, target, error)) {
                // The copies stay for another time.
                messages_->Show(copy.file + kRecoveryNotPut + error + ")", kRecoveryCaption, DialogIcon::Error);
                return put;
            }
            put.push_back({target, gone});
        }
    }
    DropRecoveryCopies(folder, key);
    return put;
}

void TMainForm::OpenRecoveredFiles(const std::vector<Recovered>& files) {
    for (const Recovered& r : files) {
        if (!documents_->Find(r.file)) files_->OpenByKind(r.file);
        // A new file that holds nothing saved would leave unasked.
        if (Document* document = documents_->Find(r.file); document && r.modified) document->SetModified(true);
    }
    if (!files.empty()) documents_->Changed();
}

}  // namespace qelmo
