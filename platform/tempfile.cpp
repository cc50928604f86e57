#include "platform/tempfile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "platform/path.h"

namespace platform::tempfile {
namespace {

constexpr size_t kNameMax = 4096;

// Fixed slots, so that the signal handler reads prepared names without
// allocating; a slot is in use when its flag is set.
struct Slot {
    std::atomic<bool> used{false};
    char name[kNameMax];
};
Slot g_slots[kMaxFiles];
std::mutex g_mutex;
std::atomic<int> g_exitCode{15};

void onSignal(int) {
    for (auto& s : g_slots) {
        if (s.used.load()) ::unlink(s.name);
    }
    ::_exit(g_exitCode.load());
}

}  // namespace

bool registerForRemoval(const std::string& p) {
    std::string native = path::toNative(p);
    if (native.size() >= kNameMax) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& s : g_slots) {
        if (!s.used.load()) {
            std::memcpy(s.name, native.c_str(), native.size() + 1);
            s.used.store(true);
            return true;
        }
    }
    return false;
}

std::FILE* createExclusive(const std::string& p, std::string& error) {
    std::string native = path::toNative(p);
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
    std::string native = path::toNative(p);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& s : g_slots) {
        if (s.used.load() && native == s.name) s.used.store(false);
    }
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
}

void installSignalCleanup(int exitCode) {
    g_exitCode.store(exitCode);
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(removeAll); });
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGABRT}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace platform::tempfile
