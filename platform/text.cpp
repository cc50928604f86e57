/*
 * Converts between cp1252, UTF-8 and UTF-16, splits and joins lines, and reads or replaces whole
 * files. Both directions of the code page conversion share the kHigh table, through
 * cp1252ToUnicode and unicodeToCp1252, so one edit to the table changes both. The line and file
 * halves meet in readLines, which feeds readFile into splitLines, and in writeLinesCrLf, which
 * feeds joinLinesCrLf into writeFileAtomic. Messages quote the path as the caller gave it, while
 * the direct opens here use its path::toNative form. Nothing is kept between calls.
 */
#include "platform/text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/outputset.h"
#include "platform/path.h"
#include "platform/tempfile.h"

namespace platform::text {
namespace {

// Unicode values of the bytes 0x80 to 0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The lead byte holds the sequence length and the top bits, and each later byte holds six more
// bits under the prefix 10. U+20AC takes three bytes: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, which is
// E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// Outside 0x80 to 0x9F the byte and the code point are equal. Byte 0x99 reads kHigh[25], which is
// U+2122.
char32_t cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

// Inverse of cp1252ToUnicode. The output byte is written only when the result is true, so callers
// must test the result before using it.
bool unicodeToCp1252(char32_t cp, unsigned char& byte) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    // The index gives the byte: U+20AC at 0 yields 0x80. U+0081 is found as well, but U+0080 is
    // not in the table and has no byte.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // A lower bound only: bytes from 0x80 up grow to two or three.
    out.reserve(bytes.size());
    for (char c : bytes) appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// Decodes one sequence at a time. A broken sequence costs one replacement and one input byte, so
// decoding resumes right behind the lead byte: C3 followed by 'a' gives "?a" with '?' as
// replacement, and the 'a' is not lost. A well-formed sequence without a cp1252 byte is skipped
// whole for one replacement: E4 B8 AD decodes to U+4E2D and gives a single "?".
std::string utf8ToCp1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        // Checked before the loop, so a sequence cut off by the end of the text is never read past
        // it.
        bool ok = i + len <= utf8.size();
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        unsigned char b;
        out.push_back(unicodeToCp1252(cp, b) ? static_cast<char>(b) : replacement);
        i += len;
    }
    return out;
}

std::u16string cp1252ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    // The cast loses nothing, since the table values and the plain bytes all fit in 16 bits.
    for (char c : bytes) out.push_back(static_cast<char16_t>(cp1252ToUnicode(static_cast<unsigned char>(c))));
    return out;
}

std::string utf16ToCp1252(std::u16string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
            ++i;  // a surrogate pair is never in the code page
            out.push_back(replacement);
            continue;
        }
        // A lone low surrogate, or a high one as the last unit, also gets here and ends as the
        // replacement, since neither is in the table.
        unsigned char b;
        out.push_back(unicodeToCp1252(u, b) ? static_cast<char>(b) : replacement);
    }
    return out;
}

// A line end closes a line, so "a\n" gives one line and empty text gives none.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        // The last line may lack an LF; j + 1 then passes the size and ends the loop.
        if (j == std::string_view::npos) j = text.size();
        size_t end = j;
        // The test end > i keeps an empty line from looking at the character before its start.
        // Just one CR goes: "a\r\r\n" gives "a\r".
        if (end > i && text[end - 1] == '\r') --end;
        lines.emplace_back(text.substr(i, end - i));
        i = j + 1;
    }
    return lines;
}

// The LF must go first, as it hides the CR before it. The result points into the caller's
// characters and is valid only as long as they are.
std::string_view chompLine(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The last line gets a CR LF too, and an empty list gives an empty string. The 2 in the total is
// that line end.
std::string joinLinesCrLf(const std::vector<std::string>& lines) {
    std::string out;
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not the output, so an existing CR LF passes unchanged. A CR
        // without an LF is copied as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The caller's bytes are assigned only after the whole file was read, so a failure leaves them as
// they were. On failure errno is set last, after the message is built and the descriptor closed,
// because both may change it.
bool readFile(const std::string& p, std::string& bytes, std::string& error) {
    std::string native = path::toNative(p);
    // Without O_NONBLOCK the open of a FIFO itself waits for a writer.
    int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        error = "cannot open '" + p + "': " + std::strerror(reason);
        errno = reason;
        return false;
    }
    struct stat st{};
    // Asks the open descriptor and not the path, so the file checked is the file read, even if the
    // name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        error = "cannot open '" + p + "': " + (folder ? "it is a folder" : "it is not a regular file");
        errno = folder ? EISDIR : EINVAL;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string out;
    // The size is only a hint; the loop reads on to the end of the file, so one that has grown or
    // reports size 0 is still read in full.
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int reason = errno;
            error = "cannot read '" + p + "': " + std::strerror(reason);
            ::close(fd);
            errno = reason;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    bytes = std::move(out);
    return true;
}

// One write may take only part of the data, so each round continues at done. On false, errno is
// that of the failed write and some bytes may already be out.
bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool createEmptyFile(const std::string& p, std::string& error) {
    const std::string native = path::toNative(p);
    struct stat st{};
    // lstat sees a link itself, so the unlink removes the link and not its target. If lstat fails,
    // the open below reports the reason.
    if (::lstat(native.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || ::unlink(native.c_str()) != 0) {
            error = "cannot replace '" + p + "': " + (S_ISDIR(st.st_mode) ? std::string("it is a folder")
                                                                          : std::string(std::strerror(errno)));
            return false;
        }
    }
    // O_EXCL makes the open fail if something took the name after the unlink, instead of opening
    // it.
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create '" + p + "': " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

bool writeFileAtomic(const std::string& p, std::string_view bytes, std::string& error, Durability durability) {
    // A set of one output: staged beside the file, then renamed over it.
    OutputSet set;
    // commit runs only after stage has succeeded; a failure of either ends in the message below.
    if (set.stage(p, bytes, durability) && set.commit()) return true;
    error = "cannot write '" + p + "': " + std::strerror(set.failedError());
    return false;
}

// The caller's lines change only after a successful read; on failure the message and errno are
// those of readFile.
bool readLines(const std::string& p, std::vector<std::string>& lines, std::string& error) {
    std::string bytes;
    if (!readFile(p, bytes, error)) return false;
    lines = splitLines(bytes);
    return true;
}

bool writeLinesCrLf(const std::string& p, const std::vector<std::string>& lines, std::string& error,
                    Durability durability) {
    // The whole text is built in memory first, so the file is replaced in one step.
    return writeFileAtomic(p, joinLinesCrLf(lines), error, durability);
}

}  // namespace platform::text
