/*
 * Works out what editor commands do to line texts and bookmark arrays. The functions leave their
 * input unchanged and return the new text, position or bookmark change for the caller to apply;
 * they share no state, so no order of calls is needed. The comment toggle builds on the word step,
 * whose column bounds its search for "//". Those that look at a file on disk report a missing one
 * through their return value.
 */
#include "qelmo/editor/editortext.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/path.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

std::string ChangeCase(std::string_view text, CaseMode mode) {
    std::string out(text);
    for (char& c : out) {
        bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        // Both flags come from the byte before it changes, so Invert swaps each letter once: "aB"
        // becomes "Ab".
        if (lower && mode != CaseMode::Lower) c = char(c - 32);
        else if (upper && mode != CaseMode::Upper) c = char(c + 32);
    }
    return out;
}

bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

TextPos NextWordPos(const std::vector<std::string>& lines, TextPos from) {
    TextPos p = from;
    if (p.y < 1 || p.y > int(lines.size())) return p;
    const std::string& line = lines[p.y - 1];
    int len = int(line.size());
    // Column len, the last character, already counts as the end. On the last line the position
    // comes back unchanged; a next line without a word character gives column 1.
    if (p.x >= len) {
        if (p.y < int(lines.size())) {
            const std::string& next = lines[p.y];
            ++p.y;
            p.x = 1;
            for (int i = 0; i < int(next.size()); ++i)
                if (IsWordChar(next[i])) {
                    p.x = i + 1;
                    break;
                }
        }
        return p;
    }
    // A column below 1 is read as 1. In "ab  cd" from column 1, i runs to 2 and then to 4, which
    // gives column 5.
    int i = std::max(p.x, 1) - 1;
    while (i < len && IsWordChar(line[i])) ++i;
    while (i < len && !IsWordChar(line[i])) ++i;
    p.x = i + 1;
    return p;
}

int FindLineComment(std::string_view line, int limit) {
    for (int col = 1; col <= limit && col < int(line.size()); ++col)
        if (line[col - 1] == '/' && line[col] == '/') return col;
    return 0;
}

CommentToggle ToggleLineComments(const std::vector<std::string>& lines, int first, int last, int column) {
    if (last < first) std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, int(lines.size()));
    CommentToggle t;
    t.first = first;
    t.testedTo = first;
    // Only the column of the next word position serves as the limit, even when that position lies
    // on the next line.
    auto commentAt = [&](int y) { return FindLineComment(lines[size_t(y - 1)], NextWordPos(lines, {column, y}).x); };
    bool all = first <= last;
    for (int y = first; y <= last; ++y) {
        t.testedTo = y;
        if (commentAt(y) == 0) {
            all = false;
            break;
        }
    }
    t.uncommented = all;
    for (int y = first; y <= last; ++y) {
        // The edit is made on a copy, so commentAt still finds the column the test found. With
        // column 1, "  // a" has the limit 6 and "//" at column 3, and becomes "   a".
        std::string text = lines[size_t(y - 1)];
        if (all) text.erase(size_t(commentAt(y) - 1), 2);
        else text.insert(0, "//");
        t.lines.push_back(std::move(text));
    }
    return t;
}

int SelectionEndAfterToggle(int selStart, int selEnd, const CommentToggle& toggle) {
    const int moved = 2 * int(toggle.lines.size());
    return std::max(selStart, toggle.uncommented ? selEnd - moved : selEnd + moved);
}

BookmarkChange PlaceBookmark(const BookmarkLines& marks, int caretLine) {
    for (int n : kBookmarkOrder)
        if (marks[size_t(n)] != 0 && marks[size_t(n)] == caretLine) return BookmarkChange{n, 0};
    for (int n : kBookmarkOrder)
        if (marks[size_t(n)] == 0) return BookmarkChange{n, caretLine};
    return BookmarkChange{kBookmarkOrder[0], caretLine};
}

int NextBookmark(const BookmarkLines& marks, int caretLine) {
    int below = -1, top = -1;
    for (int n : kBookmarkOrder) {
        const int y = marks[size_t(n)];
        if (y == 0) continue;
        if (y > caretLine && (below < 0 || y < marks[size_t(below)])) below = n;
        if (top < 0 || y < marks[size_t(top)]) top = n;
    }
    return below >= 0 ? below : top;
}

std::string HeaderFileAtCursor(std::string_view line, const std::string& pageFile) {
    std::string rest = Trimmed(line);
    if (rest.rfind("#include", 0) != 0) return {};
    rest = Trimmed(std::string_view(rest).substr(8));
    std::string name;
    if (!rest.empty() && rest[0] == '<') {
        rest.erase(0, 1);
        if (!rest.empty() && rest.back() == '>') rest.pop_back();
        name = ExistingAbsolutePath(rest);
    } else if (!rest.empty() && rest[0] == '"') {
        rest.erase(0, 1);
        if (!rest.empty() && rest.back() == '"') rest.pop_back();
        name = platform::path::directoryWithSeparator(pageFile) + rest;
    } else {
        name = rest;
    }
    return !name.empty() && platform::path::isRegularFile(platform::path::toNative(name)) ? name : std::string();
}

std::string ShiftLineLeft(std::string_view line) {
    if (!line.empty() && line[0] == '\t') return std::string(line.substr(1));
    if (line.substr(0, 4) == "    ") return std::string(line.substr(4));
    return std::string(line);
}

int64_t FileAge(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    // File times may move in coarse steps: the inode (a file replaced by a
    // rename is a new one) and the size tell rewrites within one step apart.
    uint64_t age = uint64_t(st.st_mtim.tv_sec) * 1000000000u + uint64_t(st.st_mtim.tv_nsec);
    // Unsigned arithmetic wraps by definition, so an overflow only mixes the value further. The
    // mask on return clears the top bit, so no stamp of an existing file can equal -1.
    age = age * 1000003u ^ uint64_t(st.st_ino) * 8191u ^ uint64_t(st.st_size);
    return int64_t(age & 0x7FFFFFFFFFFFFFFFu);
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Both tests are needed: access() grants root writing whatever the mode bits say, and the
    // owner bit alone misses another user's file or a read-only mount.
    return (st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool LooksBinary(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

}  // namespace qelmo
