// Small text and path helpers shared by the project model, the define tables,
// the two block-template readers, and the ladder and screen code generators.
// Text is Windows-1252 bytes held in std::string; nothing here keeps state.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelmo {

// ---- Escaping -------------------------------------------------------------

// `EscapeCode`: lets a multi-line text travel as one line of an INI-style file.
// Every byte outside 0x20..0x7F, and '%' itself, becomes '%' and two upper-case
// hexadecimal digits ("50%" -> "50%25", CR LF -> "%0D%0A"); DEL (0x7F) passes.
std::string EscapeCode(std::string_view text);
// `UnescapeCode` / `UnescapeCodeC`: the inverse of EscapeCode. A '%' that is not
// followed by two hexadecimal digits is kept as it stands (EscapeCode never
// writes one).
std::string UnescapeCode(std::string_view text);
inline std::string UnescapeCodeC(const char* text) { return UnescapeCode(text ? text : ""); }

// `ReplaceAll` / `ReplaceAllC`: every occurrence of `search` replaced by
// `replacement`, left to right, without overlaps and without rescanning the
// replacement. An empty search text leaves the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);
inline std::string ReplaceAllC(const char* text, const char* search, const char* replacement) {
    return ReplaceAll(text ? text : "", search ? search : "", replacement ? replacement : "");
}

// ---- File names as the project file stores them ---------------------------

// `ResolveRelativePath`: the absolute name of `fileName` read relative to the
// folder of `baseFile`. A name with a drive letter stays as it is; a name that
// begins with a separator takes the base's drive; ".\" and "..\" steps are
// applied to the base folder ("..\" steps stop at the root); any other name is
// appended to the base folder. Both separators are read; the result uses the
// base's style ('\' when the base has a drive letter or a '\', else '/').
std::string ResolveRelativePath(std::string_view baseFile, std::string_view fileName);
// The name of `fileName` relative to the folder `baseFolder`, with "..\" steps
// where it lies outside, written with '\' as the project file stores it. The
// name stays as it is when the folder is empty, when the name is not absolute
// or when the two lie on different roots (drives). Folders of names with a
// drive letter compare without regard to case, POSIX folders exactly.
std::string MakeRelativePath(std::string_view baseFolder, std::string_view fileName);
// True for a name with a drive letter, a leading "\\" or a leading '/'.
bool IsAbsoluteFileName(std::string_view name);
// `ExistingAbsolutePath`: the path itself when it is absolute and names an
// existing file; otherwise the empty text.
std::string ExistingAbsolutePath(std::string_view path);

// ---- Case in Windows-1252 ---------------------------------------------------

char UpperChar1252(char c);
std::string UpperCase1252(std::string_view text);
// Equality without regard to case (Windows-1252 letters).
bool EqualNoCase(std::string_view a, std::string_view b);
// Byte order of the locale's case-sensitive collation: <0, 0, >0.
int CompareBytes(std::string_view a, std::string_view b);

// ---- Line-buffer helpers of the template readers --------------------------
// "Blank" is one of space, tab, carriage return and line feed.

inline bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// `IsBlankLine`: nothing but blanks (an empty text is blank).
bool IsBlankLine(std::string_view text);
// `TrimRight`, `TrimLeft`, `TrimBoth`: remove blanks in place; return the text.
std::string& TrimRight(std::string& text);
std::string& TrimLeft(std::string& text);
std::string& TrimBoth(std::string& text);
std::string Trimmed(std::string_view text);
// `StrPos`: offset of the first occurrence of `pattern`, or -1.
int StrPos(std::string_view text, std::string_view pattern);
// `StrIPos`: the same without regard to case (Windows-1252 letters).
int StrIPos(std::string_view text, std::string_view pattern);
// True when `text` begins with `prefix`, without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// `SubString`: `count` bytes from `offset`, clipped to the text.
std::string SubString(std::string_view text, size_t offset, size_t count);

// ---- Sorting ----------------------------------------------------------------

// `SortTable`: a bidirectional bubble sort (stable: elements that compare equal
// are never swapped) with a three-way comparison (<0, 0, >0).
template <typename T, typename Compare>
void SortTable(T* table, int count, Compare compare) {
    int lower = -1;
    int upper = count;
    bool swapped = true;
    while (swapped && lower < upper) {
        ++lower;
        --upper;
        swapped = false;
        for (int i = lower; i + 1 <= upper; ++i) {
            if (compare(table[i], table[i + 1]) > 0) {
                std::swap(table[i], table[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
        for (int i = upper - 1; i >= lower && i >= 0; --i) {
            if (compare(table[i], table[i + 1]) > 0) {
                std::swap(table[i], table[i + 1]);
                swapped = true;
            }
        }
    }
}

template <typename T, typename Compare>
void SortTable(std::vector<T>& table, Compare compare) {
    SortTable(table.data(), static_cast<int>(table.size()), compare);
}

}  // namespace qelmo
