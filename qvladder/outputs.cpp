/*
 * Removes stale build outputs from a folder and writes new ones through an OutputSet. Each
 * deletion lists the folder, compares the entries without regard to case and passes the spelling
 * found on disk to Remove, which does the unlinking and tells the hook. Writing has two steps,
 * staging the bytes and then committing the set, so several files can be staged before any commit.
 * A failure in either step ends in FileFailed, which does not return.
 */
#include "qvladder/outputs.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <cstring>

#include "qvladder/compiler.h"
#include "qvladder/console.h"
#include "qvladder/diagnostics.h"
#include "platform/path.h"

namespace qvladder {

namespace {

// Collects the names before the caller deletes anything, so no entry is unlinked while the folder
// is still being read. A folder that cannot be opened gives an empty list, which makes the
// deletions do nothing. Subfolders, "." and ".." are listed too; the regular-file test in Remove
// passes over them.
std::vector<std::string> Entries(std::string_view folder) {
    std::vector<std::string> names;
    std::string dir = folder.empty() ? std::string(".") : platform::path::toNative(folder);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (struct dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    return names;
}

RemovalHook g_removalHook = nullptr;

// An output named by a link is the file the link stands for: that goes,
// the link stays (the next build writes through it). Only a regular file
// is stale: a device or FIFO in an output's place is written in place.
void Remove(std::string_view folder, const std::string& name) {
    std::string path = platform::outputTarget(platform::path::join(platform::path::toNative(folder), name));
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0 && g_removalHook)
        g_removalHook(path);
}

// True for empty text as well, which is how an extension of the letter alone matches in
// DeleteOutputFiles.
bool IsDigits(std::string_view text) {
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

}  // namespace

void SetRemovalHook(RemovalHook hook) { g_removalHook = hook; }

void DeleteOutput(std::string_view folder, std::string_view name, std::string_view extension) {
    DeleteOutputs(folder, {std::string(name) + std::string(extension)});
}

void DeleteOutputs(std::string_view folder, const std::vector<std::string>& names) {
    for (const std::string& entry : Entries(folder)) {
        for (const std::string& name : names) {
            if (platform::path::equalNoCase(entry, name)) {
                Remove(folder, entry);
                // Leaves only the inner loop: this entry is gone, but another entry that differs
                // from it just in case must still be compared.
                break;
            }
        }
    }
}

void DeleteToolOutputs(std::string_view folder, std::string_view base) {
    // One look at the folder for the five (it is made before every module's
    // assembly).
    std::vector<std::string> names;
    for (const char* ext : {".LST", ".MAP", ".HEX", ".SYM", ".O"}) names.push_back(std::string(base) + ext);
    DeleteOutputs(folder, names);
}

void DeleteOutputFiles(std::string_view folder, std::string_view base, char letter, std::string_view keptExtensions) {
    const char upperLetter = Upper(std::string(1, letter))[0];
    const std::string kept = Upper(keptExtensions);
    for (const std::string& entry : Entries(folder)) {
        size_t dot = entry.rfind('.');
        // Skipping names that have no dot or end in one guarantees that ext holds a character
        // after its dot, so ext[1] and substr(2) below are within range.
        if (dot == std::string::npos || dot + 1 >= entry.size()) continue;
        if (!platform::path::equalNoCase(std::string_view(entry).substr(0, dot), base)) continue;
        std::string ext = Upper(entry.substr(dot));
        // With letter 's', "prog.s12" gives ".S12" and passes, while "prog.sym" is left alone
        // because "YM" is not digits.
        if (ext[1] != upperLetter || !IsDigits(std::string_view(ext).substr(2))) continue;
        // A substring search in one joined text: keeping ".S12" also keeps ".S1" and ".S".
        if (!kept.empty() && kept.find(ext) != std::string::npos) continue;
        Remove(folder, entry);
    }
    // These two ignore keptExtensions. The name with .H000R needs its own call because its final R
    // fails the digit test above.
    if (upperLetter == 'S') DeleteOutput(folder, base, ".S");
    if (upperLetter == 'H') DeleteOutput(folder, base, ".H000R");
}

std::string FileProblem(const std::string& text, int error) {
    if (error == ENOENT) return text;
    if (error == EINVAL) return MessageString(kMsgNotRegularFile, text.c_str());
    return MessageString(kMsgFileAndReason, text.c_str(), std::strerror(error));
}

void FileFailed(Compiler& c, const std::string& text, int error) {
    ReportFatalAtNextLine(c, kMsgFileNotFound, FileProblem(text, error));
}

void StageOutput(Compiler& c, platform::OutputSet& set, const std::string& path, std::string_view bytes,
                 const std::string& text, platform::text::Durability durability) {
    if (!set.stage(path, bytes, durability)) FileFailed(c, text, set.failedError());
}

void CommitOutputs(Compiler& c, platform::OutputSet& set, const std::string& folderText) {
    // The build's last outputs: once they are in place the build is done.
    if (!set.commit(0)) FileFailed(c, folderText + Upper(platform::path::fileName(set.failedPath())), set.failedError());
}

void WriteOutput(Compiler& c, const std::string& path, std::string_view bytes, const std::string& text,
                 platform::text::Durability durability) {
    platform::OutputSet set;
    StageOutput(c, set, path, bytes, text, durability);
    if (!set.commit()) FileFailed(c, text, set.failedError());
}

}  // namespace qvladder
