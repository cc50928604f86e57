// The one module of file-name rules: both separators, Windows-style absolute
// names, relative names against a base file, case-insensitive lookup, the
// program folder and the per-user temporary folder.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::path {

inline bool isSeparator(char c) { return c == '/' || c == '\\'; }

// "X:" at the start (a drive letter).
bool hasDriveLetter(std::string_view name);
// A leading separator, a drive letter, or a leading "\\" (a network name).
bool isAbsolute(std::string_view name);

// Position of the last separator (or of the ':' of a drive letter), npos when none.
size_t lastSeparator(std::string_view name);
// The part after the last separator.
std::string fileName(std::string_view name);
// The part up to the last separator, without it ("" when none; "/" for "/x").
std::string directory(std::string_view name);
// The part up to and including the last separator ("" when none).
std::string directoryWithSeparator(std::string_view name);
// A folder name ending in a separator: '/' added unless it ends in one of
// either kind ("" becomes "/").
std::string withSeparator(std::string folder);
// The extension with its dot (".qv"), "" when the file name has none.
std::string extension(std::string_view name);
// The file name without its extension.
std::string baseName(std::string_view name);
// `name` with its extension replaced by `ext` (which includes the dot, or is "").
std::string changeExtension(std::string_view name, std::string_view ext);
// A program's name without a ".exe" of any case: programs have none here.
std::string withoutExe(std::string_view name);

// Turns '\' into '/' so that the name can be opened here. A drive letter is
// kept as it is (such a name cannot be opened on this system). Here '\' is
// also an ordinary character of a name: a part of the name (between two
// '/') that exists as written keeps its '\' (a project folder "A\B"), any
// other part is taken in the Windows form.
std::string toNative(std::string_view name);
// Joins a folder and a name with '/', keeping an absolute name as it is.
std::string join(std::string_view dir, std::string_view name);
// Removes "." and resolves ".." components lexically; keeps the separator style of '/'.
std::string normalize(std::string_view name);
// Resolves `name` against the folder of `baseFile` when it is relative.
std::string resolveAgainstFile(std::string_view baseFile, std::string_view name);
// The name of `target` relative to the folder `dir` (both absolute, '/' style),
// with ".." where needed; `target` unchanged when they share no root.
std::string relativeTo(std::string_view dir, std::string_view target);
// An absolute form of a name relative to the current folder.
std::string absolute(std::string_view name);

// A file name taken apart once: the name as given, the form `sameFile`
// compares (native and normalised), its name part and its folder with the
// separator. A window that keeps a file's name keeps this, so that the name
// does not go through the rules again at every look.
class PathName {
public:
    PathName() = default;
    explicit PathName(std::string_view name);
    // The absolute, native and normalised name of `name` (`name` itself when
    // that is empty, and for "").
    static PathName Absolute(std::string_view name);

    const std::string& given() const { return given_; }
    // "" for an empty name: it names no file.
    const std::string& sameFileKey() const { return key_; }
    const std::string& namePart() const { return namePart_; }
    const std::string& folder() const { return folder_; }
    bool empty() const { return given_.empty(); }

private:
    std::string given_, key_, namePart_, folder_;
};

// Case-insensitive comparison of file names (ASCII letters only).
bool equalNoCase(std::string_view a, std::string_view b);
// Whether two names name one file: the same name, letter for letter, once
// both are native and normalised (two names that differ only in case are
// two files here). An empty name names no file.
bool sameFile(std::string_view a, std::string_view b);
// True when `name` lies in the folder `dir` or in a folder below it (both
// normalised, compared as equalNoCase does); false for an empty `dir`.
bool isInside(std::string_view name, std::string_view dir);
// Looks up `name` in `dir` without regard to case; the exact name wins, and
// otherwise only a name that one entry alone matches is found (two entries
// that differ only in case are two files, neither of them meant).
// Returns the full path of the entry found.
std::optional<std::string> findNoCase(std::string_view dir, std::string_view name);
// Like findNoCase on the folder and file name of `path`; `path` itself when it exists.
std::optional<std::string> findFileNoCase(std::string_view path);
// Like findNoCase on every component of `path` (a program that upper-cases a
// whole path names folders in another case too); `path` itself when it exists.
std::optional<std::string> findPathNoCase(std::string_view path);

