// Reading a folder's entries with system calls alone, for code that may run
// in a signal handler or must not allocate.
#pragma once

#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace platform::path {

// Calls `each` with the name of every entry of the folder open as `dirFd`
// ("." and ".." left out), read from its start into a buffer on the stack:
// no allocation and no library directory stream, so a signal handler may
// use it too. False when the folder cannot be read (from its start).
template <class Each>
bool forEachEntry(int dirFd, Each&& each) {
    alignas(dirent64) char buffer[4096];
    if (::lseek(dirFd, 0, SEEK_SET) != 0) return false;
    for (;;) {
        const ssize_t n = ::getdents64(dirFd, buffer, sizeof buffer);
        if (n <= 0) return n == 0;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) each(name);
        }
    }
}

}  // namespace platform::path
