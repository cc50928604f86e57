#include "platform/outputset.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/tempfile.h"

namespace platform {
namespace {

std::atomic<OutputHook> g_hook{nullptr};

void tell(OutputStep step, const std::string& path) {
    if (OutputHook hook = g_hook.load()) hook(step, path);
}

}  // namespace

void setOutputHook(OutputHook hook) { g_hook.store(hook); }

OutputSet::~OutputSet() { discard(); }

OutputSet::OutputSet(OutputSet&& other) noexcept
    : entries_(std::move(other.entries_)),
      failedPath_(std::move(other.failedPath_)),
      failedError_(other.failedError_),
      failedMaking_(other.failedMaking_) {
    other.entries_.clear();
}

OutputSet& OutputSet::operator=(OutputSet&& other) noexcept {
    if (this != &other) {
        discard();
        entries_ = std::move(other.entries_);
        other.entries_.clear();
        failedPath_ = std::move(other.failedPath_);
        failedError_ = other.failedError_;
        failedMaking_ = other.failedMaking_;
    }
    return *this;
}

bool OutputSet::fail(const std::string& path, int error, bool making) {
    failedPath_ = path;
    failedError_ = error;
    failedMaking_ = making;
    return false;
}

void OutputSet::drop(Entry& entry) {
    tempfile::remove(entry.staged);
    if (entry.lock >= 0) ::close(entry.lock);
    entry.lock = -1;
}

void OutputSet::add(Entry entry) {
    for (Entry& e : entries_) {
        if (e.path != entry.path) continue;
        drop(e);
        e = std::move(entry);
        return;
    }
    entries_.push_back(std::move(entry));
}

bool OutputSet::stage(const std::string& p, std::string_view bytes, text::Durability durability) {
    const std::string native = path::toNative(p);
    struct stat old{};
    const bool exists = ::stat(native.c_str(), &old) == 0;
    // A folder in the output's place would refuse the rename at the commit,
    // after other outputs of the set had taken their places.
    if (exists && S_ISDIR(old.st_mode)) return fail(p, EISDIR, true);
    std::string staged;
    const int fd = tempfile::createStaging(native, staged);
    if (fd < 0) return fail(p, errno, true);
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    bool written = text::writeAll(fd, bytes);
    if (written && durability == text::Durability::Synced && ::fsync(fd) != 0 && errno != EINVAL) written = false;
    int error = errno;
    // The lock stays with a second descriptor until the file takes its
    // place; closing the first reports what a write left to the close.
    const int lock = written ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        if (lock >= 0) ::close(lock);
        tempfile::remove(staged);
        return fail(p, error);
    }
    add({native, staged, p, lock});
    tell(OutputStep::Staged, native);
    return true;
}

void OutputSet::adopt(const std::string& p, const std::string& staged, int lock) {
    const std::string native = path::toNative(p);
    add({native, path::toNative(staged), p, lock});
    tell(OutputStep::Staged, native);
}

bool OutputSet::commit(std::optional<int> runDone) {
    // A folder that took an output's place since it was staged would refuse
    // its rename after others had taken theirs: none takes its place then.
    for (const Entry& e : entries_) {
        struct stat st{};
        if (::stat(e.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            fail(e.shown, EISDIR);
            discard();
            return false;
        }
    }
    bool ok = true;
    {
        tempfile::CleanupSignalsHeld held;
        size_t i = 0;
        for (; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (::rename(e.staged.c_str(), e.path.c_str()) != 0) {
                ok = fail(e.shown, errno);
                break;
            }
            tempfile::forget(e.staged);
            if (e.lock >= 0) ::close(e.lock);
            e.lock = -1;
            tell(OutputStep::Renamed, e.path);
            tempfile::answerProgress();
        }
        for (; i < entries_.size(); ++i) drop(entries_[i]);
        entries_.clear();
        // Before the held signals are let go: one that came while the
        // outputs took their places finds the run done.
        if (ok && runDone) tempfile::runDone(*runDone);
    }
    return ok;
}

void OutputSet::discard() {
    for (Entry& e : entries_) drop(e);
    entries_.clear();
}

}  // namespace platform