bool exists(std::string_view name);
bool isDirectory(std::string_view name);
bool isRegularFile(std::string_view name);

// Opens an input file for reading ("r", or "rb"/"rt", which read alike here)
// without waiting on it: what is not a regular file (a FIFO, which would
// wait for a writer that may never come, a device, a folder) is refused with
// nullptr, `notRegular` set and errno EINVAL; nullptr with errno set when it
// cannot be opened at all.
std::FILE* openRegularFile(std::string_view name, bool& notRegular);

// A file's identity: its device and inode, the same for every name it has
// (a hard or symbolic link, another spelling of its path).
struct FileId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileId&) const = default;
};
// The identity of the file a name stands for (links followed), or of an open
// file; nullopt when there is none.
std::optional<FileId> fileIdOf(std::string_view name);
std::optional<FileId> fileIdOf(int fd);

// The files a run reads, by identity, so that none of its outputs takes the
// place of one: an output is refused when it names the same file as an
// input, however it is spelt.
class InputFiles {
public:
    // Notes an input as its open file or by its name (`shown`: how messages
    // name it); one that cannot be asked is left out.
    void add(const std::string& shown, int fd);
    void add(const std::string& shown, std::string_view name);
    // How the input is named that `name` stands for now, or null when it
    // names no input (or nothing).
    const std::string* sameAs(std::string_view name) const;

private:
    struct Input {
        FileId id;
        std::string shown;
    };
    std::vector<Input> inputs_;
};

// The folder of the running program, from /proc/self/exe (no trailing '/').
std::string programDir();

// The system's temporary folder: $TMPDIR when set, else /tmp. A TMPDIR that
// names a folder that is gone is not passed over: what cannot be made there
// is refused naming it, so the setting can be mended.
std::string temporaryRoot();
// The per-user temporary folder (temporaryRoot(), then "qelmo-<uid>"), created
// with mode 0700 when missing. Refused (nullopt and `error`) when it is not a
// folder, is owned by another user or is open to others.
std::optional<std::string> userTempDir(std::string& error);

// True for a folder (not a link) of the current user that no other user can
// enter (mode 0700 or narrower), as the per-user temporary folder must be.
bool isPrivateFolder(std::string_view dir);

// Creates a folder and its parents; false with `error` on failure.
bool makeDirectories(std::string_view dir, std::string& error, unsigned mode = 0755);

// Makes a new folder of this run only inside `parent` ("run-" and six
// random characters, mode 0700); nullopt and `error` when it cannot. The
// folder holds a file ".owner" locked (flock) for the life of the process,
// which tells every other run that its owner lives; the folders
// of runs that no longer exist (killed, crashed) are swept first. A parent
// that a sibling run removed as it emptied it is made again (mode 0700).
std::optional<std::string> makeRunFolder(std::string_view parent, std::string& error);
// Whether the open file `fd` is still the file that `name` names (not
// removed or replaced since; a link at `name` is not followed): a sweeper of
// dead runs' files may have taken it between its making and its locking.
bool stillNamed(int fd, const std::string& name);
// Removes the run folders in `parent` that no living process holds.
void sweepDeadRunFolders(std::string_view parent);
// Removes a folder made by makeRunFolder with everything in it and lets its
// lock go; then `parent` too when that is left empty (given: "" keeps it).
bool removeRunFolder(std::string_view folder, std::string& error, std::string_view parent = {});
// Removes a folder with everything in it. Links are removed, never
// followed. False with `error` (the first failure) when something stays.
bool removeTree(std::string_view dir, std::string& error);

// The longest file name (in bytes) the file system of `dir` takes, asked of
// the nearest folder of it that exists; 255 when it cannot be asked.
size_t maxNameLength(std::string_view dir);

}  // namespace platform::path
