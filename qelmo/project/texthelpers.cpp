/*
 * Works on text byte by byte, with letter case folded by Windows-1252 rules independent of the
 * locale. It escapes text to one line and back, replaces and searches, trims strings in place, and
 * converts file names between full and relative form. MakeRelativePath writes backslashes on any
 * platform, and ResolveRelativePath turns them into the separator of the base file, so a stored
 * name can be read back on either kind of system. The comparisons without regard to case all rest
 * on UpperChar1252.
 */
#include "qelmo/project/texthelpers.h"

#include "platform/path.h"
#include "platform/text.h"

#include <cstdio>

namespace qelmo {

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view name) { return platform::path::hasDriveLetter(name); }

// The components of a path between separators, with "." dropped and ".."
// taking back the component before it (never above the root).
std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = i;
        while (j < path.size() && !IsSep(path[j])) ++j;
        std::string part(path.substr(i, j - i));
        // An empty part comes from a leading, doubled or closing separator. Dropping it makes
        // "/a//b/" and "/a/b" give the same list.
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(part);
        }
        i = j + 1;
    }
    return parts;
}

}  // namespace

// Control bytes, bytes above 0x7F and the percent sign become a percent sign and two upper-case
// hex digits. The percent sign has to be among them, or a text holding "%41" would come back from
// UnescapeCode as "A".
std::string EscapeCode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Without the cast a byte such as 0xE9 would be negative where char is signed, and would
        // print as FFFFFFE9 instead of E9.
        unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b <= 0x7F && b != '%') {
            out += ch;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", b);
            out += buf;
        }
    }
    return out;
}

std::string UnescapeCode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text: in "100%" the sign is the last byte and is copied
        // as it is. The same happens when either character is not a hex digit.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = platform::text::hexDigitValue(text[i + 1]);
            int lo = platform::text::hexDigitValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop itself steps over the percent sign.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
    // An empty search text would be found at every position without moving pos on, and the loop
    // would not end.
    if (search.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(search, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(replacement);
        // Goes on behind the match in the source text, so the replacement just written is not
        // searched: "$" to "$$" ends after one pass.
        pos = hit + search.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string ResolveRelativePath(std::string_view baseFile, std::string_view fileName) {
    // A name with a drive letter needs nothing from the base.
    if (HasDrive(fileName)) return std::string(fileName);

    // The base file decides the separator, since the name may come from a project written on
    // another system.
    const char sep = (HasDrive(baseFile) || baseFile.find('\\') != std::string_view::npos) ? '\\' : '/';
    std::string baseDrive = HasDrive(baseFile) ? std::string(baseFile.substr(0, 2)) : std::string();
    std::string_view baseRest = baseFile.substr(baseDrive.size());
    size_t lastSep = baseRest.find_last_of("\\/");
    // Keeps its closing separator. It is empty when the base has no folder part, and the name then
    // stays relative.
    std::string baseFolder = lastSep == std::string_view::npos ? std::string() : std::string(baseRest.substr(0, lastSep + 1));

    auto convert = [sep](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (IsSep(c)) c = sep;
        return out;
    };
    auto withSep = [sep](std::string folder) {
        if (!folder.empty() && !IsSep(folder.back())) folder += sep;
        return folder;
    };

    // A name starting at the root takes only the drive of the base: "\Other\d.qv" with a base on
    // C: gives "C:\Other\d.qv".
    if (!fileName.empty() && IsSep(fileName[0])) return baseDrive + convert(fileName);

    if (fileName.size() >= 2 && fileName[0] == '.' && IsSep(fileName[1]))
        return baseDrive + withSep(baseFolder) + convert(fileName.substr(2));

    if (fileName.size() >= 3 && fileName[0] == '.' && fileName[1] == '.' && IsSep(fileName[2])) {
        std::string folder = baseFolder;
        // The closing separator has to go first, or the first ".." would cut off only that
        // separator and not a folder.
        if (!folder.empty() && IsSep(folder.back())) folder.pop_back();
        std::string_view rest = fileName;
        while (rest.size() >= 3 && rest[0] == '.' && rest[1] == '.' && IsSep(rest[2])) {
            size_t cut = folder.find_last_of("\\/");
            // Each ".." cuts the last folder: "\Work\Plant" becomes "\Work", then an empty string.
            // With no separator left nothing more is cut, so further steps stay at the root. Only
            // the ".." parts at the start of the name are handled.
            if (cut != std::string::npos) folder.resize(cut);
            rest.remove_prefix(3);
        }
        // Puts back the separator taken off above, which also restores the root when every folder
        // was cut. A base without a folder gets none, as that would turn a relative name into one
        // from the root.
        if (!baseFolder.empty()) folder += sep;
        return baseDrive + folder + convert(rest);
    }

    // A name with or without a folder part of its own: appended to the base folder.
    return baseDrive + withSep(baseFolder) + convert(fileName);
}

bool IsAbsoluteFileName(std::string_view name) {
    // A single leading backslash does not count as absolute, because such a name still needs the
    // drive of its base.
    return HasDrive(name) || (!name.empty() && name[0] == '/') ||
           (name.size() >= 2 && name[0] == '\\' && name[1] == '\\');
}

std::string MakeRelativePath(std::string_view baseFolder, std::string_view fileName) {
    // The name is returned unchanged wherever no relative form exists: no folder, a name already
    // relative, or different roots or drives.
    if (baseFolder.empty() || !IsAbsoluteFileName(fileName) || !IsAbsoluteFileName(baseFolder))
        return std::string(fileName);
    bool driveStyle = HasDrive(fileName);
    if (driveStyle != HasDrive(baseFolder)) return std::string(fileName);
    std::string_view fileRest = fileName, baseRest = baseFolder;
    if (driveStyle) {
        if (UpperChar1252(fileName[0]) != UpperChar1252(baseFolder[0])) return std::string(fileName);
        fileRest.remove_prefix(2);
        baseRest.remove_prefix(2);
    } else {
        // A network name ("\\server\share") and a POSIX root are different roots.
        bool fileUnc = fileName.size() >= 2 && fileName[0] == '\\' && fileName[1] == '\\';
        bool baseUnc = baseFolder.size() >= 2 && baseFolder[0] == '\\' && baseFolder[1] == '\\';
        if (fileUnc != baseUnc) return std::string(fileName);
    }
    std::vector<std::string> base = Components(baseRest);
    std::vector<std::string> file = Components(fileRest);
    if (file.empty()) return std::string(fileName);
    size_t common = 0;
    // The last component of the file is kept out of the match, so the result has a file name even
    // if the folder has a component of the same name there.
    while (common < base.size() && common + 1 < file.size() &&
           (driveStyle ? EqualNoCase(base[common], file[common]) : base[common] == file[common]))
        ++common;
    std::string out;
    // One step up for each folder of the base that is not shared. From /home/u/Plant/ to
    // /home/u/Lib/b.qv two components are common, giving "..\" and then "Lib\b.qv".
    for (size_t k = common; k < base.size(); ++k) out += "..\\";
    for (size_t k = common; k < file.size(); ++k) {
        out += file[k];
        if (k + 1 < file.size()) out += '\\';
    }
    return out;
}

std::string ExistingAbsolutePath(std::string_view path) {
    // A relative name gives an empty string even if such a file exists, since it would depend on
    // the current folder.
    if (IsAbsoluteFileName(path) && platform::path::isRegularFile(path)) return std::string(path);
    return {};
}

char UpperChar1252(char c) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    // Upper and lower case lie 32 apart here as in ASCII. 0xF7 is the division sign and has no
    // upper case; the letters that break the pattern are listed in the switch.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    switch (b) {
        case 0x9A: return static_cast<char>(0x8A);
        case 0x9C: return static_cast<char>(0x8C);
        case 0x9E: return static_cast<char>(0x8E);
        case 0xFF: return static_cast<char>(0x9F);
        default: return c;
    }
}

