#include "qelmo/project/recovery.h"

#include "qelmo/project/documentfile.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

namespace {

constexpr const char* kListName = "copies.lst";
// Held (flock) while a writing runs, so that two runs ended together each
// add to what the other kept instead of naming its copies away.
constexpr const char* kLockName = "lock";
constexpr std::string_view kProjectKey = "project=";
constexpr std::string_view kNoteKey = "note=";
constexpr std::string_view kEntryKey = "entry=";
constexpr std::string_view kFolderKey = "folder=";
constexpr std::string_view kCopyKey = "copy=";
constexpr std::string_view kFileKey = "file=";
constexpr std::string_view kCopyPrefix = "copy";

std::atomic<RecoveryStepHook> g_hook{nullptr};

// Tells the hook the step about to run; the numbers go on from the last.
struct Steps {
    int number = 0;
    void Next(RecoveryStep step) {
        ++number;
        if (RecoveryStepHook hook = g_hook.load()) hook(number, step);
    }
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// One folder per project, named by a hash of the project's file; the list
// inside names the project, so that two projects of one hash never mix.
std::string ProjectFolder(const std::string& folder, const std::string& project) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : project) hash = (hash ^ c) * 1099511628211ull;
    char name[24];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return platform::path::join(folder, name);
}

// A project's list as read: the project it was kept for, what the next
// start is to say of changes that could not be kept, the entries of its new
// files, and its copies, each a copy's name in the folder and the file it is of.
struct List {
    std::string project;
    RecoveryExtras extras;
    struct Entry {
        std::string copy;
        std::string file;
    };
    std::vector<Entry> entries;
};

// The list in the folder; false for none or one that is not whole (a list
// is written whole or not at all, so such a one is not a list of ours).
bool ReadList(const std::string& projectFolder, List& list) {
    std::vector<std::string> lines;
    std::string error;
    if (!platform::text::readLines(platform::path::join(projectFolder, kListName), lines, error)) return false;
    if (lines.empty() || !StartsWith(lines[0], kProjectKey)) return false;
    list.project = lines[0].substr(kProjectKey.size());
    size_t i = 1;
    for (; i < lines.size(); ++i) {
        if (StartsWith(lines[i], kNoteKey)) list.extras.notes.push_back(lines[i].substr(kNoteKey.size()));
        else if (StartsWith(lines[i], kEntryKey)) list.extras.newEntries.push_back(lines[i].substr(kEntryKey.size()));
        else if (StartsWith(lines[i], kFolderKey)) list.extras.newFilesFolder = lines[i].substr(kFolderKey.size());
        else break;
    }
    for (; i + 1 < lines.size(); i += 2) {
        if (!StartsWith(lines[i], kCopyKey) || !StartsWith(lines[i + 1], kFileKey)) return false;
        const std::string copy = lines[i].substr(kCopyKey.size());
        // A name of the folder's own, never a path that leads out of it.
        if (copy.empty() || copy.find('/') != std::string::npos || copy == "." || copy == "..") return false;
        list.entries.push_back({copy, lines[i + 1].substr(kFileKey.size())});
    }
    return true;
}

std::vector<std::string> ListText(const List& list) {
    std::vector<std::string> lines{std::string(kProjectKey) + list.project};
    for (const std::string& note : list.extras.notes) lines.push_back(std::string(kNoteKey) + note);
    for (const std::string& entry : list.extras.newEntries) lines.push_back(std::string(kEntryKey) + entry);
    if (!list.extras.newFilesFolder.empty()) lines.push_back(std::string(kFolderKey) + list.extras.newFilesFolder);
    for (const List::Entry& e : list.entries) {
        lines.push_back(std::string(kCopyKey) + e.copy);
        lines.push_back(std::string(kFileKey) + e.file);
    }
    return lines;
}

