#include "platform/tempfile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "platform/direntries.h"
#include "platform/path.h"

namespace platform::tempfile {
namespace {

constexpr size_t kNameMax = 4096;

// Fixed slots, so that the signal handler reads prepared names without
// allocating; a slot is in use when its flag is set. The slots lie together
// and their names apart, made at compile time (constinit): a look at every
// slot's flag then touches one page, not a page a name, and no start-up
// code touches the names at all, at every start of every program.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> parentWhenEmpty{false};  // a folder's: its parent goes too when left empty
    char* name = nullptr;  // its row of the table's names
};
template <size_t N>
struct SlotTable {
    Slot slots[N];
    constexpr explicit SlotTable(char (&names)[N][kNameMax]) {
        for (size_t i = 0; i < N; ++i) slots[i].name = names[i];
    }
};
char g_fileNames[kMaxFiles][kNameMax];
char g_folderNames[kMaxFolders][kNameMax];
char g_ownedName[1][kNameMax];
constinit SlotTable<kMaxFiles> g_fileSlots{g_fileNames};
constinit SlotTable<kMaxFolders> g_folderSlots{g_folderNames};
auto& g_slots = g_fileSlots.slots;
auto& g_folders = g_folderSlots.slots;
std::mutex g_mutex;
std::atomic<int> g_exitCode{15};
std::atomic<pid_t> g_children[kMaxChildren];
std::atomic<bool> g_ending{false};
std::atomic<int> g_childStarts{0};  // starts between beginChildStart and endChildStart
constinit SlotTable<1> g_ownedSlot{g_ownedName};
Slot& g_owned = g_ownedSlot.slots[0];
std::atomic<OwnedName> g_ownedFilter{nullptr};
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGABRT, SIGPIPE};
// What the handler writes before the process ends (a program's line that
// it was interrupted), prepared when the handler is installed.
char g_farewell[512];
std::atomic<size_t> g_farewellSize{0};

// The signals a program may answer itself before it ends, the pipe their
// notice goes into, the one being answered (0 none) and its grace in seconds.
constexpr int kAnsweredSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<int> g_noticeFd{-1};
std::atomic<int> g_answering{0};
std::atomic<unsigned> g_graceSeconds{0};

// Deeper than any folder of work files a run makes; a deeper tree is left
// partly in place rather than recursing without bound in a signal handler.
constexpr int kMaxDepth = 8;

// Removes everything below the folder open as `dirFd` with calls that are
// safe in a signal handler (path::forEachEntry reads the entries). Removing
// entries while reading may make the file system skip some, so the folder
// is read again from its start until a reading removes nothing.
void emptyFolder(int dirFd, int depth) {
    for (bool removed = true; removed;) {
        removed = false;
        path::forEachEntry(dirFd, [&](const char* name) {
            if (::unlinkat(dirFd, name, 0) == 0) {
                removed = true;
                return;
            }
            if (errno != EISDIR || depth >= kMaxDepth) return;
            const int sub = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) return;
            emptyFolder(sub, depth + 1);
            ::close(sub);
            if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0) removed = true;
        });
    }
}

// Other threads of the run may still make entries in the folder while it
// goes (workers of a build starting their next jobs, which hold the clean-up
// signals): one made after the last reading keeps the folder, so it is
// emptied again until it goes itself. Once it is gone nothing can be made in
// it; the threads make only so much, and the rounds are bounded all the same.
constexpr int kRemovalRounds = 64;
std::atomic<FolderEmptiedHook> g_folderEmptiedHook{nullptr};

void removeFolderTree(const char* path) {
    for (int round = 0; round < kRemovalRounds; ++round) {
        const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return;
        emptyFolder(fd, 0);
        ::close(fd);
        if (const FolderEmptiedHook hook = g_folderEmptiedHook.load()) hook(path);
        if (::rmdir(path) == 0 || (errno != ENOTEMPTY && errno != EEXIST)) return;
    }
}

// Removes a registered folder's tree and, when it asks for it, its parent
// when that is left empty (signal-safe: the parent's name is cut from a copy
// on the stack).
void removeFolderSlot(const Slot& slot) {
    removeFolderTree(slot.name);
    if (!slot.parentWhenEmpty.load()) return;
    char parent[kNameMax];
    std::memcpy(parent, slot.name, sizeof parent);
    parent[kNameMax - 1] = '\0';
    char* last = std::strrchr(parent, '/');
    if (!last || last == parent) return;
    *last = '\0';
    ::rmdir(parent);
}

