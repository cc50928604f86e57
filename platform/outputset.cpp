#include "platform/outputset.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/direntries.h"
#include "platform/path.h"
#include "platform/tempfile.h"

namespace platform {
// A record's contents, outside the anonymous namespace: OutputSet::Record,
// a class the header declares, holds one.
namespace outputrecord {

// A staging file as a record names it: its name, its output's, and once
// the run commits, the staging file's inode, by which a later run tells
// whether that output had taken its place (0: not known).
struct StagedText {
    std::string name;
    std::string target;
    unsigned long long inode = 0;
};

// A record as written: its run, whether that run had begun renaming, the
// outputs it claims and its staging files with their outputs.
struct RecordText {
    long pid = 0;
    bool committing = false;
    std::vector<std::string> targets;
    std::vector<StagedText> staged;
};

}  // namespace outputrecord

namespace {

using outputrecord::RecordText;
using outputrecord::StagedText;

std::atomic<OutputHook> g_hook{nullptr};
std::atomic<OutputWaitNotice> g_notice{nullptr};

void tell(OutputStep step, const std::string& path) {
    if (OutputHook hook = g_hook.load()) hook(step, path);
}

// The names an output set makes in a folder: ".qelmo-" and six characters
// and "-" and the output's name (a staging file; the six characters alone
// where that would be longer than the file system takes), ".qelmo-set-" and
// six characters (a record), and ".qelmo-lock" (held while a run claims
// outputs there, then removed).
constexpr std::string_view kPrefix = ".qelmo-";
constexpr std::string_view kRecordPrefix = ".qelmo-set-";
constexpr size_t kRandom = 6;
constexpr const char* kClaimLock = ".qelmo-lock";
constexpr std::string_view kRecordHead = "qelmo output set\n";
// Links followed from one name at most, as the system's own limit.
constexpr int kMaxLinks = 40;

bool isRecordName(std::string_view name) {
    return name.size() == kRecordPrefix.size() + kRandom && name.substr(0, kRecordPrefix.size()) == kRecordPrefix;
}

std::string randomText() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandom];
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        // No entropy to be had: the time and the process make the name, and
        // the exclusive creation still refuses one taken.
        static std::atomic<unsigned> counter{0};
        unsigned long long seed = (unsigned long long)std::time(nullptr) ^ ((unsigned long long)::getpid() << 20) ^
                                  (counter.fetch_add(1) * 2654435761ull);
        for (unsigned char& b : bytes) {
            b = (unsigned char)seed;
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    std::string text;
    for (unsigned char b : bytes) text.push_back(kChars[b % (sizeof kChars - 1)]);
    return text;
}

// What an output's name stands for once every link is followed: the name
// of the file to write (its target) and what stands there now.
struct Resolved {
    std::string target;
    bool exists = false;
    struct stat st{};
    int error = 0;
    // Reached through a link of the process file system (/dev/stdout,
    // /dev/fd/N): what stands there is an open file of the process, reached
    // only through the link itself, and written through it.
    bool opened = false;
};

Resolved resolve(const std::string& native) {
    Resolved r;
    std::string p = native;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        if (::lstat(p.c_str(), &r.st) != 0) {
            r.target = p;
            if (errno != ENOENT) r.error = errno;
            return r;
        }
        if (!S_ISLNK(r.st.st_mode)) {
            r.target = p;
            r.exists = true;
            return r;
        }
        if (p.compare(0, 6, "/proc/") == 0) {
            r.target = p;
            if (::stat(p.c_str(), &r.st) != 0) {
                r.error = errno;
                return r;
            }
            r.exists = r.opened = true;
            return r;
        }
        std::string link(size_t(PATH_MAX), '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n < 0) {
            r.error = errno;
            return r;
        }
        link.resize(size_t(n));
        const std::string folder = path::directory(p);
        p = link.front() == '/' || folder.empty() ? link : path::join(folder, link);
    }
    r.error = ELOOP;
    return r;
}

bool isStream(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode); }

