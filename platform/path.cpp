/*
 * Splits, joins and compares file names as text, and looks up, opens, creates and removes the
 * files behind them. Names may come in Windows form; toNative() turns them into a form this system
 * can open, asking the disk about each part that holds a '\', and normalize() builds on it for the
 * comparisons. The second half works on folders: makeRunFolder() sweeps dead run folders, makes a
 * new one and keeps its owner file locked through a descriptor in g_runLocks until
 * removeRunFolder() closes it. That map, guarded by its mutex, is the one state the functions
 * share; failures come back as return values, many with a message in `error`.
 */
#include "platform/path.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::path {

bool hasDriveLetter(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// A drive letter alone is enough: "C:x" counts as absolute too, so join() never puts a folder
// before it.
bool isAbsolute(std::string_view name) {
    return (!name.empty() && isSeparator(name[0])) || hasDriveLetter(name);
}

// `i` stands one past the character looked at, so the unsigned count can stop at 0 without
// wrapping. The ':' counts only when there is no separator: "C:x" gives 1, "C:\x" gives 2.
size_t lastSeparator(std::string_view name) {
    for (size_t i = name.size(); i > 0; --i) {
        if (isSeparator(name[i - 1])) return i - 1;
    }
    return hasDriveLetter(name) ? 1 : std::string_view::npos;
}

std::string fileName(std::string_view name) {
    size_t p = lastSeparator(name);
    return std::string(p == std::string_view::npos ? name : name.substr(p + 1));
}

// A root keeps its separator, since without it the name would mean something else: "/x" gives "/",
// "C:\x" (separator at 2) gives "C:\", and "C:x" (the ':' at 1) gives "C:". Deeper names lose it:
// "/a/x" gives "/a".
std::string directory(std::string_view name) {
    size_t p = lastSeparator(name);
    if (p == std::string_view::npos) return {};
    if (p == 0) return std::string(name.substr(0, 1));
    if (hasDriveLetter(name) && p <= 2) return std::string(name.substr(0, p + 1));
    return std::string(name.substr(0, p));
}

std::string directoryWithSeparator(std::string_view name) {
    size_t p = lastSeparator(name);
    return p == std::string_view::npos ? std::string() : std::string(name.substr(0, p + 1));
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || !isSeparator(folder.back())) folder += '/';
    return folder;
}

// The last dot counts, even as the first character: "a.b.c" gives ".c", and ".owner" is all
// extension, with "" as its baseName().
std::string extension(std::string_view name) {
    std::string file = fileName(name);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string baseName(std::string_view name) {
    std::string file = fileName(name);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string changeExtension(std::string_view name, std::string_view ext) {
    size_t sep = lastSeparator(name);
    size_t dot = name.rfind('.');
    std::string out(name);
    // A dot before the last separator belongs to a folder: in "a.b/c" the dot is at 1 and the
    // separator at 3, so nothing is cut and `ext` is appended to the whole name.
    if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep)) out.resize(dot);
    out += ext;
    return out;
}

std::string withoutExe(std::string_view name) {
    return equalNoCase(extension(name), ".exe") ? changeExtension(name, "") : std::string(name);
}

// The answer depends on what is on the disk at the time of the call, so a name that is to be
// opened and later removed is best converted once and kept, as removeTree() does.
std::string toNative(std::string_view name) {
    if (name.find('\\') == std::string_view::npos) return std::string(name);
    std::string out;
    out.reserve(name.size());
    for (size_t start = 0;;) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        const size_t at = out.size();
        out.append(part);
        struct stat st{};
        // `out` already holds the earlier parts in their final form, so the test asks for this
        // part in the folder it will really be opened in. With lstat a dangling link whose name
        // holds a '\' also counts as existing. Only the characters from `at` on are rewritten.
        if (part.find('\\') != std::string_view::npos && ::lstat(out.c_str(), &st) != 0)
            for (size_t i = at; i < out.size(); ++i)
                if (out[i] == '\\') out[i] = '/';
        if (end == name.size()) return out;
        out += '/';
        start = end + 1;
    }
}

std::string join(std::string_view dir, std::string_view name) {
    if (dir.empty() || isAbsolute(name)) return std::string(name);
    std::string out(dir);
    if (!isSeparator(out.back())) out += '/';
    out += name;
    return out;
}