// Removes the entries of the folder that `owned` accepts (signal-safe, as
// emptyFolder).
void removeOwnedEntries(const char* path, OwnedName owned) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    for (bool removed = true; removed;) {
        removed = false;
        path::forEachEntry(fd, [&](const char* name) {
            if (owned(name) && ::unlinkat(fd, name, 0) == 0) removed = true;
        });
    }
    ::close(fd);
}

// Ends the registered children and reaps them: SIGTERM, then SIGKILL for
// those still running after about two seconds.
void endChildren() {
    bool any = false;
    for (auto& c : g_children) {
        const pid_t pid = c.load();
        if (pid > 0) any = ::kill(pid, SIGTERM) == 0 || any;
    }
    if (!any) return;
    const struct timespec pause{0, 10 * 1000 * 1000};
    for (int round = 0; round <= 200; ++round) {
        bool running = false;
        for (auto& c : g_children) {
            const pid_t pid = c.load();
            if (pid <= 0) continue;
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, round == 200 ? 0 : WNOHANG);
            if (r == 0 && round == 199) ::kill(pid, SIGKILL);
            if (r == 0) running = true;
            else c.store(0);
        }
        if (!running) return;
        ::nanosleep(&pause, nullptr);
    }
}

// Waits, about two seconds at most, for the children being started on other
// threads to be registered (a start is a few system calls).
void waitForChildStarts() {
    const struct timespec pause{0, 10 * 1000 * 1000};
    for (int round = 0; round < 200 && g_childStarts.load() > 0; ++round) ::nanosleep(&pause, nullptr);
}

[[noreturn]] void onSignal(int sig) {
    g_ending.store(true);
    waitForChildStarts();
    endChildren();
    if (const OwnedName owned = g_ownedFilter.load(); owned && g_owned.used.load()) removeOwnedEntries(g_owned.name, owned);
    for (auto& s : g_slots) {
        if (s.used.load()) ::unlink(s.name);
    }
    for (auto& f : g_folders) {
        if (f.used.load()) removeFolderSlot(f);
    }
    for (size_t done = 0, size = g_farewellSize.load(); done < size;) {
        const ssize_t n = ::write(STDOUT_FILENO, g_farewell + done, size - done);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) done += size_t(n);
    }
    const int code = g_exitCode.load();
    ::_exit(code < 0 ? 128 + sig : code);
}

// A termination signal the program answers: its notice goes to the program,
// which has the grace to end. The signals that follow while it answers (a
// closing terminal and a logout send two at once) change nothing: the
// answer under way is what they ask for, and cutting it short would lose
// what it keeps.
void onAnswered(int sig) {
    int none = 0;
    if (!g_answering.compare_exchange_strong(none, sig)) return;
    const unsigned char notice = static_cast<unsigned char>(sig);
    if (::write(g_noticeFd.load(), &notice, 1) != 1) onSignal(sig);
    ::alarm(g_graceSeconds.load());
}

// The program did not end within its grace: it ends as it would have without it.
void onGraceOver(int) {
    const int sig = g_answering.load();
    onSignal(sig != 0 ? sig : SIGALRM);
}

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    // One clean-up at a time: a second signal waits for the first's _exit.
    sigemptyset(&sa.sa_mask);
    for (int s : kCleanupSignals) sigaddset(&sa.sa_mask, s);
    sigaddset(&sa.sa_mask, SIGALRM);
    ::sigaction(sig, &sa, nullptr);
}

// Puts `native` into a free slot of `slots`; false when none is free.
template <size_t N>
bool takeSlot(Slot (&slots)[N], const std::string& native, bool parentWhenEmpty = false) {
    if (native.size() >= kNameMax) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& s : slots) {
        if (!s.used.load()) {
            std::memcpy(s.name, native.c_str(), native.size() + 1);
            s.parentWhenEmpty.store(parentWhenEmpty);
            s.used.store(true);
            return true;
        }
    }
    return false;
}

template <size_t N>
void freeSlot(Slot (&slots)[N], const std::string& native) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& s : slots) {
        if (s.used.load() && native == s.name) s.used.store(false);
    }
}

}  // namespace

CleanupSignalsHeld::CleanupSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kCleanupSignals) sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

bool registerOwnedEntries(const std::string& folder, OwnedName owned) {
    const std::string native = path::toNative(folder);
    if (native.size() >= kNameMax || g_owned.used.load()) return false;
    CleanupSignalsHeld held;
    std::memcpy(g_owned.name, native.c_str(), native.size() + 1);
    g_ownedFilter.store(owned);
    g_owned.used.store(true);
    return true;
}

