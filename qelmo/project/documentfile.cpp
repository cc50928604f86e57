/*
 * Writes a document's file by staging the new text, and if wanted a copy of the old one, in a
 * platform::OutputSet that is committed once. WriteDocumentFile first asks NotADocumentPlace
 * whether something other than a file stands at the name, then stages and commits. Failures become
 * sentences for the user, with the folder given as the cause where the set reports it; WithReason
 * puts such a sentence below the caller's message.
 */
#include "qelmo/project/documentfile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/outputset.h"
#include "platform/path.h"
#include "platform/text.h"

namespace qelmo {

namespace {

// A case and what the user is told of it: a kind of file (st_mode's type)
// or a system's reason (errno).
struct Said {
    unsigned key;
    const char* said;
};

// What may stand at a document's name that is no file.
constexpr Said kNotAFile[] = {
    {S_IFDIR, "a folder stands there"},
    {S_IFIFO, "a FIFO (named pipe) stands there, not a file"},
    {S_IFCHR, "a device stands there, not a file"},
    {S_IFBLK, "a device stands there, not a file"},
    {S_IFSOCK, "a socket stands there, not a file"},
};

// When the folder a document goes into is the reason, what is said of it
// before the system's reason.
constexpr Said kFolderReasons[] = {
    {ENOENT, "the folder it goes into is not there"},
    {ENOTDIR, "the folder it goes into is not there"},
    {EACCES, "the folder it goes into takes no new file"},
    {EPERM, "the folder it goes into takes no new file"},
    {EROFS, "the folder it goes into is read-only"},
};

template <size_t N>
const char* SaidOf(const Said (&table)[N], unsigned key) {
    // A key not in the table, such as a regular file's type, gives null.
    for (const Said& s : table)
        if (s.key == key) return s.said;
    return nullptr;
}

std::string CannotWrite(const std::string& path, const std::string& why) {
    return "cannot write '" + path + "': " + why;
}

std::string Failure(const platform::OutputSet& set) {
    const std::string system = std::strerror(set.failedError());
    if (const char* folder = set.failedFolder() ? SaidOf(kFolderReasons, unsigned(set.failedError())) : nullptr)
        return CannotWrite(set.failedPath(), folder + (" (" + system + ")"));
    return CannotWrite(set.failedPath(), system);
}

}  // namespace

std::string NotADocumentPlace(const std::string& fileName) {
    struct stat st {};
    // stat follows links. When it fails there is no objection here, and a missing folder shows up
    // later as a failure of the write.
    if (::stat(platform::path::toNative(fileName).c_str(), &st) != 0) return {};
    const char* said = SaidOf(kNotAFile, st.st_mode & S_IFMT);
    return said ? CannotWrite(fileName, said) : std::string();
}

bool WriteDocumentFile(const std::string& fileName, std::string_view bytes, std::string& reason,
                       const std::string& keptName) {
    reason = NotADocumentPlace(fileName);
    if (!reason.empty()) return false;
    const std::string native = platform::path::toNative(fileName);
    platform::OutputSet set;
    if (!keptName.empty()) {
        std::string before, error;
        // An old file that is empty or cannot be read gives no kept copy, and the save goes on.
        if (platform::text::readFile(native, before, error) && !before.empty()) {
            const std::string kept = platform::path::toNative(keptName);
            struct stat st {};
            // lstat looks at the link itself, and removing it keeps the copy from being written
            // through to the link's target.
            if (::lstat(kept.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(kept.c_str());
            set.stage(kept, before, platform::text::Durability::Synced);
        }
    }
    if (!set.stage(native, bytes, platform::text::Durability::Synced) || !set.commit()) {
        reason = Failure(set);
        return false;
    }
    return true;
}

std::string WithReason(const std::string& failure, const std::string& reason) {
    if (reason.empty()) return failure;
    std::string why = reason;
    // The reason is not empty here, so why[0] exists; the cast keeps toupper within its valid
    // range for bytes above 127.
    why[0] = char(std::toupper(static_cast<unsigned char>(why[0])));
    return failure + "\n\n" + why + ".";
}

}  // namespace qelmo
