/*
 * Holds a text file as lines, so that equate values can be overwritten in place and saved. The
 * LineFile functions load, search, patch and write one such file. EquatePatcher builds on them for
 * repeated patching: it indexes the equate names once, fills in placeholders through
 * PatchLineText, and rebuilds the file's text when it is next asked for. Patches stay in memory
 * until Save.
 */
#include "qvladder/linefile.h"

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

// The offset is the length of the head: for AB it is "AB EQU ", so the value starts at offset 7.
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

// Leaves `changed` set, since the file is const here; EquatePatcher::Save clears it.
void SaveLineFile(Compiler& c, const LineFile* file) {
    if (!file || !file->changed) return;
    WriteOutput(c, file->path, platform::text::joinLinesCrLf(file->lines), Upper(file->path));
}

void RewindLineFile(LineFile& file) { file.cursor = 0; }

// The view points into the stored line, so changing that line can invalidate it. Loaded lines are
// never empty, so an empty view means the end.
std::string_view NextLine(LineFile& file) {
    if (file.cursor >= file.lines.size()) return {};
    return file.lines[file.cursor++];
}

void SetLineCursor(LineFile& file, size_t line) { file.cursor = line; }

EquatePatcher::EquatePatcher(Compiler& c) : c_(c) {
    const std::string path = RealFileName(c.paths.sourceFolder + c.paths.baseName + ".I1");
    file_ = LoadLineFile(path);
    if (!file_) return;
    std::string error;
    // Read again for the raw bytes: the lines have lost their trailing blanks and line ends, and
    // Text must match the file until a patch is made.
    platform::text::readFile(path, text_, error);
    // The first "<name> EQU " of each name, under the name in upper case.
    static constexpr std::string_view kEqu = " EQU ";
    for (size_t i = 0; i < file_->lines.size(); ++i) {
        std::string_view line = file_->lines[i];
        size_t space = line.find(' ');
        // Skips lines without a leading name, including the single blank that stands for an empty
        // line.
        if (space == 0 || space == std::string_view::npos) continue;
        if (EqualNoCase(line.substr(space, kEqu.size()), kEqu)) lines_.emplace(Upper(line.substr(0, space)), i);
    }
}

int EquatePatcher::Patch(const std::vector<std::pair<std::string, uint32_t>>& symbols,
                         std::vector<std::string>* patched) {
    if (!file_) return 0;
    int count = 0;
    for (const auto& [name, value] : symbols) {
        std::optional<LinePosition> at;
        if (name.empty() || name.find(' ') != std::string::npos) {
            // A name with a blank is no single word: the lines tell.
            at = FindEquateValue(&*file_, name);
        } else if (auto found = lines_.find(Upper(name)); found != lines_.end()) {
            // 5 is the length of " EQU ".
            at = LinePosition{found->second, name.size() + 5};
        }
        if (!at) continue;
        std::string& line = file_->lines[at->line];
        if (std::string_view(line).substr(at->offset, kEquatePlaceholder.size()) != kEquatePlaceholder) continue;
        // A value whose first digit is a letter gets a leading 0, so that the
        // assembler reads a number and not a name.
        std::string five = Format("%08X", value).substr(3);
        // For A1234 the placeholder first grows to 000000H and the offset moves on by one, so the
        // result is 0A1234H.
        if (five[0] > '9') line.insert(at->offset++, "0");
        PatchLineText(*file_, *at, five);
        if (patched) patched->push_back(line);
        ++count;
    }
    if (count > 0) textCurrent_ = false;
    return count;
}

const std::string& EquatePatcher::Text() {
    // Joining is put off until the text is wanted, so several patches in a row cost one rebuild.
    if (!textCurrent_) {
        text_ = platform::text::joinLinesCrLf(file_->lines);
        textCurrent_ = true;
    }
    return text_;
}

void EquatePatcher::Save() {
    if (!file_) return;
    SaveLineFile(c_, &*file_);
    // Without this, the next Save would write the file again with no new patch.
    file_->changed = false;
}

int PatchEquateFile(Compiler& c, const std::vector<std::pair<std::string, uint32_t>>& symbols) {
    EquatePatcher file(c);
    const int patched = file.Patch(symbols);
    file.Save();
    return patched;
}

}  // namespace qvladder