std::string UpperCase1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperChar1252(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Folding replaces one byte by one byte, so texts of different length cannot be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar1252(a[i]) != UpperChar1252(b[i])) return false;
    return true;
}

int CompareBytes(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether char is signed or
        // not. If one text begins the other, the shorter comes first: "ab" before "abc".
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool IsBlankLine(std::string_view text) {
    for (char c : text)
        if (!IsBlankChar(c)) return false;
    return true;
}

std::string& TrimRight(std::string& text) {
    size_t n = text.size();
    while (n > 0 && IsBlankChar(text[n - 1])) --n;
    text.resize(n);
    return text;
}

std::string& TrimLeft(std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlankChar(text[i])) ++i;
    text.erase(0, i);
    return text;
}

// Changes the string passed in and returns a reference to it; Trimmed works on a copy for callers
// that must keep theirs.
std::string& TrimBoth(std::string& text) { return TrimLeft(TrimRight(text)); }

std::string Trimmed(std::string_view text) {
    std::string out(text);
    return TrimBoth(out);
}

int StrPos(std::string_view text, std::string_view pattern) {
    size_t p = text.find(pattern);
    return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

int StrIPos(std::string_view text, std::string_view pattern) {
    // Folding keeps the length, so a position in the folded copy is also the position in the
    // original text.
    return StrPos(UpperCase1252(text), UpperCase1252(pattern));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string SubString(std::string_view text, size_t offset, size_t count) {
    // The check keeps substr from throwing for an offset past the end. A count that reaches too
    // far is cut at the end of the text.
    if (offset >= text.size()) return {};
    return std::string(text.substr(offset, count));
}

}  // namespace qelmo