void forgetOwnedEntries() { g_owned.used.store(false); }

bool registerChild(pid_t pid) {
    for (auto& c : g_children) {
        pid_t none = 0;
        if (c.compare_exchange_strong(none, pid)) return true;
    }
    return false;
}

void forgetChild(pid_t pid) {
    for (auto& c : g_children) {
        pid_t expected = pid;
        c.compare_exchange_strong(expected, 0);
    }
}

bool ending() { return g_ending.load(); }

bool beginChildStart() {
    g_childStarts.fetch_add(1);
    if (!g_ending.load()) return true;
    g_childStarts.fetch_sub(1);
    return false;
}

void endChildStart() { g_childStarts.fetch_sub(1); }

int createUnique(std::string& pattern) {
    CleanupSignalsHeld held;
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) registerForRemoval(pattern);
    return fd;
}

bool registerForRemoval(const std::string& p) {
    return takeSlot(g_slots, path::toNative(p));
}

namespace {

// A folder's name in one form, with or without a final separator.
std::string folderName(const std::string& p) {
    std::string native = path::toNative(p);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

}  // namespace

bool registerFolderForRemoval(const std::string& p, bool parentWhenEmpty) {
    return takeSlot(g_folders, folderName(p), parentWhenEmpty);
}

void forgetFolder(const std::string& p) {
    freeSlot(g_folders, folderName(p));
}

void setFolderEmptiedHook(FolderEmptiedHook hook) { g_folderEmptiedHook.store(hook); }

std::FILE* createExclusive(const std::string& p, std::string& error) {
    std::string native = path::toNative(p);
    CleanupSignalsHeld held;
    int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create '" + p + "': " + std::strerror(errno);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) {
        error = "cannot open '" + p + "': " + std::strerror(errno);
        ::close(fd);
        ::unlink(native.c_str());
        return nullptr;
    }
    if (!registerForRemoval(native)) {
        error = "too many temporary files";
        std::fclose(f);
        ::unlink(native.c_str());
        return nullptr;
    }
    return f;
}

void forget(const std::string& p) {
    freeSlot(g_slots, path::toNative(p));
}

void remove(const std::string& p) {
    forget(p);
    ::unlink(path::toNative(p).c_str());
}

void removeAll() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& s : g_slots) {
        if (s.used.load()) {
            ::unlink(s.name);
            s.used.store(false);
        }
    }
    for (auto& f : g_folders) {
        if (f.used.load()) {
            removeFolderSlot(f);
            f.used.store(false);
        }
    }
}

void installSignalCleanup(int exitCode, std::string_view farewell) {
    g_exitCode.store(exitCode);
    const size_t size = std::min(farewell.size(), sizeof g_farewell);
    {
        CleanupSignalsHeld held;
        // An empty view may hold no storage at all.
        if (size > 0) std::memcpy(g_farewell, farewell.data(), size);
        g_farewellSize.store(size);
    }
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(removeAll); });
    for (int sig : kCleanupSignals) handle(sig, onSignal);
    // A write past the file size limit fails with EFBIG instead of ending
    // the process where nothing is cleaned up.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void runDone(int exitCode) {
    g_farewellSize.store(0);
    g_exitCode.store(exitCode);
}

int createUnnamed(const std::string& folder, std::string& pattern) {
    const int fd = ::open(path::toNative(folder).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // A file system without unnamed files: a name of its own, gone at once.
    const int named = createUnique(pattern);
    if (named >= 0) remove(pattern);
    return named;
}

void answerTerminationSignals(int noticeFd, unsigned graceSeconds) {
    CleanupSignalsHeld held;
    ::alarm(0);
    g_noticeFd.store(noticeFd);
    g_graceSeconds.store(graceSeconds);
    g_answering.store(0);
    handle(SIGALRM, onGraceOver);
    for (int sig : kAnsweredSignals) handle(sig, onAnswered);
}

void stopAnsweringTerminationSignals() {
    CleanupSignalsHeld held;
    ::alarm(0);
    for (int sig : kAnsweredSignals) handle(sig, onSignal);
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGALRM, &dfl, nullptr);
    g_answering.store(0);
    g_noticeFd.store(-1);
}

void answerProgress() {
    if (g_answering.load() != 0) ::alarm(g_graceSeconds.load());
}

int answering() { return g_answering.load(); }

void endBySignal(int sig) { onSignal(sig); }

}  // namespace platform::tempfile
