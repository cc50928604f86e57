// Text rules of the editor commands, on lines of Windows-1252 bytes: case
// conversion, word steps, line comments, block shifts, bookmarks, and what
// the Code window needs to know of a file on disk (its age, whether it may be
// written, whether it holds binary data). No Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

// The note when typed, pasted or dropped text holds characters that
// Windows-1252 lacks and is refused: before and after the characters.
inline constexpr const char* kNotTypedBefore = "Not typed: the files' code page, Windows-1252, has no ";
inline constexpr const char* kNotPastedBefore = "Not pasted: the files' code page, Windows-1252, has no ";
inline constexpr const char* kRefusedAfter = ".";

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

// (Un)Comment Code on lines first..last (1-based, either order) with the
// caret at `column`: a line counts as commented when "//" starts before the
// next word position from the caret column on it (`FindLineComment`); the
// test stops at the first line that is not. When all are commented, each
// loses that "//"; otherwise each gets "//" in front.
struct CommentToggle {
    int first = 1;                   // the first line changed
    std::vector<std::string> lines;  // the new text of lines first..
    bool uncommented = false;
    int testedTo = 1;                // the line the test stopped on (the caret's line)
};
CommentToggle ToggleLineComments(const std::vector<std::string>& lines, int first, int last, int column);
// The selection end after the toggle: moved by 2 characters per line,
// forward after commenting, backward after uncommenting, never before the start.
int SelectionEndAfterToggle(int selStart, int selEnd, const CommentToggle& toggle);

// Shift Left: a leading tab goes, else four leading blanks, else nothing.
std::string ShiftLineLeft(std::string_view line);

// The ten bookmarks (0 to 9) of an editor: the line of each, 0 when unset.
// Menus list and search them in the order 1, 2, ..., 9, 0.
using BookmarkLines = std::array<int, 10>;
inline constexpr int kBookmarkOrder[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
struct BookmarkChange {
    int number = 0;
    int line = 0;  // 0 clears the bookmark
    bool operator==(const BookmarkChange&) const = default;
};
// Toggle Bookmark on the caret line: the first bookmark there (in menu order)
// is cleared; otherwise the first free of 1 to 9, then 0, is set there, and
// with all ten in use bookmark 1 moves there.
BookmarkChange PlaceBookmark(const BookmarkLines& marks, int caretLine);
// Go To Next Bookmark: the bookmark on the nearest line below the caret line,
// else the one on the topmost line (on one line the first in menu order);
// -1 when no bookmark is set.
int NextBookmark(const BookmarkLines& marks, int caretLine);

// The file an "#include" line names, for "Open Header File At Cursor": the
// line without surrounding blanks must begin with "#include"; a name in
// <...> counts only as an absolute path, a name in "..." lies beside
// `pageFile`, any other rest is taken as it stands. Empty when the line
// names nothing or the file does not exist.
std::string HeaderFileAtCursor(std::string_view line, const std::string& pageFile);

// A stamp of the file's last write (time, inode and size), so that any
// rewrite shows; -1 when the file is missing or is a folder.
int64_t FileAge(const std::string& path);
// An existing file that may not be written (no write permission for its owner,
// or none for us).
bool IsReadOnlyFile(const std::string& path);
// Text with a zero byte is binary data.
bool LooksBinary(std::string_view bytes);

}  // namespace qelmo