// Whether the open file `fd` is still the entry `name` of the folder `dirFd`.
bool stillNamedAt(int dirFd, int fd, const std::string& name) {
    struct stat held{}, named{};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
           ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The lock that makes claiming outputs in a folder one run's step at a time:
// ".qelmo-lock", made when missing and removed by its holder as it lets go
// (a run that waited for it and finds it removed takes the next one).
int lockClaims(int dirFd) {
    for (;;) {
        const int fd = ::openat(dirFd, kClaimLock, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd);
                errno = error;
                return -1;
            }
        }
        if (stillNamedAt(dirFd, fd, kClaimLock)) return fd;
        ::close(fd);
    }
}

void unlockClaims(int dirFd, int fd) {
    ::unlinkat(dirFd, kClaimLock, 0);
    ::close(fd);
}

std::string recordBytes(const RecordText& r) {
    std::string out(kRecordHead);
    out += "pid " + std::to_string(r.pid) + "\n";
    out += r.committing ? "state commit\n" : "state claim\n";
    for (const std::string& t : r.targets) out += "T" + t + '\0';
    for (const StagedText& s : r.staged) {
        out += "S" + s.name + '\0' + s.target + '\0';
        if (s.inode) out += "I" + std::to_string(s.inode) + '\0';
    }
    return out;
}

bool readRecord(int fd, RecordText& r) {
    std::string bytes;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, size_t(n));
        at += n;
    }
    if (bytes.compare(0, kRecordHead.size(), kRecordHead) != 0) return false;
    size_t at = kRecordHead.size();
    auto line = [&](std::string_view head, std::string& value) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string::npos || bytes.compare(at, head.size(), head) != 0) return false;
        value = bytes.substr(at + head.size(), end - at - head.size());
        at = end + 1;
        return true;
    };
    std::string pid, state;
    if (!line("pid ", pid) || !line("state ", state)) return false;
    r.pid = std::strtol(pid.c_str(), nullptr, 10);
    r.committing = state == "commit";
    auto field = [&](std::string& value) {
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos) return false;
        value = bytes.substr(at, end - at);
        at = end + 1;
        return true;
    };
    while (at < bytes.size()) {
        const char kind = bytes[at++];
        std::string a, b;
        if (kind == 'T' && field(a)) r.targets.push_back(a);
        else if (kind == 'S' && field(a) && field(b)) r.staged.push_back({a, b});
        else if (kind == 'I' && !r.staged.empty() && field(a)) r.staged.back().inode = std::strtoull(a.c_str(), nullptr, 10);
        else return false;
    }
    return true;
}

// Takes the staging file `name` out of a record's text.
void dropStagedName(RecordText& r, const std::string& name) {
    r.staged.erase(std::remove_if(r.staged.begin(), r.staged.end(), [&](const auto& s) { return s.name == name; }),
                   r.staged.end());
}

bool isOwnStagingName(const std::string& name) {
    return name.compare(0, kPrefix.size(), kPrefix) == 0 && !isRecordName(name) && name != kClaimLock;
}

