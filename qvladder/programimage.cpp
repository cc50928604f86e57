/*
 * Works out where the modules lie in flash and builds the texts and images that depend on it.
 * LayOutPages fills in the offset, gap and page of each ModuleSlot; MergeHexFiles takes the page
 * from there for its bank records and AssembleBinary the offset, size and gap, so the layout has
 * to come before both. Modules and slots are matched by index. LinkCommandText and ParseSymbolFile
 * are the two ends of a link: the ranges that go in and the symbols that come back. Nothing is
 * kept between calls.
 */
#include "qvladder/programimage.h"

#include <cstdlib>

#include "qvladder/console.h"
#include "platform/path.h"
#include "platform/text.h"

namespace qvladder {

namespace {

// 256 KB is page 64 of 4 KB. FlashBankEquate and HexBankByte change their formula at that same
// page, so the three must stay in step.
constexpr int64_t kBoundary = 0x40000;

// The value of `count` hexadecimal digits at `pos`, -1 when they are not.
int64_t HexField(std::string_view line, size_t pos, size_t count) {
    // A line too short for the field gives -1 just as a wrong digit does, so callers need only
    // test for a negative value.
    if (pos + count > line.size()) return -1;
    int64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        int d = platform::text::hexDigitValue(line[pos + i]);
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

// The record type of a line: the two characters after ":", the length and
// the address.
std::string_view RecordType(std::string_view line) { return line.size() >= 9 ? line.substr(7, 2) : line.substr(0, 0); }

}  // namespace

int64_t LayOutPages(std::vector<ModuleSlot>& m) {
    // The running total is the flash used so far, gaps included, and the offset is its remainder
    // within a page; the two must move together. A slot's gap and final size are settled only when
    // the module after it is placed, hence the changes to m[j - 1].
    int64_t total = 0;
    int64_t offset = 0;
    for (size_t j = 0; j < m.size(); ++j) {
        const int64_t size = m[j].size;
        if (total < kBoundary && total + size >= kBoundary && j > 0) {
            // The module would cross the 256 KB boundary: it starts on it.
            m[j - 1].gap = static_cast<int32_t>(kBoundary - total);
            total = kBoundary;
            offset = 0;
        } else if (size + offset <= kCodeWindow) {
            // No module after the first starts on a page boundary unless a
            // gap put it there: the one before grows by a byte.
            if (j > 0 && offset == 0) {
                // The extra byte belongs to the module before, so AssembleBinary fills it with
                // FFH. A first module of 1000H bytes becomes 1001H, and the second starts in page
                // 1 at offset 1.
                m[j - 1].size += 1;
                total += 1;
                offset = 1;
            }
        } else if (j > 0) {
            // It would run past the end of its code window: the next page.
            m[j - 1].gap = static_cast<int32_t>(kPageSize - offset);
            // With offset F00H and size 7200H the sum 8100H is over 7FFFH, so a gap of 100H moves
            // the module to the next page.
            total += m[j - 1].gap;
            offset = 0;
        }
        m[j].offset = static_cast<int32_t>(offset);
        // The total is still this module's start here, so the page must be taken before the size
        // is added.
        m[j].page = total < kFlashLimit ? static_cast<int>(total / kPageSize) : 0;
        total += size;
        offset = total % kPageSize;
    }
    return total;
}

// Pages 0 to 63 give B8H to F7H, and page 64 goes back to 38H.
int FlashBankEquate(int page) { return page < 64 ? 0xB8 + page : page - 8; }

int EpromBankEquate(int page) { return 8 + page; }

// Seven less than FlashBankEquate in both halves: page 0 gives B1H, page 64 gives 31H.
int HexBankByte(int page) { return page < 64 ? page + 0xB1 : page - 0x0F; }

std::string LinkCommandText(int32_t codeStart, int32_t dataStart, const std::vector<std::string>& objects) {
    std::string text = "Range EXTIO %0,%10000\r\nRange INTIO %0,%100\r\nRange ROM %0,%10000\r\n";
    // Format turns %% into a single %. The end of the range is inclusive, hence kCodeEnd - 1: a
    // start of 8001H gives "%8001 : %ffff".
    text += Format("RANGE %s %%%04X : %%%04x\r\n", kCodeSection, static_cast<unsigned>(codeStart),
                   static_cast<unsigned>(kCodeEnd - 1));
    text += Format("RANGE dseg %%%04X : %%7fff\r\n", static_cast<unsigned>(dataStart));
    for (const std::string& object : objects) text += "\"" + object + "\"\r\n";
    return text;
}

LinkSymbols ParseSymbolFile(std::string_view text) {
    LinkSymbols r;
    // Read in place: a link's symbol file names every symbol of the
    // runtime, and it is read after every link.
    for (size_t at = 0; at < text.size();) {
        size_t next = text.find('\n', at);
        if (next == std::string_view::npos) next = text.size();
        std::string_view line = text.substr(at, next - at);
        at = next + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view fields[3];
        size_t count = 0;
        for (size_t pos = 0; count < 3;) {
            pos = line.find_first_not_of(" \t", pos);
            if (pos == std::string_view::npos) break;
            size_t end = line.find_first_of(" \t", pos);
            fields[count++] = line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pos = end;
        }
        // An empty line has no fields and so ends the reading too; the symbols read before it are
        // kept.
        if (count < 3) {
            r.cutShort = true;
            break;
        }
        // strtoul needs a terminated string, which a view into the text is not. A field without
        // hexadecimal digits counts as 0.
        auto value = static_cast<uint32_t>(std::strtoul(std::string(fields[2]).c_str(), nullptr, 16));
        const std::string_view name = fields[0];
        if (platform::path::equalNoCase(name, "_RAMINI")) {
            // Starts are subtracted and ends added, so they may come in either order: _RAMINI 0100
            // and _RAMEND 0180 leave 80H.
            r.ramUse -= value;
        } else if (platform::path::equalNoCase(name, "_RAMEND")) {
            r.ramUse += value;
        } else if (platform::path::equalNoCase(name, "_BANKINI")) {
            r.size -= value;
        } else if (platform::path::equalNoCase(name, "_BANKEND")) {
            r.size += value;
        } else {
            r.others.emplace_back(name, value);
            continue;
        }
        r.marked = true;
    }
    return r;
}

std::string MergeHexFiles(const std::vector<std::string>& modules, const std::vector<ModuleSlot>& layout) {
    std::string out;
    // Carried over from module to module, so that a module starting below the last data record
    // before it gets a bank record.
    int64_t previous = 0;
    const size_t last = modules.empty() ? 0 : modules.size() - 1;
    for (size_t k = 0; k < modules.size(); ++k) {
        for (const std::string& line : platform::text::splitLines(modules[k])) {
            if (line.empty()) continue;
            std::string_view type = RecordType(line);
            if (type == "01") {
                if (k == last) out += line + "\r\n";
            } else if (type == "03") {
                // The module's own start address is replaced by kCodeBase. The checksum is 100H -
                // (80H + 03H) = 7DH.
                if (k == last) out += Format(":00%04X03%02X\r\n", kCodeBase, (0x100 - (0x80 + 0x03)) & 0xFF);
            } else if (type == "00") {
                int64_t address = HexField(line, 3, 4);
                if (address >= 0 && address < previous) {
                    // Page 0 has bank byte B1H; B1H + 2 is B3H and 100H - B3H is 4DH, which gives
                    // ":0000B1024D".
                    int bank = HexBankByte(k < layout.size() ? layout[k].page : 0) & 0xFF;
                    out += Format(":0000%02X02%02X\r\n", bank, (0x100 - ((bank + 2) & 0xFF)) & 0xFF);
                }
                if (address >= 0) previous = address;
                out += line + "\r\n";
            } else {
                out += line + "\r\n";
            }
        }
    }
    return out;
}

bool AssembleBinary(std::string_view kernel, const std::vector<std::string>& modules,
                    const std::vector<ModuleSlot>& layout, std::string& image, std::string& error) {
    image.assign(kernel);
    if (static_cast<int64_t>(image.size()) < kKernelImageSize) image.resize(kKernelImageSize, '\xFF');
    for (size_t k = 0; k < modules.size(); ++k) {
        const ModuleSlot slot = k < layout.size() ? layout[k] : ModuleSlot{};
        if (k > 0 && k - 1 < layout.size()) image.append(static_cast<size_t>(std::max(layout[k - 1].gap, 0)), '\xFF');
        const int64_t start = kCodeBase + slot.offset;
        // The controller address that the next byte appended to the image stands for.
        int64_t position = start;
        for (const std::string& line : platform::text::splitLines(modules[k])) {
            if (line.empty() || RecordType(line) != "00") continue;
            int64_t length = HexField(line, 1, 2);
            int64_t address = HexField(line, 3, 4);
            // Eleven characters surround the data: the colon, two for the length, four for the
            // address, two for the type and two for the checksum. A length of 10H needs 43.
            if (line[0] != ':' || length < 0 || address < 0 || static_cast<int64_t>(line.size()) < 11 + 2 * length) {
                error = line;
                return false;
            }
            if (address > position) {
                image.append(static_cast<size_t>(address - position), '\xFF');
                position = address;
            }
            for (int64_t i = 0; i < length; ++i) {
                int64_t byte = HexField(line, static_cast<size_t>(9 + 2 * i), 2);
                if (byte < 0) {
                    error = line;
                    return false;
                }
                image.push_back(static_cast<char>(byte));
            }
            position += length;
        }
        // A module whose data ran past its size keeps what was written.
        if (position - start < slot.size) image.append(static_cast<size_t>(slot.size - (position - start)), '\xFF');
    }
    return true;
}

}  // namespace qvladder
