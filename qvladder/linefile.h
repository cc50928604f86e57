// The in-memory line-file editor with which the equate values of the first
// equate file are patched after a link: the whole file is held as lines, a
// value is found by its equate name and overwritten in place, and the file is
// written back only when something changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qvladder {

struct Compiler;

struct LineFile {
    bool changed = false;
    std::string path;
    // Every line without its trailing line end and blanks; a line that
    // becomes empty is held as one blank, so that no line is lost.
    std::vector<std::string> lines;
    size_t cursor = 0;  // the next line to read
};

// A position in a line file: the line and the offset in it.
struct LinePosition {
    size_t line = 0;
    size_t offset = 0;
};

// None when the file does not exist or cannot be read.
std::optional<LineFile> LoadLineFile(std::string_view path);
// The position just after "<name> EQU " (compared without regard to case) at
// the start of the first line that begins with it.
std::optional<LinePosition> FindEquateValue(const LineFile* file, std::string_view name);
// Copies the text over the line from the position (never beyond the line's
// end) and marks the file changed.
void PatchLineText(LineFile& file, LinePosition at, std::string_view text);
// Writes a changed file back (each line ended by a line end); a file that
// cannot be written ends the run. Does nothing without a file.
void SaveLineFile(Compiler& c, const LineFile* file);

void RewindLineFile(LineFile& file);
// The next line, or "" at the end.
std::string_view NextLine(LineFile& file);
void SetLineCursor(LineFile& file, size_t line);

// The value of an equate that no link has filled in yet.
inline constexpr std::string_view kEquatePlaceholder = "00000H";

// The first equate file held in memory while the links of link pass 1 fill in
// its values: read once, patched in its lines, and written when asked. The
// file must change by no other hand meanwhile.
class EquatePatcher {
public:
    // Reads the source folder's first equate file; a missing one patches
    // nothing.
    explicit EquatePatcher(Compiler& c);

    // After a link: every public symbol (name, value) that the file holds
    // with the placeholder gets the last five hexadecimal digits of its
    // value; values already patched stay. Returns the number of values
    // patched; `patched`, when given, gets each patched line.
    int Patch(const std::vector<std::pair<std::string, uint32_t>>& symbols,
              std::vector<std::string>* patched = nullptr);
    // The file's bytes as they are once written.
    const std::string& Text();
    // Writes the file when a patch changed it since it was last written; a
    // file that cannot be written ends the run.
    void Save();

private:
    Compiler& c_;
    std::optional<LineFile> file_;
    std::unordered_map<std::string, size_t> lines_;  // upper-case name -> its line
    std::string text_;                               // the bytes of the file as now patched
    bool textCurrent_ = true;                        // text_ holds the latest patch
};

// One patch as above, the file read and written for it.
int PatchEquateFile(Compiler& c, const std::vector<std::pair<std::string, uint32_t>>& symbols);

}  // namespace qvladder
