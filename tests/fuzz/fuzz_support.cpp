/*
 * Keeps one temporary folder per process and moves files in and out of it for the fuzz targets.
 * The first call of Scratch() makes the folder and changes into it; the helpers that read, write
 * and clear go through that call, so they need no set-up before them. SplitFiles cuts one input
 * into named texts, which a target then writes out with WriteScratch. Clearing between inputs is
 * left to the caller.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

#include "platform/text.h"

namespace fuzz {

namespace {

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/qelmo-fuzz-XXXXXX";
        // mkdtemp puts the name it made into `pattern` itself, so `path` is taken only afterwards.
        if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) std::abort();
        path = pattern;
    }
    ~Folder() {
        ClearScratch();
        ::rmdir(path.c_str());
    }
};

}  // namespace

const std::string& Scratch() {
    static Folder folder;
    return folder.path;
}

std::string ScratchFile(const std::string& name) { return Scratch() + "/" + name; }

void WriteScratch(const std::string& name, std::string_view bytes) {
    std::FILE* f = std::fopen(ScratchFile(name).c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string ReadScratch(const std::string& name) {
    std::string bytes, error;
    platform::text::readFile(ScratchFile(name), bytes, error);
    return bytes;
}

void ClearScratch() {
    DIR* d = ::opendir(Scratch().c_str());
    if (!d) return;
    // The names are gathered first: unlinking during the readdir loop would leave it open which
    // entries still come.
    std::vector<std::string> names;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    // unlink does not remove folders, so a caller that makes one here removes it itself.
    for (const std::string& name : names) ::unlink(ScratchFile(name).c_str());
}

std::vector<std::pair<std::string, std::string>> SplitFiles(std::string_view input, const std::string& first) {
    // This entry is there from the start, so files.back() is valid before any marker line.
    std::vector<std::pair<std::string, std::string>> files{{first, ""}};
    size_t pos = 0;
    while (pos < input.size()) {
        size_t end = input.find('\n', pos);
        size_t next = end == std::string_view::npos ? input.size() : end + 1;
        std::string_view line = input.substr(pos, next - pos);
        if (line.substr(0, 5) == "#=== ") {
            std::string name;
            // The line's newline is dropped here too: "#=== ../a b.inc" gives "..ab.inc".
            for (char ch : line.substr(5)) {
                bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
                          ch == '_';
                if (ok && name.size() < 32) name += ch;
            }
            // (A char, not "x": GCC 12 warns of an overlap, -Wrestrict, in the
            // string assignment inlined here.)
            if (name.empty() || name == "." || name == "..") name.assign(1, 'x');
            files.emplace_back(name, "");
        } else {
            files.back().second.append(line);
        }
        pos = next;
    }
    return files;
}

std::vector<std::string> Lines(std::string_view input) { return platform::text::splitLines(std::string(input)); }

}  // namespace fuzz