// The project's list; none for a list of another project.
bool ReadOwnList(const std::string& projectFolder, const std::string& project, List& list) {
    return ReadList(projectFolder, list) && list.project == project;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(platform::path::toNative(folder).c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return names;
}

// A name for a new copy that no file of the folder has, the names of copies
// written and then left unnamed by an ended writing included; it is made
// at once (exclusively), so that nothing else takes it meanwhile.
std::string NewCopyName(const std::string& projectFolder, unsigned long& next, std::string& error) {
    for (const std::string& name : FolderEntries(projectFolder)) {
        if (!StartsWith(name, kCopyPrefix)) continue;
        char* end = nullptr;
        const unsigned long n = std::strtoul(name.c_str() + kCopyPrefix.size(), &end, 10);
        if (n >= next) next = n + 1;
    }
    for (int attempt = 0; attempt < 100; ++attempt, ++next) {
        const std::string name = std::string(kCopyPrefix) + std::to_string(next);
        const int fd = ::open(platform::path::join(projectFolder, name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                              0600);
        if (fd < 0) continue;
        ::close(fd);
        ++next;
        return name;
    }
    error = "cannot make a copy in '" + projectFolder + "'";
    return {};
}

bool Named(const List& list, const std::string& name) {
    for (const List::Entry& e : list.entries)
        if (e.copy == name) return true;
    return false;
}

std::vector<KeptCopy> CopiesOf(const std::string& projectFolder, const List& list) {
    std::vector<KeptCopy> kept;
    for (const List::Entry& e : list.entries) {
        const std::string copy = platform::path::join(projectFolder, e.copy);
        if (platform::path::isRegularFile(copy)) kept.push_back({e.file, copy});
    }
    return kept;
}

}  // namespace

void SetRecoveryStepHook(RecoveryStepHook hook) { g_hook.store(hook); }

std::string RecoveryFolder() {
    std::string base;
    if (const char* moved = std::getenv("QELMO_CONFIG_DIR"); moved && *moved) {
        base = platform::path::join(moved, "data");
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = platform::path::join(home && *home ? home : "/tmp", ".local/share");
    }
    return platform::path::join(base, "Kavrith/Qelmo2/recovery");
}

bool KeepRecoveryCopies(const std::string& folder, const std::string& project,
                        const std::vector<RecoveryCopy>& copies, std::string& error,
                        const RecoveryExtras& extras) {
    Steps steps;
    steps.Next(RecoveryStep::Folder);
    const std::string own = ProjectFolder(folder, project);
    if (!platform::path::makeDirectories(own, error, 0700)) return false;
    const int lock = ::open(platform::path::join(own, kLockName).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0) ::close(fd);
        }
    } unlock{lock};

    // The copies kept before for other files stay as they are, under their
    // names; each new copy gets a name of its own.
    List before;
    if (!ReadOwnList(own, project, before)) before = {};
    List after{project, before.extras, {}};
    // A note or an entry is one line of the list; an entry of before is
    // replaced by the new one of its file.
    auto oneLine = [](std::string line) {
        for (char& c : line)
            if (c == '\r' || c == '\n') c = ' ';
        return line;
    };
    for (const std::string& note : extras.notes) after.extras.notes.push_back(oneLine(note));
    if (!extras.newFilesFolder.empty()) after.extras.newFilesFolder = oneLine(extras.newFilesFolder);
    for (const std::string& entry : extras.newEntries) {
        std::vector<std::string>& kept = after.extras.newEntries;
        const std::string name = ParseProjectEntry(entry).Name;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](const std::string& e) { return ParseProjectEntry(e).Name == name; }),
                   kept.end());
        kept.push_back(oneLine(entry));
    }
    for (const List::Entry& e : before.entries) {
        bool replaced = false;
        for (const RecoveryCopy& c : copies) replaced = replaced || c.file == e.file;
        if (!replaced) after.entries.push_back(e);
    }
    bool ok = true;
    unsigned long next = 1;
    for (const RecoveryCopy& c : copies) {
        steps.Next(RecoveryStep::Copy);
        std::string writeError;
        const std::string name = NewCopyName(own, next, writeError);
        if (!name.empty() && platform::text::writeFileAtomic(platform::path::join(own, name), c.bytes, writeError)) {
            after.entries.push_back({name, c.file});
            continue;
        }
        // The copy kept before, if any, is this file's best.
        for (const List::Entry& e : before.entries)
            if (e.file == c.file) after.entries.push_back(e);
        if (ok) error = writeError;
        ok = false;
    }
    steps.Next(RecoveryStep::List);
    std::string listError;
    if (!platform::text::writeLinesCrLf(platform::path::join(own, kListName), ListText(after), listError)) {
        if (ok) error = listError;
        return false;
    }
    // What the list no longer names: the copies it replaced, and what an
    // ended writing left.
    for (const std::string& name : FolderEntries(own)) {
        if (name == kListName || name == kLockName || Named(after, name)) continue;
        steps.Next(RecoveryStep::Removal);
        ::unlink(platform::path::join(own, name).c_str());
    }
    steps.Next(RecoveryStep::Done);
    return ok;
}

