// The device description file "tarn.mcu": processor sections beside the
// program that describe devices the built-in target table does not name.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/path.h"
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/driver.h"
#include "tarnasm/sections.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

// A default DeviceLine has LINE_END, so a failed read ends every loop below without a separate
// end-of-file test.
enum LineKind { LINE_END, LINE_BLANK, LINE_COMMENT, LINE_SECTION, LINE_CATEGORY, LINE_EMULATOR, LINE_EXCLUDE, LINE_RANGE, LINE_ERROR };

struct DeviceLine {
    LineKind kind = LINE_END;
    bool bracket = false;  // the line begins with '['
    std::string text;      // the section name, or the operands after '='
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// A form feed is dropped only at the front and line ends only at the back. A line holding just
// blanks and a newline comes out empty, which classify() turns into LINE_BLANK.
std::string trimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\f')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Runs of separators yield no empty words, so callers may take the first character of any word.
// Without `commas` a comma stays inside its word, as applyRange needs.
std::vector<std::string> words(const std::string& s, bool commas) {
    std::vector<std::string> out;
    std::string w;
    for (char c : s) {
        if (isSpace(c) || (commas && c == ',')) {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

// Reads classified lines with one line of pushback, through which parseDeviceSection hands the
// next section's header back to findDeviceSection. The FILE is borrowed: read_device_file opens
// and closes it.
class DeviceReader {
public:
    explicit DeviceReader(std::FILE* f) : file_(f) {}

    DeviceLine read() {
        if (pending_) {
            pending_ = false;
            return saved_;
        }
        char buf[512];
        if (!std::fgets(buf, sizeof buf, file_)) return DeviceLine{};
        return classify(trimBlanks(buf));
    }
    // There is room for one line only; a second call before the next read() would replace the
    // first.
    void unread(const DeviceLine& line) {
        saved_ = line;
        pending_ = true;
    }

private:
    static DeviceLine classify(const std::string& line) {
        DeviceLine out;
        if (line.empty()) {
            out.kind = LINE_BLANK;
            return out;
        }
        if (line[0] == '#') {
            out.kind = LINE_COMMENT;
            return out;
        }
        if (line[0] == '[') {
            // Set before the name is checked, so even a malformed header such as "[]" ends the
            // section before it; findDeviceSection then gets it back as LINE_ERROR and stops.
            out.bracket = true;
            size_t close = line.find(']');
            std::string name = close == std::string::npos ? std::string() : trimBlanks(line.substr(1, close - 1));
            out.kind = (name.empty() || name.size() > 32) ? LINE_ERROR : LINE_SECTION;
            out.text = name;
            return out;
        }
        size_t eq = line.find('=');
        // Without '=' `eq` is npos and the whole line becomes the key, with empty operands.
        std::string key = trimBlanks(line.substr(0, eq));
        out.text = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (equal_nocase(key.c_str(), "CATEGORY")) out.kind = LINE_CATEGORY;
        else if (equal_nocase(key.c_str(), "EMULATOR")) out.kind = LINE_EMULATOR;
        else if (equal_nocase(key.c_str(), "EXCLUDE")) out.kind = LINE_EXCLUDE;
        else if (equal_nocase(key.c_str(), "RANGE")) out.kind = LINE_RANGE;
        else out.kind = LINE_ERROR;
        return out;
    }

    std::FILE* file_;
    bool pending_ = false;
    DeviceLine saved_;
};

// An unsigned decimal number, or hexadecimal after '%', optionally followed
// by 'K' (times 1024), at `pos` of `w`; `pos` moves past it.
bool parseNumber(const std::string& w, size_t& pos, uint32_t& out) {
    bool hex = pos < w.size() && w[pos] == '%';
    if (hex) ++pos;
    uint64_t v = 0;
    size_t digits = 0;
    for (; pos < w.size(); ++pos, ++digits) {
        unsigned char c = static_cast<unsigned char>(w[pos]);
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
        else break;
        v = v * (hex ? 16 : 10) + uint64_t(d);
        // Testing after each digit keeps `v` within 32 bits before the next multiplication, so the
        // 64-bit arithmetic cannot overflow. "%1F" gives 31 and "4K" gives 4096, while "4194304K"
        // fails the test after the suffix.
        if (v > UINT32_MAX) return false;
    }
    if (digits == 0) return false;
    if (pos < w.size() && (w[pos] == 'K' || w[pos] == 'k')) {
        ++pos;
        v *= 1024;
        if (v > UINT32_MAX) return false;
    }
    out = uint32_t(v);
    return true;
}

// Characters left over after the number make it fail, as in "12x".
bool parseWholeNumber(const std::string& w, uint32_t& out) {
    size_t pos = 0;
    return parseNumber(w, pos, out) && pos == w.size();
}

// Operands are a space name, a start, a separator and a second number; the last three may be
// written "0,4K", "0, 4K" or "0 , 4K". Anything that does not parse leaves the row as it was. The
// name is looked up by row.kind, so a CATEGORY line counts here only if it comes before the RANGE
// line.
void applyRange(TargetEntry& row, const std::string& operands) {
    std::vector<std::string> w = words(operands, false);
    if (w.size() < 2) return;
    const SpaceEntry* space = space_table_find(device_range_space_table(row.kind), w[0].c_str());
    if (!space || space->code != 1) return;
    uint32_t start = 0, second = 0;
    size_t pos = 0;
    if (!parseNumber(w[1], pos, start)) return;
    char separator;
    if (pos < w[1].size()) {
        separator = w[1][pos];
        std::string rest = w[1].substr(pos + 1);
        if (!rest.empty()) {
            if (!parseWholeNumber(rest, second)) return;
        } else if (w.size() < 3 || !parseWholeNumber(w[2], second)) {
            return;
        }
    } else {
        if (w.size() < 4) return;
        separator = w[2][0];
        if (!parseWholeNumber(w[3], second)) return;
    }
    // After ',' the second number is a length, after ':' the last address; both give the start of
    // the last four units. "0,4K" gives 0 + 4096 - 4 = 4092 and "0:4095" gives 4095 - 3 = 4092.
    // Equal numbers around ':' count as an empty range, the same result as a length of 0.
    if (separator == ',') row.rom_limit = start + second - 4;
    else if (separator == ':') row.rom_limit = second == start ? start - 4 : second - 3;
}

// The category found is used without a null test, so device_category_find must return an entry
// even for the empty name passed when there are no operands.
void applyCategory(Assembler& a, TargetEntry& row, const std::string& operands) {
    std::vector<std::string> w = words(operands, false);
    const DeviceCategory* c = device_category_find(a, w.empty() ? "" : w[0].c_str());
    row.kind = c->kind;
    row.backend = instruction_set_find(a, c->set);
    // If list_from names no built-in target, the row keeps the `disabled` it had.
    if (TargetEntry* from = builtin_target_find(a, c->list_from)) row.disabled = from->disabled;
}

// Each name goes to the head of the list, so several EXCLUDE lines add up and the last name comes
// first.
void applyExclude(TargetEntry& row, const std::string& operands) {
    for (const std::string& name : words(operands, true)) {
        auto* e = pool_new<ExcludedMnemonic>(POOL_RUN);
        e->name = intern_name(name);
        e->next = row.excluded;
        row.excluded = e;
    }
}

// A section for another processor is still read to its end, with its CATEGORY lines applied to a
// scratch row that is then dropped.
void parseDeviceSection(Assembler& a, DeviceReader& reader, const std::string& name, bool matching) {
    TargetEntry scratch;
    TargetEntry& row = matching ? a.targets.rows[0] : scratch;
    if (matching) {
        name.copy(a.targets.device_name, sizeof a.targets.device_name - 1);
        // std::string::copy writes no terminator, and a name longer than the buffer is cut to fit.
        a.targets.device_name[std::min(name.size(), sizeof a.targets.device_name - 1)] = '\0';
    }
    for (;;) {
        DeviceLine line = reader.read();
        // Tested before the kind, because a header must go back to the reader for
        // findDeviceSection to see it.
        if (line.bracket) {
            reader.unread(line);
            return;
        }
        switch (line.kind) {
        case LINE_CATEGORY: applyCategory(a, row, line.text); break;
        case LINE_EXCLUDE:
            if (matching) applyExclude(row, line.text);
            break;
        case LINE_RANGE:
            if (matching) applyRange(row, line.text);
            break;
        case LINE_COMMENT:
        case LINE_EMULATOR: break;
        default: return;  // blank line, error line or end of file
        }
    }
}

// The first section whose name matches, ignoring case, ends the search. So does a CATEGORY,
// EXCLUDE or RANGE line met outside a section, as well as an error line or the end of the file.
void findDeviceSection(Assembler& a, DeviceReader& reader, const char* processor) {
    for (;;) {
        DeviceLine line = reader.read();
        switch (line.kind) {
        case LINE_BLANK:
        case LINE_COMMENT:
        case LINE_EMULATOR: continue;
        case LINE_SECTION: {
            bool matching = equal_nocase(line.text.c_str(), processor);
            parseDeviceSection(a, reader, line.text, matching);
            if (matching) return;
            continue;
        }
        default: return;
        }
    }
}

}  // namespace

// The file is optional: if it cannot be opened, the target table stays unchanged and nothing is
// reported.
void read_device_file(Assembler& a, const std::string& file, const char* processor) {
    std::FILE* f = std::fopen(platform::path::toNative(file).c_str(), "r");
    if (!f) return;
    DeviceReader reader(f);
    findDeviceSection(a, reader, processor);
    std::fclose(f);
}

}  // namespace tarnasm