// The record of a run that is gone (its lock is ours now): a commit it had
// begun is finished, every staged file left taking its place; else its
// staging files go. Only the files it names, by names of ours, are touched.
// An output that swapped names with its old file (see placeStaged) leaves
// the old file under the staging name until it is removed: the staging
// file's inode, recorded at the commit, tells the new file from the old.
void recoverDeadRecord(int dirFd, int fd, const std::string& name) {
    RecordText r;
    // A file that only looks like a record is no run's: it stays.
    if (!readRecord(fd, r)) return;
    for (const StagedText& entry : r.staged) {
        const std::string& staged = entry.name;
        const std::string& target = entry.target;
        if (!isOwnStagingName(staged) || target.find('/') != std::string::npos) continue;
        struct stat st{};
        if (::fstatat(dirFd, staged.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const bool isNew = entry.inode == 0 || st.st_ino == entry.inode;
        if (!r.committing || !isNew || ::renameat(dirFd, staged.c_str(), dirFd, target.c_str()) != 0)
            ::unlinkat(dirFd, staged.c_str(), 0);
    }
    ::unlinkat(dirFd, name.c_str(), 0);
}

// The first record in the folder, other than `own`, of a living run that
// claims `target` (open and unlocked, for the caller to wait on and close),
// or -1. A dead run's record met on the way is finished or removed.
// Whether the open file `fd` is a regular file of this user: a record or a
// claim lock that a run of another user, or no run, made is left alone.
bool ownRegularFile(int fd) {
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

int livingClaimant(int dirFd, const std::string& own, const std::string& target) {
    std::vector<std::string> names;
    bool lockSeen = false;
    path::forEachEntry(dirFd, [&](const char* name) {
        if (isRecordName(name) && own != name) names.emplace_back(name);
        else if (std::strcmp(name, kClaimLock) == 0) lockSeen = true;
    });
    // A claim lock that no run holds is one a killed run left: it goes (a
    // run about to lock it finds it gone and makes another, see lockClaims).
    if (lockSeen) {
        const int fd = ::openat(dirFd, kClaimLock, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && ownRegularFile(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamedAt(dirFd, fd, kClaimLock))
            ::unlinkat(dirFd, kClaimLock, 0);
        if (fd >= 0) ::close(fd);
    }
    for (const std::string& name : names) {
        const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (!ownRegularFile(fd)) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (stillNamedAt(dirFd, fd, name)) recoverDeadRecord(dirFd, fd, name);
            ::close(fd);
            continue;
        }
        // A living run's record read while that run rewrites it may not
        // parse: it is read again, a rewrite being a moment's work, and one
        // that still does not is waited for as one that claims the output.
        RecordText other;
        bool parsed = false;
        for (int attempt = 0; attempt < 8 && !parsed; ++attempt) {
            other = RecordText{};
            parsed = readRecord(fd, other);
        }
        if (!parsed || (other.pid != long(::getpid()) &&
                        std::find(other.targets.begin(), other.targets.end(), target) != other.targets.end()))
            return fd;
        ::close(fd);
    }
    return -1;
}

std::string folderOf(const std::string& target) {
    std::string folder = path::directory(target);
    return folder.empty() ? std::string(".") : folder;
}

}  // namespace

void setOutputHook(OutputHook hook) { g_hook.store(hook); }

std::string outputTarget(const std::string& p) {
    const Resolved r = resolve(path::toNative(p));
    return r.error ? path::toNative(p) : r.target;
}
void setOutputWaitNotice(OutputWaitNotice notice) { g_notice.store(notice); }

bool isOutputWorkName(std::string_view name) { return name.substr(0, kPrefix.size()) == kPrefix; }

// Where a set writes in one folder: the folder (open, so that a name near
// the longest path is reached by its own name) and the set's record there.
struct OutputSet::Record {
    std::string folder;  // native
    std::string shown;   // the folder as the first output of it was named
    path::FileId id;
    int dirFd = -1;
    std::string name;  // of the record in the folder
    int fd = -1;       // the record, locked while the set lives
    size_t size = 0;   // of the record's file, as last written
    size_t longest = 0;  // the longest name the folder takes, once asked
    outputrecord::RecordText text;
};

enum class OutputKind { Replace, Stream, InPlace };

struct OutputSet::Entry {
    std::string shown;   // as the caller named it
    std::string native;  // the name given, native
    std::string target;  // the file written, links followed
    std::string name;    // its name in its folder
    OutputKind kind = OutputKind::Replace;
    Record* record = nullptr;  // a staged output's folder
    bool exists = false;
    mode_t mode = 0;  // the old file's, when it exists
    bool open = false;   // begun, not yet done
    bool ready = false;  // staged, or begun and done
    std::string staged;  // the staging file's name in the folder
    std::string stagedFull;  // and its full name, when the signal handler can remove it
    std::string bytes;  // a stream's or an in-place output's contents
    int fd = -1;  // or a file holding them (begun)
    text::Durability durability = text::Durability::Regenerable;
    bool swapped = false;  // placed by swapping names with the old file, not yet removed
    std::string planned;  // the staging name in the record since the claim, until begun
};

std::optional<std::pair<size_t, size_t>> firstSameOutput(const std::vector<std::string>& paths) {
    struct Id {
        std::optional<path::FileId> file;
        std::optional<path::FileId> folder;
        std::string name;
        bool operator==(const Id&) const = default;
    };
    std::vector<Id> ids;
    for (const std::string& p : paths) {
        Id id;
        if (p.empty()) {
            // No output: like no other.
            id.name = "\n" + std::to_string(ids.size());
            ids.push_back(id);
            continue;
        }
        const Resolved r = resolve(path::toNative(p));
        if (r.exists) {
            id.file = path::FileId{(unsigned long long)r.st.st_dev, (unsigned long long)r.st.st_ino};
        } else if ((id.folder = path::fileIdOf(folderOf(r.target)))) {
            id.name = path::fileName(r.target);
        } else {
            id.name = path::normalize(path::absolute(r.target));
        }
        for (size_t k = 0; k < ids.size(); ++k)
            if (ids[k] == id) return std::make_pair(k, ids.size());
        ids.push_back(id);
    }
    return std::nullopt;
}

OutputSet::OutputSet() = default;
OutputSet::~OutputSet() { discard(); }

OutputSet::OutputSet(OutputSet&& other) noexcept
    : entries_(std::move(other.entries_)),
      records_(std::move(other.records_)),
      failedPath_(std::move(other.failedPath_)),
      failedError_(other.failedError_),
      failedMaking_(other.failedMaking_),
      failedFolder_(other.failedFolder_) {
    other.entries_.clear();
    other.records_.clear();
}

OutputSet& OutputSet::operator=(OutputSet&& other) noexcept {
    if (this != &other) {
        discard();
        entries_ = std::move(other.entries_);
        records_ = std::move(other.records_);
        other.entries_.clear();
        other.records_.clear();
        failedPath_ = std::move(other.failedPath_);
        failedError_ = other.failedError_;
        failedMaking_ = other.failedMaking_;
        failedFolder_ = other.failedFolder_;
    }
    return *this;
}

bool OutputSet::fail(const std::string& path, int error, bool making, bool folder) {
    failedPath_ = path;
    failedError_ = error;
    failedMaking_ = making;
    failedFolder_ = folder;
    return false;
}

OutputSet::Entry* OutputSet::find(const std::string& p) {
    if (entries_.empty()) return nullptr;
    const std::string native = path::toNative(p);
    for (auto& e : entries_)
        if (e->native == native || e->target == native) return e.get();
    const Resolved r = resolve(native);
    for (auto& e : entries_)
        if (e->target == r.target) return e.get();
    return nullptr;
}

void OutputSet::saveRecord(Record& r, bool committing) {
    r.text.pid = long(::getpid());
    r.text.committing = committing;
    const std::string bytes = recordBytes(r.text);
    // A record that cannot be written leaves the one before: a later run
    // then removes less or finishes less, never something else. The file
    // is cut only when the record got shorter (a record mostly grows, and
    // every cut is a change of the file's times on the disk).
    if (::pwrite(r.fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) {
        r.size = std::max(r.size, bytes.size());
    } else if (bytes.size() >= r.size || ::ftruncate(r.fd, off_t(bytes.size())) == 0) {
        r.size = bytes.size();
    }
}

bool OutputSet::claim(const std::vector<std::string>& paths) {
    if (paths.size() == 1) return find(paths[0]) || claimOne(paths[0]);
    // One order for every run (folder, then name), so that two runs that
    // claim the same outputs never each wait for the other.
    std::vector<std::pair<std::string, std::string>> order;
    for (const std::string& p : paths) {
        const Resolved r = resolve(path::toNative(p));
        const auto folder = path::fileIdOf(folderOf(r.target));
        char key[64];
        std::snprintf(key, sizeof key, "%020llu:%020llu:", folder ? folder->device : 0ull,
                      folder ? folder->inode : 0ull);
        order.emplace_back(key + path::fileName(r.target), p);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [key, p] : order)
        if (!find(p) && !claimOne(p)) return false;
    return true;
}

bool OutputSet::claimOne(const std::string& p) {
    auto e = std::make_unique<Entry>();
    e->shown = p;
    e->native = path::toNative(p);
    const Resolved r = resolve(e->native);
    if (r.error) return fail(p, r.error, true);
    e->target = r.target;
    e->exists = r.exists;
    e->mode = r.st.st_mode & 07777;
    if (r.exists) {
        if (S_ISDIR(r.st.st_mode)) return fail(p, EISDIR, true);
        if (isStream(r.st) || (r.opened && S_ISREG(r.st.st_mode))) {
            if (::access(r.target.c_str(), W_OK) != 0) return fail(p, errno, true);
            e->kind = OutputKind::Stream;
            entries_.push_back(std::move(e));
            return true;
        }
        if (!S_ISREG(r.st.st_mode)) return fail(p, EINVAL, true);
    }
    const std::string folder = folderOf(r.target);
    e->name = path::fileName(r.target);
    // No file system takes fewer than the 14 bytes a name may always have.
    if (e->name.size() > 14 && e->name.size() > path::maxNameLength(folder)) return fail(p, ENAMETOOLONG, true);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail(p, errno, true, true);
    const auto id = path::fileIdOf(dirFd);
    Record* record = nullptr;
    for (auto& rec : records_)
        if (id && rec->id == *id) record = rec.get();
    // A folder that takes no new file: an output there that may be written
    // is written in place; else the folder is the reason.
    auto folderRefused = [&](int error) {
        const bool refused = error == EACCES || error == EROFS || error == EPERM;
        if (refused && r.exists && ::access(r.target.c_str(), W_OK) == 0) {
            e->kind = OutputKind::InPlace;
            entries_.push_back(std::move(e));
            return true;
        }
        return fail(p, error, true, refused);
    };
    if (!record) {
        auto rec = std::make_unique<Record>();
        rec->folder = folder;
        rec->shown = path::directory(p);
        if (id) rec->id = *id;
        rec->dirFd = dirFd;
        for (int attempt = 0; attempt < 8 && rec->fd < 0; ++attempt) {
            rec->name = std::string(kRecordPrefix) + randomText();
            tempfile::CleanupSignalsHeld held;
            rec->fd = ::openat(dirFd, rec->name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (rec->fd >= 0) tempfile::registerForRemoval(path::join(folder, rec->name));
            else if (errno != EEXIST) break;
        }
        if (rec->fd < 0 || ::flock(rec->fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (rec->fd >= 0) {
                ::unlinkat(dirFd, rec->name.c_str(), 0);
                tempfile::forget(path::join(folder, rec->name));
                ::close(rec->fd);
            }
            ::close(dirFd);
            return folderRefused(error);
        }
        record = rec.get();
        records_.push_back(std::move(rec));
    } else {
        ::close(dirFd);
    }
    // Every run writes its claim into its record before it reads the
    // others': of two runs that claim one output at once, the one that reads
    // later sees the other's claim. A run that sees a living run's claim of
    // its output takes its own back and claims again holding the folder's
    // claim lock, which makes claiming there one run's step at a time; one
    // that still sees it then waits for that run. The lock is made only
    // then: most runs find no claim of their outputs and never make it.
    e->record = record;
    e->planned = stagingName(*record, e->name);
    bool locked = false;
    bool told = false;
    for (;;) {
        const int lock = locked ? lockClaims(record->dirFd) : -1;
        if (locked && lock < 0) {
            const int error = errno;
            closeIfUnclaimed(*record);
            e->record = nullptr;
            return folderRefused(error);
        }
        record->text.targets.push_back(e->name);
        record->text.staged.push_back({e->planned, e->name});
        saveRecord(*record, false);
        const int waitFor = livingClaimant(record->dirFd, record->name, e->name);
        if (waitFor < 0) {
            tell(OutputStep::Claimed, e->target);
            if (lock >= 0) unlockClaims(record->dirFd, lock);
            entries_.push_back(std::move(e));
            return true;
        }
        record->text.targets.pop_back();
        record->text.staged.pop_back();
        saveRecord(*record, false);
        if (!locked) {
            ::close(waitFor);
            locked = true;
            continue;
        }
        unlockClaims(record->dirFd, lock);
        if (!told) {
            if (OutputWaitNotice notice = g_notice.load())
                notice(path::directoryWithSeparator(p).empty() ? std::string(".") : path::directory(p));
            told = true;
        }
        while (::flock(waitFor, LOCK_SH) != 0 && errno == EINTR) {
        }
        ::close(waitFor);
    }
}

OutputSet::Entry* OutputSet::entryFor(const std::string& p) {
    Entry* e = find(p);
    if (e && (e->ready || e->open)) {
        fail(p, EEXIST, true);
        return nullptr;
    }
    if (e) return e;
    if (!claimOne(p)) return nullptr;
    return entries_.back().get();
}

int OutputSet::begin(const std::string& p) {
    Entry* e = entryFor(p);
    if (!e) return -1;
    if (e->kind != OutputKind::Replace) {
        // Held aside, to be written in place at the commit.
        const std::string folder = path::temporaryRoot();
        std::string pattern = path::join(folder, ".qelmo-XXXXXX");
        const int fd = tempfile::createUnnamed(folder, pattern);
        if (fd < 0) {
            fail(p, errno, true);
            return -1;
        }
        e->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        e->open = true;
        return fd;
    }
    Record& r = *e->record;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // In the record before it exists: a run killed at any point leaves
        // no staging file that a later run cannot tell as its. The name
        // planned at the claim is there already.
        std::string name;
        if (attempt == 0 && !e->planned.empty()) {
            name = e->planned;
        } else {
            name = stagingName(r, e->name);
            r.text.staged.push_back({name, e->name});
            saveRecord(r, false);
        }
        e->planned.clear();
        int fd;
        std::string full = path::join(r.folder, name);
        {
            tempfile::CleanupSignalsHeld held;
            // The kernel applies the umask to a new output's mode; an old
            // file's mode is taken whole below.
            fd = ::openat(r.dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          e->exists ? (e->mode & 0777) : 0666);
            if (fd >= 0 && !tempfile::registerForRemoval(full)) full.clear();
        }
        if (fd < 0) {
            const int error = errno;
            forgetStaged(r, name);
            if (error == EEXIST) continue;
            fail(p, error, true);
            return -1;
        }
        e->staged = name;
        e->stagedFull = full;
        // Known to the record from the commit on (see recoverDeadRecord).
        struct stat st{};
        const bool known = ::fstat(fd, &st) == 0;
        if (known)
            for (auto& staged : r.text.staged)
                if (staged.name == name) staged.inode = st.st_ino;
        // The mode the umask left, unless it is the old file's already.
        if (e->exists && (!known || (st.st_mode & 07777) != e->mode) && ::fchmod(fd, e->mode) != 0) {
            const int error = errno;
            ::close(fd);
            dropEntry(*e);
            fail(p, error, true);
            return -1;
        }
        e->open = true;
        return fd;
    }
    fail(p, EEXIST, true);
    return -1;
}

bool OutputSet::stage(const std::string& p, std::string_view bytes, text::Durability durability) {
    Entry* found = find(p);
    if (found && (found->ready || found->open)) return fail(p, EEXIST, true);
    Entry* e = found ? found : (claimOne(p) ? entries_.back().get() : nullptr);
    if (!e) return false;
    // A stage that fails lets go of the claim it made itself.
    auto failed = [&](int error, bool making = false, bool folder = false) {
        if (!found) unclaim(e);
        return fail(p, error, making, folder);
    };
    e->durability = durability;
    if (e->kind != OutputKind::Replace) {
        e->bytes.assign(bytes);
        e->ready = true;
        tell(OutputStep::Staged, e->target);
        return true;
    }
    const int fd = begin(p);
    if (fd < 0) return failed(failedError_, failedMaking_, failedFolder_);
    bool written = text::writeAll(fd, bytes);
    if (written && durability == text::Durability::Synced && ::fsync(fd) != 0 && errno != EINVAL) written = false;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return failed(error);
    done(p);
    return true;
}

void OutputSet::done(const std::string& p) {
    Entry* e = find(p);
    if (!e || !e->open) return;
    e->open = false;
    e->ready = true;
    tell(OutputStep::Staged, e->target);
    // A file written whole is a step on: a signal answered meanwhile gives
    // the program another grace (a slow folder's syncs are not a hang).
    tempfile::answerProgress();
}

// The record no longer names the staging file `name`.
void OutputSet::forgetStaged(Record& r, const std::string& name) {
    dropStagedName(r.text, name);
    saveRecord(r, false);
}

void OutputSet::dropEntry(Entry& e) {
    if (!e.staged.empty()) {
        ::unlinkat(e.record->dirFd, e.staged.c_str(), 0);
        if (!e.stagedFull.empty()) tempfile::forget(e.stagedFull);
        forgetStaged(*e.record, e.staged);
    }
    e.staged.clear();
    e.stagedFull.clear();
    if (e.fd >= 0) ::close(e.fd);
    e.fd = -1;
    e.bytes.clear();
    e.ready = e.open = false;
}

void OutputSet::unclaim(Entry* e) {
    dropEntry(*e);
    if (Record* r = e->record) {
        auto& targets = r->text.targets;
        if (auto at = std::find(targets.begin(), targets.end(), e->name); at != targets.end()) targets.erase(at);
        if (!e->planned.empty()) dropStagedName(r->text, e->planned);
        if (!closeIfUnclaimed(*r)) saveRecord(*r, false);
    }
    entries_.erase(std::find_if(entries_.begin(), entries_.end(), [&](const auto& k) { return k.get() == e; }));
}

bool OutputSet::closeIfUnclaimed(Record& r) {
    if (!r.text.targets.empty()) return false;
    ::unlinkat(r.dirFd, r.name.c_str(), 0);
    tempfile::forget(path::join(r.folder, r.name));
    ::close(r.fd);
    ::close(r.dirFd);
    records_.erase(std::find_if(records_.begin(), records_.end(), [&](const auto& k) { return k.get() == &r; }));
    return true;
}

// A staging name for the output `name` in the record's folder: ".qelmo-",
// six random characters, "-" and the name, or without "-" and the name where
// that is longer than the folder's own limit (asked once, of the folder).
std::string OutputSet::stagingName(Record& r, const std::string& name) {
    if (r.longest == 0) {
        const long n = ::fpathconf(r.dirFd, _PC_NAME_MAX);
        r.longest = n > 0 ? size_t(n) : 255;
    }
    const std::string random = randomText();
    std::string staged = std::string(kPrefix) + random + "-" + name;
    return staged.size() > r.longest ? std::string(kPrefix) + random : staged;
}

void OutputSet::drop(const std::string& p) {
    if (Entry* e = find(p)) unclaim(e);
}

bool OutputSet::writeStream(Entry& e) {
    if (e.fd >= 0) {
        e.bytes.clear();
        char buffer[65536];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(e.fd, buffer, sizeof buffer, at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return fail(e.shown, errno);
            if (n == 0) break;
            e.bytes.append(buffer, size_t(n));
            at += n;
        }
    }
    // An open file of the process reached as a stream (standard output
    // sent to a file) is written after what it holds.
    const int flags = e.kind == OutputKind::InPlace ? O_WRONLY | O_TRUNC | O_NOFOLLOW : O_WRONLY | O_NOCTTY | O_APPEND;
    int fd;
    while ((fd = ::open(e.target.c_str(), flags | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd < 0) return fail(e.shown, errno);
    bool written = text::writeAll(fd, e.bytes);
    if (written && e.kind == OutputKind::InPlace && e.durability == text::Durability::Synced && ::fsync(fd) != 0)
        written = false;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return fail(e.shown, error);
    tell(OutputStep::Renamed, e.target);
    return true;
}

// Puts a staged output in its place, with the clean-up signals held. A
// regenerable output that replaces a file swaps names with it, and the old
// file, under the staging name then, is removed by finishPlacing(): a
// rename over a file makes ext4 write the new file out at once (its guard
// for files replaced without a sync), a flush that such an output, never
// synced, does not need, and that costs a small run more than all its own
// work. Either way the output's name stands for one whole file, old or new,
// at every moment. False with errno when it cannot take its place.
bool OutputSet::placeStaged(Entry& e) {
    const int dir = e.record->dirFd;
    e.swapped = false;
    if (e.durability == text::Durability::Regenerable &&
        ::renameat2(dir, e.staged.c_str(), dir, e.name.c_str(), RENAME_EXCHANGE) == 0) {
        // A folder that took the output's place meanwhile goes back to it,
        // as a rename over it would have been refused.
        struct stat st{};
        if (::fstatat(dir, e.staged.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            ::renameat2(dir, e.staged.c_str(), dir, e.name.c_str(), RENAME_EXCHANGE);
            errno = EISDIR;
            return false;
        }
        e.swapped = true;
        return true;
    }
    // No old file to swap with, or a file system that swaps no names.
    return ::renameat(dir, e.staged.c_str(), dir, e.name.c_str()) == 0;
}

void OutputSet::finishPlacing(Entry& e) {
    if (!e.stagedFull.empty()) tempfile::forget(e.stagedFull);
    tell(OutputStep::Renamed, e.target);
    if (e.swapped) ::unlinkat(e.record->dirFd, e.staged.c_str(), 0);
    e.swapped = false;
    e.staged.clear();
    e.stagedFull.clear();
}

bool OutputSet::commitOne(const std::string& p) {
    Entry* e = find(p);
    if (!e || !e->ready) return true;
    bool ok;
    if (e->kind != OutputKind::Replace) {
        ok = writeStream(*e);
    } else {
        tempfile::CleanupSignalsHeld held;
        ok = placeStaged(*e);
        if (!ok) fail(e->shown, errno);
        if (ok) {
            // The record keeps the staging name until the old file under it
            // is gone: a run killed before leaves it to be removed.
            const std::string name = e->staged;
            finishPlacing(*e);
            forgetStaged(*e->record, name);
        }
    }
    dropEntry(*e);
    return ok;
}

bool OutputSet::commit(std::optional<int> runDone) {
    // A folder that took an output's place since it was staged would refuse
    // its rename after others had taken theirs: none takes its place then.
    for (const auto& e : entries_) {
        struct stat st{};
        if (e->ready && e->kind == OutputKind::Replace &&
            ::fstatat(e->record->dirFd, e->name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) {
            fail(e->shown, EISDIR);
            discard();
            return false;
        }
    }
    // The streams first, and not with the signals held: a FIFO waits for
    // its reader, and an interrupt must end that wait. A stream that cannot
    // be written leaves every file output as it was.
    for (const auto& e : entries_) {
        if (!e->ready || e->kind == OutputKind::Replace) continue;
        if (!writeStream(*e)) {
            discard();
            return false;
        }
    }
    bool ok = true;
    {
        tempfile::CleanupSignalsHeld held;
        // A run killed from here on has its commit finished by the next run
        // in each folder. A file output alone needs no finishing: a run
        // killed before its swap leaves it old, one killed after leaves the
        // old file under the staging name, and the next run removes the
        // staging files of a run killed before its commit either way.
        const auto placing = std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
            return e->ready && e->kind == OutputKind::Replace;
        });
        if (placing > 1)
            for (auto& r : records_) saveRecord(*r, true);
        for (auto& e : entries_) {
            if (!e->ready || e->kind != OutputKind::Replace) continue;
            if (ok && !placeStaged(*e)) ok = fail(e->shown, errno);
            if (!ok) continue;
            finishPlacing(*e);
            tempfile::answerProgress();
        }
        for (auto& e : entries_) {
            if (e->fd >= 0) ::close(e->fd);
            e->fd = -1;
            if (!e->staged.empty()) {
                ::unlinkat(e->record->dirFd, e->staged.c_str(), 0);
                if (!e->stagedFull.empty()) tempfile::forget(e->stagedFull);
            }
        }
        entries_.clear();
        release();
        // Before the held signals are let go: one that came while the
        // outputs took their places finds the run done.
        if (ok && runDone) tempfile::runDone(*runDone);
    }
    return ok;
}

void OutputSet::release() {
    for (auto& r : records_) {
        ::unlinkat(r->dirFd, r->name.c_str(), 0);
        tempfile::forget(path::join(r->folder, r->name));
        ::close(r->fd);
        ::close(r->dirFd);
    }
    records_.clear();
}

void OutputSet::discard() {
    for (auto& e : entries_) dropEntry(*e);
    entries_.clear();
    release();
}

}  // namespace platform