// Works on the text alone: a ".." after a symbolic link drops the link's name, which may differ
// from the folder the system would reach. The result is never empty: "" and "a/.." both give ".",
// so callers to whom an empty name means no file must test for it first.
std::string normalize(std::string_view name) {
    std::string native = toNative(name);
    bool abs = !native.empty() && native[0] == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    // Running up to and including the size handles the last part; the empty parts that a leading,
    // doubled or trailing '/' yields are dropped below.
    while (i <= native.size()) {
        size_t j = native.find('/', i);
        if (j == std::string::npos) j = native.size();
        std::string part = native.substr(i, j - i);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // A ".." takes back the part before it, unless that is itself a ".." that was kept.
            // With nothing to take back it stays in a relative name and vanishes at the root:
            // "a/../../b" gives "../b", "/../b" gives "/b".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!abs)
                parts.push_back(part);
        } else {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = abs ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    if (out.empty()) out = ".";
    return out;
}

// From "/p/src/a.qv", "../inc/b.qv" becomes "/p/src/../inc/b.qv" and then "/p/inc/b.qv". An
// absolute name comes back exactly as given, neither converted nor normalised.
std::string resolveAgainstFile(std::string_view baseFile, std::string_view name) {
    if (isAbsolute(name)) return std::string(name);
    return normalize(join(directory(baseFile), name));
}

// Skips the parts both names share, writes one "../" for each part left of `dir` and then the rest
// of `target`: from "/a/b" to "/a/c/d" one part is shared, giving "../c/d". Equal names give ".",
// and a target that is a parent of `dir` keeps the final '/', as "../".
std::string relativeTo(std::string_view dir, std::string_view target) {
    std::string d = normalize(dir), t = normalize(target);
    if (d.empty() || t.empty() || d[0] != '/' || t[0] != '/') return std::string(target);
    auto split = [](const std::string& s) {
        std::vector<std::string> v;
        // Starts after the leading '/', which the check above has made sure of; "/" itself yields
        // no parts.
        size_t i = 1;
        while (i <= s.size()) {
            size_t j = s.find('/', i);
            if (j == std::string::npos) j = s.size();
            if (j > i) v.push_back(s.substr(i, j - i));
            i = j + 1;
        }
        return v;
    };
    auto dv = split(d), tv = split(t);
    size_t common = 0;
    while (common < dv.size() && common < tv.size() && dv[common] == tv[common]) ++common;
    std::string out;
    for (size_t k = common; k < dv.size(); ++k) out += "../";
    for (size_t k = common; k < tv.size(); ++k) {
        out += tv[k];
        if (k + 1 < tv.size()) out += '/';
    }
    if (out.empty()) out = ".";
    return out;
}

// A name with a drive letter does not get the current folder put before it, because join() takes
// it as absolute: "C:\x" gives "C:/x". When the current folder cannot be read, the name comes back
// still relative.
std::string absolute(std::string_view name) {
    std::string native = toNative(name);
    if (!native.empty() && native[0] == '/') return normalize(native);
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return native;
    return normalize(join(cwd, native));
}

// Folds the letters by hand so that the locale plays no part; bytes outside ASCII must match
// exactly.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Compares spellings, not files: a link and its target differ here, as do a relative and an
// absolute name of one file. fileIdOf() answers for the file itself. The tests for empty names are
// needed because normalize() would turn "" into ".".
bool sameFile(std::string_view a, std::string_view b) {
    return !a.empty() && !b.empty() && normalize(toNative(a)) == normalize(toNative(b));
}

bool isInside(std::string_view name, std::string_view dir) {
    if (dir.empty() || name.empty()) return false;
    // The separator at the end keeps "/ab" from counting as inside "/a", and the size test below
    // keeps the folder from being inside itself. Both names need the same form, since a relative
    // one never matches an absolute one.
    const std::string folder = withSeparator(normalize(dir));
    const std::string full = normalize(name);
    return full.size() > folder.size() && equalNoCase(std::string_view(full).substr(0, folder.size()), folder);
}

// `name` has to be a single component, since it is compared with whole directory entries. With an
// empty `dir` the current folder is searched, but the result is the bare entry name, without "./"
// before it.
std::optional<std::string> findNoCase(std::string_view dir, std::string_view name) {
    std::string folder = dir.empty() ? std::string(".") : toNative(dir);
    std::string exact = join(folder, name);
    struct stat st{};
    if (::stat(exact.c_str(), &st) == 0) return dir.empty() ? std::string(name) : exact;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    int matches = 0;
    while (struct dirent* e = ::readdir(d)) {
        if (!equalNoCase(e->d_name, name)) continue;
        // A second match already makes the name ambiguous, so the scan can stop; the count of 2
        // then turns the answer into nullopt although `found` is set.
        if (++matches > 1) break;
        found = dir.empty() ? std::string(e->d_name) : join(folder, e->d_name);
    }
    ::closedir(d);
    return matches == 1 ? found : std::nullopt;
}

std::optional<std::string> findFileNoCase(std::string_view p) {
    std::string native = toNative(p);
    return findNoCase(directory(native), fileName(native));
}

// Builds `found` one component at a time, each looked up in the folder found so far, so
// "SRC/MAIN.QV" can lead to "src/Main.qv". One component that is missing or ambiguous fails the
// whole lookup.
std::optional<std::string> findPathNoCase(std::string_view p) {
    std::string native = toNative(p);
    if (native.empty()) return std::nullopt;
    if (exists(native)) return native;
    std::string found = native[0] == '/' ? "/" : "";
    size_t pos = 0;
    while (pos < native.size()) {
        size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        std::string part = native.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Taken over without a lookup and not resolved, so the system follows it from the real
            // folder. The ending '/' is one that join() will not double: "a" becomes "a/../", and
            // an empty start becomes "../".
            found += found.empty() || found.back() == '/' ? "../" : "/../";
            continue;
        }
        auto entry = findNoCase(found.empty() ? std::string_view() : std::string_view(found), part);
        if (!entry) return std::nullopt;
        found = *entry;
    }
    return found;
}

