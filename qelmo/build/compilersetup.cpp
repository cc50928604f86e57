/*
 * Builds the list of compilers the IDE can use and picks its temporary folder. The list comes from
 * an ini file, whose lines become entries that get default names and absolute folders, or from a
 * fixed table of install places checked for existing files. Found places travel as display lines
 * of path and name, and ticked lines are parsed back into entries, so the writing and reading of
 * that text must stay in step. Functions keep no state here; the caller owns the list and the
 * selected index.
 */
#include "qelmo/build/compilersetup.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

constexpr int kAnswerAdd = 4;

// Runs once an entry has all its keys, because the default name depends on the kind. With the
// program folder "/opt/q", a path "qv410" becomes "/opt/q/qv410/"; an absolute path stays exactly
// as written.
void Complete(CompilerLine& entry, const std::string& programDir, std::vector<CompilerLine>& out) {
    if (entry.Name.empty()) entry.Name = entry.Info.Kind == 1 ? buildtext::kNameQvLadder : buildtext::kNameQv410;
    if (!platform::path::isAbsolute(entry.Info.Path))
        entry.Info.Path =
            platform::path::withSeparator(platform::path::normalize(platform::path::join(programDir, entry.Info.Path)));
    out.push_back(entry);
}

// Writes one blank into `file` (created or emptied); false when it cannot.
bool Probe(const std::string& file) {
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, so the truncation cannot
    // empty a file elsewhere.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, " ", 1) == 1;
    // The close comes first in the test so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && ok;
}

}  // namespace

std::vector<CompilerLine> ReadCompilersIni(const std::vector<std::string>& lines, const std::string& programDir) {
    std::vector<CompilerLine> out;
    CompilerLine entry;
    bool open = false;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        if (line == "[Compiler]") {
            // An entry ends only where the next header or the end of the lines is reached, so its
            // keys may come in any order.
            if (open) Complete(entry, programDir, out);
            entry = CompilerLine{};
            open = true;
            continue;
        }
        size_t eq = line.find('=');
        if (!open || eq == std::string::npos) continue;
        // The key keeps its "=" and nothing is trimmed, so "Name =x" matches no key. The split is
        // at the first "=", and later ones stay in the value.
        const std::string key = line.substr(0, eq + 1);
        const std::string value = line.substr(eq + 1);
        if (key == "Name=")
            entry.Name = value;
        else if (key == "Type=")
            entry.Info.Kind = value == "Qv-Ladder" ? 1 : 0;
        else if (key == "Cmd=")
            entry.Info.Cmd = value;
        else if (key == "Path=")
            entry.Info.Path = value;
    }
    if (open) Complete(entry, programDir, out);
    return out;
}

bool LoadCompilers(std::vector<CompilerLine>& compilers, int& selected, const std::vector<std::string>& folders,
                   const std::string& programDir) {
    if (!compilers.empty()) return false;
    std::string file;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        file = platform::path::join(folder, "compilers.ini");
        if (platform::path::isRegularFile(file)) break;
        // Cleared so that an empty name after the loop means that no folder had the file.
        file.clear();
    }
    std::vector<std::string> lines;
    std::string error;
    if (file.empty() || !platform::text::readLines(file, lines, error)) return false;
    for (CompilerLine& c : ReadCompilersIni(lines, programDir)) compilers.push_back(std::move(c));
    // An empty list also ends with index 0, which SelectedCompiler answers with none.
    if (selected < 0 || selected >= static_cast<int>(compilers.size())) selected = 0;
    return true;
}

std::optional<TCSetupInfo> SelectedCompiler(const std::vector<CompilerLine>& compilers, int type) {
    if (type < 0 || type >= static_cast<int>(compilers.size())) return std::nullopt;
    TCSetupInfo c = compilers[size_t(type)].Info;
    c.Cmd = platform::path::withoutExe(c.Cmd);
    return c;
}

std::vector<DetectedCompiler> DetectCompilerFiles(const std::string& programDir) {
    std::vector<DetectedCompiler> found;
    for (const CompilerPlace& place : kCompilerPlaces) {
        if (!place.inProgramFolder) continue;  // a drive letter names nothing here
        std::string path = platform::path::join(programDir, place.file);
        if (platform::path::isRegularFile(path))
            found.push_back({path + " (" + place.name + ")", true});
    }
    return found;
}

CompilerLine CompilerFromDetectedLine(const std::string& line) {
    CompilerLine c;
    size_t open = std::string::npos;
    // Searches backwards for the last "(", so parentheses in the folder name do no harm. Index 0
    // is not looked at, as a path must stand before the name.
    for (size_t i = line.size(); i-- > 1;) {
        if (line[i] == '(') {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) {
        c.Info.Cmd = Trimmed(line);
        return c;
    }
    // Drops the last character, taken to be the ")". For "/a/qv (X1)" the size is 10 and the "("
    // is at 6, so 2 characters, "X1", are kept.
    c.Name = line.substr(open + 1, line.size() > open + 1 ? line.size() - open - 2 : 0);
    std::string pathText = line.substr(0, open);
    c.Info.Kind = c.Name == buildtext::kNameQvLadder ? 1 : 0;
    c.Info.Path = Trimmed(platform::path::directoryWithSeparator(pathText));
    // The text before the "(" still ends in the blank that DetectCompilerFiles put there, so the
    // program name has to be trimmed.
    c.Info.Cmd = Trimmed(platform::path::fileName(pathText));
    return c;
}

void AddDetectedCompilers(const std::vector<DetectedCompiler>& lines, int answer, std::vector<CompilerLine>& compilers,
                          int& selected) {
    if (answer != kAnswerAdd) return;
    for (const DetectedCompiler& d : lines)
        if (d.Checked) compilers.push_back(CompilerFromDetectedLine(d.Line));
    if (!lines.empty()) selected = 0;
}

std::string ChooseTempFolder(const std::string& programDir) {
    std::string own = platform::path::withSeparator(platform::path::join(programDir, "temp"));
    if (platform::path::isPrivateFolder(own) && Probe(own + "vesktest")) return own;
    std::string error;
    if (auto dir = platform::path::userTempDir(error)) return platform::path::withSeparator(*dir);
    return {};
}

}  // namespace qelmo
