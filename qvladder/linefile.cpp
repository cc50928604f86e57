#include "qvladder/linefile.h"

#include <unordered_map>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/outputs.h"
#include "qvladder/paths.h"
#include "platform/text.h"

namespace qvladder {

std::optional<LineFile> LoadLineFile(std::string_view path) {
    std::string bytes, error;
    if (!platform::text::readFile(std::string(path), bytes, error)) return std::nullopt;
    LineFile file;
    file.path = std::string(path);
    for (std::string line : platform::text::splitLines(bytes)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty()) line = " ";
        file.lines.push_back(std::move(line));
    }
    return file;
}

std::optional<LinePosition> FindEquateValue(const LineFile* file, std::string_view name) {
    if (!file) return std::nullopt;
    std::string head = std::string(name) + " EQU ";
    for (size_t i = 0; i < file->lines.size(); ++i) {
        const std::string& line = file->lines[i];
        if (line.size() >= head.size() && EqualNoCase(std::string_view(line).substr(0, head.size()), head))
            return LinePosition{i, head.size()};
    }
    return std::nullopt;
}

void PatchLineText(LineFile& file, LinePosition at, std::string_view text) {
    if (at.line >= file.lines.size()) return;
    std::string& line = file.lines[at.line];
    for (size_t i = 0; i < text.size() && at.offset + i < line.size(); ++i) line[at.offset + i] = text[i];
    file.changed = true;
}

void SaveLineFile(Compiler& c, const LineFile* file) {
    if (!file || !file->changed) return;
    WriteOutput(c, file->path, platform::text::joinLinesCrLf(file->lines), Upper(file->path));
}

void RewindLineFile(LineFile& file) { file.cursor = 0; }

std::string_view NextLine(LineFile& file) {
    if (file.cursor >= file.lines.size()) return {};
    return file.lines[file.cursor++];
}

void SetLineCursor(LineFile& file, size_t line) { file.cursor = line; }

namespace {

// The equates of a file by name, for the patch after every link: the line of
// the first "<name> EQU " of each name, under the name in upper case.
class EquateIndex {
public:
    explicit EquateIndex(const LineFile& file) : file_(file) {
        for (size_t i = 0; i < file.lines.size(); ++i) {
            std::string_view line = file.lines[i];
            size_t space = line.find(' ');
            if (space == 0 || space == std::string_view::npos) continue;
            if (EqualNoCase(line.substr(space, kEqu.size()), kEqu)) lines_.emplace(Upper(line.substr(0, space)), i);
        }
    }

    // As FindEquateValue.
    std::optional<LinePosition> Find(std::string_view name) const {
        // A name with a blank is no single word: the lines tell.
        if (name.empty() || name.find(' ') != std::string_view::npos) return FindEquateValue(&file_, name);
        auto found = lines_.find(Upper(name));
        if (found == lines_.end()) return std::nullopt;
        return LinePosition{found->second, name.size() + kEqu.size()};
    }

private:
    static constexpr std::string_view kEqu = " EQU ";
    const LineFile& file_;
    std::unordered_map<std::string, size_t> lines_;
};

}  // namespace

int PatchEquateFile(Compiler& c, const std::vector<std::pair<std::string, uint32_t>>& symbols) {
    std::optional<LineFile> file = LoadLineFile(RealFileName(c.paths.sourceFolder + c.paths.baseName + ".I1"));
    if (!file) return 0;
    int patched = 0;
    const EquateIndex equates(*file);
    for (const auto& [name, value] : symbols) {
        std::optional<LinePosition> at = equates.Find(name);
        if (!at) continue;
        std::string_view digits = std::string_view(file->lines[at->line]).substr(at->offset);
        if (digits.substr(0, 6) != "00000H") continue;
        // A value whose first digit is a letter gets a leading 0, so that the
        // assembler reads a number and not a name.
        std::string five = Format("%08X", value).substr(3);
        if (five[0] > '9') file->lines[at->line].insert(at->offset++, "0");
        PatchLineText(*file, *at, five);
        ++patched;
    }
    SaveLineFile(c, &*file);
    return patched;
}

}  // namespace qvladder
