// Text rules of the editor commands, on lines of Windows-1252 bytes: case
// conversion, word steps, line comments, block shifts, and what the Code
// window needs to know of a file on disk (its age, whether it may be written,
// whether it holds binary data). No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

enum class CaseMode { Upper = 0, Lower = 1, Invert = 2 };
// Only 'a'..'z' and 'A'..'Z' change; every byte is converted once.
std::string ChangeCase(std::string_view text, CaseMode mode);

// The word characters of the editor: '0'..'9', 'A'..'Z', '_', 'a'..'z'.
bool IsWordChar(char c);

struct TextPos {
    int x = 1;  // 1-based column (byte)
    int y = 1;  // 1-based line
    bool operator==(const TextPos&) const = default;
};
// The start of the next word after (x, y): inside a word, past it and the
// blanks after it; at or past the end of a line, the first word character of
// the next line; the end of the line when no word follows.
TextPos NextWordPos(const std::vector<std::string>& lines, TextPos from);

// The 1-based column of the first "//" starting at a column from 1 to limit; 0 when none.
int FindLineComment(std::string_view line, int limit);

// Shift Left: a leading tab goes, else four leading blanks, else nothing.
std::string ShiftLineLeft(std::string_view line);

// A stamp of the file's last write (time, inode and size), so that any
// rewrite shows; -1 when the file is missing or is a folder.
int64_t FileAge(const std::string& path);
// An existing file that may not be written (no write permission for its owner,
// or none for us).
bool IsReadOnlyFile(const std::string& path);
// Text with a zero byte is binary data.
bool LooksBinary(std::string_view bytes);

}  // namespace qelmo