// Follows links, so a dangling link does not exist here, while toNative() counts one as a name
// that does.
bool exists(std::string_view name) {
    struct stat st{};
    return ::stat(toNative(name).c_str(), &st) == 0;
}

bool isDirectory(std::string_view name) {
    struct stat st{};
    return ::stat(toNative(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(std::string_view name) {
    struct stat st{};
    return ::stat(toNative(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

FileId idOf(const struct stat& st) {
    return FileId{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace

std::optional<FileId> fileIdOf(std::string_view name) {
    struct stat st{};
    if (::stat(toNative(name).c_str(), &st) != 0) return std::nullopt;
    return idOf(st);
}

std::optional<FileId> fileIdOf(int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return idOf(st);
}

// Asks the open file rather than its name, so the identity noted is that of the file really being
// read, even if the name has since been given to another.
void InputFiles::add(const std::string& shown, int fd) {
    if (std::optional<FileId> id = fileIdOf(fd)) inputs_.push_back({*id, shown});
}

void InputFiles::add(const std::string& shown, std::string_view name) {
    if (std::optional<FileId> id = fileIdOf(name)) inputs_.push_back({*id, shown});
}

// The name is looked up anew at each call, while the inputs keep the identity they had when added.
// An output that does not exist yet has no identity and matches nothing; of several names noted
// for one file, the first added is returned.
const std::string* InputFiles::sameAs(std::string_view name) const {
    std::optional<FileId> id = fileIdOf(name);
    if (!id) return nullptr;
    for (const Input& input : inputs_)
        if (input.id == *id) return &input.shown;
    return nullptr;
}

// Checks the type on the open descriptor, not on the name, so the file checked is the file
// returned. O_NONBLOCK serves only the opening and is cleared before the stream is made, which
// leaves the caller with an ordinary blocking file.
std::FILE* openRegularFile(std::string_view name, bool& notRegular) {
    notRegular = false;
    // Without O_NONBLOCK the open of a FIFO itself waits for a writer.
    const int fd = ::open(toNative(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notRegular = true;
        ::close(fd);
        // Set after the close, which may change errno itself.
        errno = EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "r");
    if (!f) ::close(fd);
    return f;
}

std::string programDir() {
    char buf[PATH_MAX];
    // readlink does not end the text with a zero, so one byte of the buffer is kept for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return directory(std::string(buf, static_cast<size_t>(n)));
}

std::string temporaryRoot() {
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as not set.
    return base && *base ? base : "/tmp";
}

// Makes the folder first and examines it afterwards, so one that was already there passes the same
// checks as a new one. lstat makes a link at that name fail as no folder, wherever it points.
std::optional<std::string> userTempDir(std::string& error) {
    std::string dir = join(temporaryRoot(), "qelmo-" + std::to_string(::getuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create the temporary folder '" + dir + "': " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st{};
    if (::lstat(dir.c_str(), &st) != 0) {
        error = "cannot use the temporary folder '" + dir + "': " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "the temporary folder '" + dir + "' is not a folder";
        return std::nullopt;
    }
    if (st.st_uid != ::getuid()) {
        error = "the temporary folder '" + dir + "' belongs to another user";
        return std::nullopt;
    }
    // Any permission bit of the group or of others refuses the folder: 0700 & 077 is 0, while 0750
    // & 077 is 050.
    if ((st.st_mode & 077) != 0) {
        error = "the temporary folder '" + dir + "' is open to other users";
        return std::nullopt;
    }
    return dir;
}

// Trailing separators are taken off first, because lstat of "link/" would follow the link and
// report the folder behind it.
bool isPrivateFolder(std::string_view dir) {
    struct stat st{};
    std::string native = toNative(dir);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return ::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// Makes each prefix in turn: "/a/b" tries "/a" and then "/a/b", the empty prefix before the first
// '/' being skipped. `mode` applies only to the folders made here, less the process's umask; those
// already there keep theirs.
bool makeDirectories(std::string_view dir, std::string& error, unsigned mode) {
    std::string native = toNative(dir);
    if (native.empty()) return true;
    std::string cur;
    size_t i = 0;
    while (i <= native.size()) {
        size_t j = native.find('/', i);
        if (j == std::string::npos) j = native.size();
        cur = native.substr(0, j);
        if (!cur.empty() && ::mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) {
            error = "cannot create the folder '" + cur + "': " + std::strerror(errno);
            return false;
        }
        i = j + 1;
    }
    // mkdir reports EEXIST for a file of that name as well, so only this check tells that the last
    // component really is a folder.
    if (!isDirectory(native)) {
        error = "cannot create the folder '" + native + "': a file of that name exists";
        return false;
    }
    return true;
}

namespace {

// Empties the folder open as `fd` (closed here); false at the first failure.
bool removeContents(int fd, const std::string& shown, std::string& error) {
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        error = "cannot read the folder '" + shown + "': " + std::strerror(errno);
        return false;
    }
    // The names are collected before anything is removed, since removing entries while readdir is
    // still running can change what it returns.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    bool ok = true;
    for (const std::string& name : names) {
        struct stat st{};
        // An entry that cannot be examined, such as one that has just gone, is passed over without
        // counting as a failure; should it still be there, removing the folder itself will fail
        // and report it.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // Opened relative to the folder's descriptor and without following links, so the
            // descent stays in this tree even if the entry was swapped for a link after the check
            // above. The recursive call takes over `sub` and closes it.
            const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !removeContents(sub, join(shown, name), error)) {
                if (sub < 0) error = "cannot open the folder '" + join(shown, name) + "': " + std::strerror(errno);
                // The loop goes on to the other entries after a failure, so that as much as
                // possible is removed.
                ok = false;
                continue;
            }
        }
        if (::unlinkat(fd, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) {
            error = "cannot remove '" + join(shown, name) + "': " + std::strerror(errno);
            ok = false;
        }
    }
    ::closedir(d);
    return ok;
}

}  // namespace

// A folder that is not there counts as removed. A link at `dir` itself is refused, not followed,
// and removeContents() closes `fd` whether it succeeds or not.
bool removeTree(std::string_view dir, std::string& error) {
    const std::string native = toNative(dir);
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        error = "cannot open the folder '" + std::string(dir) + "': " + std::strerror(errno);
        return false;
    }
    if (!removeContents(fd, std::string(dir), error)) return false;
    if (::rmdir(native.c_str()) != 0) {
        error = "cannot remove '" + std::string(dir) + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// The locks of this process's run folders, by name: held open while the
// folder lives.
std::mutex g_runLocksMutex;
// Keyed by the native folder name that makeRunFolder() returned. Closing a descriptor lets its
// lock go, and the system does the same when the process ends in whatever way, which is how other
// runs learn that it is gone.
std::map<std::string, int> g_runLocks;

// makeRunFolder() spells out the same prefix and length in its pattern; they have to change
// together, or the sweep would no longer recognise the folders.
constexpr std::string_view kRunPrefix = "run-";
constexpr size_t kRunNameSize = 10;  // "run-" and six characters

// The file in a run folder whose lock its owner holds while it lives. Not
// the folder itself: a build of a project that lies in a run folder locks
// that folder as its build's.
constexpr const char* kOwnerFile = ".owner";

}  // namespace

// A removed file lives on while a descriptor holds it, so the link count is tested as well as the
// identity: 0 means that no name is left.
bool stillNamed(int fd, const std::string& name) {
    struct stat held{}, named{};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(name.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Also passes over the folders this very process holds, since flock treats a second open of the
// owner file as a rival to the first.
void sweepDeadRunFolders(std::string_view parent) {
    const std::string native = toNative(parent);
    DIR* d = ::opendir(native.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() == kRunNameSize && name.substr(0, kRunPrefix.size()) == kRunPrefix) names.emplace_back(name);
    }
    ::closedir(d);
    for (const std::string& name : names) {
        const std::string folder = join(native, name);
        struct stat st{};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        // Free to lock, or never locked: its owner is gone (a living run
        // holds the lock; one making its folder finds it gone and makes
        // another).
        const int fd = ::open(join(folder, kOwnerFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // The lock, once won, is kept until the folder is gone, so a run still setting that folder
        // up cannot take it meanwhile. Without an owner file there is nothing to lock and the
        // folder is removed at once.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // The message is dropped on purpose: what could not be removed here holds no lock, and the
        // next sweep tries it again.
        std::string error;
        removeTree(folder, error);
        if (fd >= 0) ::close(fd);
    }
}

std::optional<std::string> makeRunFolder(std::string_view parent, std::string& error) {
    const std::string nativeParent = toNative(parent);
    sweepDeadRunFolders(nativeParent);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Made afresh on each attempt, because mkdtemp writes the chosen characters over the X's.
        std::string pattern = join(nativeParent, "run-XXXXXX");
        if (!::mkdtemp(pattern.data())) {
            // A sibling run may have removed the emptied parent just now.
            if (errno == ENOENT && attempt == 0 && ::mkdir(nativeParent.c_str(), 0700) == 0) continue;
            error = "cannot create a folder in '" + std::string(parent) + "': " + std::strerror(errno);
            return std::nullopt;
        }
        const std::string owner = join(pattern, kOwnerFile);
        // O_CLOEXEC keeps the programs this process starts from inheriting the descriptor, which
        // would hold the lock after their parent has ended.
        const int fd = ::open(owner.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // A sweeper may have removed the folder before the owner file was made; the next attempt
        // uses a new name.
        if (fd < 0) continue;
        // Taken by a sweeper that saw the folder before its lock: another.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(fd, owner)) {
            ::close(fd);
            continue;
        }
        std::lock_guard<std::mutex> lock(g_runLocksMutex);
        // From here on the map owns the descriptor, which must stay open: closing it would mark
        // the folder as dead to the next sweep.
        g_runLocks[pattern] = fd;
        return pattern;
    }
    error = "cannot create a folder in '" + std::string(parent) + "'";
    return std::nullopt;
}

// The files go while the lock is still held, so no sweeper works on the folder at the same time.
// The lock is let go even when the removal failed, which leaves the rest to a later sweep. The
// result speaks of `folder` alone, not of `parent`.
bool removeRunFolder(std::string_view folder, std::string& error, std::string_view parent) {
    std::string native = toNative(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    const bool removed = removeTree(native, error);
    {
        std::lock_guard<std::mutex> lock(g_runLocksMutex);
        if (auto found = g_runLocks.find(native); found != g_runLocks.end()) {
            ::close(found->second);
            g_runLocks.erase(found);
        }
    }
    // Fails, as it should, while another run's folder is in it.
    if (!parent.empty()) ::rmdir(toNative(parent).c_str());
    return removed;
}

// Climbs until a folder exists: for "/data/new/sub" with only "/data" there, "/data" is asked.
// pathconf gives -1 both on an error and when there is no limit, and both become 255.
size_t maxNameLength(std::string_view dir) {
    std::string folder = normalize(absolute(dir));
    while (!folder.empty() && !isDirectory(folder)) folder = directory(folder);
    const long n = ::pathconf(folder.empty() ? "/" : folder.c_str(), _PC_NAME_MAX);
    return n > 0 ? size_t(n) : 255;
}

// The name part and the folder come from the name as given, not from its native form, so folder()
// followed by namePart() spells given() again. The key is worked out once, from the disk as it is
// now.
PathName::PathName(std::string_view name)
    : given_(name), key_(name.empty() ? std::string() : normalize(toNative(name))), namePart_(fileName(name)),
      folder_(directoryWithSeparator(name)) {}

// Here given() is the full name itself, so the folder and the name part come from the normalised
// form.
PathName PathName::Absolute(std::string_view name) {
    if (name.empty()) return PathName();
    const std::string full = normalize(absolute(toNative(name)));
    return PathName(full.empty() ? name : std::string_view(full));
}

}  // namespace platform::path
