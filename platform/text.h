// Text is Windows-1252 bytes everywhere inside the tool set. This module holds
// the code page conversion (used only at the Qt edge and for UTF-8 terminals),
// line splitting that accepts CR LF and LF, CR LF writing, and whole-file I/O
// with safe replacement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// Windows-1252 byte to Unicode code point. The five undefined bytes (81, 8D,
// 8F, 90, 9D) map to the C1 controls of the same value, so that every byte
// survives a round trip.
char32_t cp1252ToUnicode(unsigned char byte);
// Unicode code point to a Windows-1252 byte; false when the code page lacks it.
bool unicodeToCp1252(char32_t cp, unsigned char& byte);

std::string cp1252ToUtf8(std::string_view bytes);
// Characters the code page lacks become `replacement`; invalid UTF-8 too.
std::string utf8ToCp1252(std::string_view utf8, char replacement = '?');
std::u16string cp1252ToUtf16(std::string_view bytes);
std::string utf16ToCp1252(std::u16string_view text, char replacement = '?');

// Splits text into lines at LF, dropping a CR before it. A final line without
// LF is a line; text that ends with LF has no empty line after it.
std::vector<std::string> splitLines(std::string_view text);
// Drops one trailing CR (and LF) from a line read with getline-like functions.
std::string_view chompLine(std::string_view line);
// Joins lines, each ended with CR LF.
std::string joinLinesCrLf(const std::vector<std::string>& lines);
// Turns every LF not preceded by CR into CR LF.
std::string toCrLf(std::string_view text);

// The value of a hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char c);

// Reads a whole file as bytes; false with `error` and errno set when it
// cannot be read. What is not a regular file is refused without waiting on
// it (EISDIR for a folder, EINVAL for a FIFO or a device).
bool readFile(const std::string& path, std::string& bytes, std::string& error);
// Whether a written file is forced to the disk before it takes the old one's
// place: a user's document or setting is; a build product that the tools
// make again from its sources (objects, listings, images of the steps of a
// build) is not, which saves a disk flush per file.
enum class Durability { Synced, Regenerable };
// Writes a whole file safely: a new file beside it, then renamed over the old
// one, so a failed write never leaves a half-written file. Keeps the old file's
// permissions when there is one.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string& error,
                     Durability durability = Durability::Synced);
// Replaces `path` with a new empty file of mode 0600: an entry of that name
// that is not a folder is unlinked first (a link is removed itself, its
// target never touched), and the new file is created exclusively, so that no
// link planted in between is followed. False with `error` on failure.
bool createEmptyFile(const std::string& path, std::string& error);
// Writes all of `bytes` to the open file `fd` (a write cut short by a signal
// goes on); false with errno set.
bool writeAll(int fd, std::string_view bytes);
// Reads a file as lines (CR LF or LF).
bool readLines(const std::string& path, std::vector<std::string>& lines, std::string& error);
// Writes lines ended with CR LF, atomically.
bool writeLinesCrLf(const std::string& path, const std::vector<std::string>& lines, std::string& error,
                    Durability durability = Durability::Synced);

}  // namespace platform::text