std::vector<KeptCopy> FindRecoveryCopies(const std::string& folder, const std::string& project) {
    const std::string own = ProjectFolder(folder, project);
    List list;
    if (!ReadOwnList(own, project, list)) return {};
    return CopiesOf(own, list);
}

RecoveryExtras FindRecoveryExtras(const std::string& folder, const std::string& project) {
    List list;
    if (!ReadOwnList(ProjectFolder(folder, project), project, list)) return {};
    return list.extras;
}

std::vector<KeptProject> FindOrphanedCopies(const std::string& folder) {
    std::vector<KeptProject> orphans;
    for (const std::string& name : FolderEntries(folder)) {
        const std::string own = platform::path::join(folder, name);
        List list;
        if (!ReadList(own, list) || list.project.empty() || platform::path::exists(list.project)) continue;
        // Only the folder its own name leads to is the project's.
        if (ProjectFolder(folder, list.project) != own) continue;
        std::vector<KeptCopy> copies = CopiesOf(own, list);
        if (!copies.empty()) orphans.push_back({list.project, std::move(copies)});
    }
    return orphans;
}

bool PutCopyInPlace(const KeptCopy& kept, const std::string& target, std::string& error) {
    std::string bytes;
    if (!platform::text::readFile(kept.copy, bytes, error)) return false;
    // Written as every document is: through a link to its target, the file
    // as it was kept beside the name as a file of its own.
    return WriteDocumentFile(target, bytes, error, target + ".bak");
}

void DropRecoveryCopies(const std::string& folder, const std::string& project) {
    const std::string own = ProjectFolder(folder, project);
    List list;
    if (!ReadOwnList(own, project, list)) return;
    std::string error;
    platform::path::removeTree(own, error);
}

namespace {

// Each file under its folder, named once for the files it holds in a row.
std::string FileLines(const std::vector<KeptCopy>& copies) {
    std::string text, folder;
    for (const KeptCopy& c : copies) {
        const std::string in = platform::path::directory(c.file);
        if (in != folder) text += "In " + in + ":\n";
        folder = in;
        text += "\t" + platform::path::fileName(c.file) + "\n";
    }
    return text;
}

constexpr const char* kKeptAsBak = "Each file as it is now is kept under its name with \".bak\" added.\n"
                                   "No drops the copies; Cancel keeps them for the next time.";

}  // namespace

std::string RecoveryQuestion(const std::vector<KeptCopy>& copies) {
    return "Qelmo was ended by a signal before these files were saved; copies of their changes were kept:\n\n" +
           FileLines(copies) + "\nPut the copies in place of the files? " + kKeptAsBak;
}

std::string MovedProjectQuestion(const KeptProject& kept, const std::string& opened) {
    std::string text = "Qelmo was ended by a signal before these files of the project " + kept.project +
                       " were saved; copies of their changes were kept, and the project is no longer there:\n\n" +
                       FileLines(kept.copies) + "\n";
    if (!opened.empty())
        return text + "Put the copies in place of the files of " + opened + ", each where it lies in the project's " +
               "folder? " + kKeptAsBak;
    return text + "Put the copies back into " + platform::path::directory(kept.project) +
           ", where the project was? " + kKeptAsBak;
}

}  // namespace qelmo
