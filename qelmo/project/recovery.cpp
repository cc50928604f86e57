#include "qelmo/project/recovery.h"

#include "qelmo/project/documentfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"

namespace qelmo {

namespace {

constexpr const char* kListName = "copies.lst";
constexpr std::string_view kProjectKey = "project=";
constexpr std::string_view kFileKey = "file=";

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

std::string CopyName(const std::string& projectFolder, size_t n) {
    return platform::path::join(projectFolder, "copy" + std::to_string(n + 1));
}

// The lines of the project's list; none for a list of another project or none.
std::vector<std::string> ListLines(const std::string& projectFolder, const std::string& project) {
    std::vector<std::string> lines;
    std::string error;
    if (!platform::text::readLines(platform::path::join(projectFolder, kListName), lines, error)) return {};
    if (lines.empty() || lines[0] != std::string(kProjectKey) + project) return {};
    return lines;
}

std::vector<std::string> ListedFiles(const std::string& projectFolder, const std::string& project) {
    const std::vector<std::string> lines = ListLines(projectFolder, project);
    std::vector<std::string> files;
    for (size_t i = 1; i < lines.size(); ++i)
        if (StartsWith(lines[i], kFileKey)) files.push_back(lines[i].substr(kFileKey.size()));
    return files;
}

}  // namespace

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
                        const std::vector<RecoveryCopy>& copies, std::string& error) {
    const std::string own = ProjectFolder(folder, project);
    if (!platform::path::makeDirectories(own, error, 0700)) return false;
    // The copies kept before for other files come first, as they were.
    std::vector<RecoveryCopy> all;
    const std::vector<std::string> before = ListedFiles(own, project);
    for (size_t n = 0; n < before.size(); ++n) {
        bool replaced = false;
        for (const RecoveryCopy& c : copies) replaced = replaced || c.file == before[n];
        std::string bytes, readError;
        if (!replaced && platform::text::readFile(CopyName(own, n), bytes, readError))
            all.push_back({before[n], std::move(bytes)});
    }
    all.insert(all.end(), copies.begin(), copies.end());
    std::vector<std::string> list{std::string(kProjectKey) + project};
    bool ok = true;
    for (size_t n = 0; n < all.size(); ++n) {
        std::string writeError;
        if (platform::text::writeFileAtomic(CopyName(own, n), all[n].bytes, writeError)) {
            list.push_back(std::string(kFileKey) + all[n].file);
            continue;
        }
        if (ok) error = writeError;
        ok = false;
        // The list names copies by their place: one not written takes none.
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(n--));
    }
    std::string listError;
    if (!platform::text::writeLinesCrLf(platform::path::join(own, kListName), list, listError)) {
        if (ok) error = listError;
        return false;
    }
    return ok;
}

std::vector<KeptCopy> FindRecoveryCopies(const std::string& folder, const std::string& project) {
    const std::string own = ProjectFolder(folder, project);
    std::vector<KeptCopy> kept;
    const std::vector<std::string> files = ListedFiles(own, project);
    for (size_t n = 0; n < files.size(); ++n)
        if (platform::path::isRegularFile(CopyName(own, n))) kept.push_back({files[n], CopyName(own, n)});
    return kept;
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
    if (ListLines(own, project).empty()) return;
    std::string error;
    platform::path::removeTree(own, error);
}

std::string RecoveryQuestion(const std::vector<KeptCopy>& copies) {
    std::string text = "Qelmo was ended by a signal before these files were saved; copies of their changes were "
                       "kept:\n\n";
    // Each under its folder, named once for the files it holds in a row.
    std::string folder;
    for (const KeptCopy& c : copies) {
        const std::string in = platform::path::directory(c.file);
        if (in != folder) text += "In " + in + ":\n";
        folder = in;
        text += "\t" + platform::path::fileName(c.file) + "\n";
    }
    text += "\nPut the copies in place of the files? Each file as it is now is kept under its name with \".bak\" "
            "added.\nNo drops the copies; Cancel keeps them for the next time.";
    return text;
}

}  // namespace qelmo
