#include "partsoracle.h"

#include <cstdio>
#include <sstream>

namespace partsoracle {

namespace {

const char* const kOperators[] = {"", "HIGH", "LOW", "HIGH16", "LOW16"};
enum { NONE, HIGH, LOW, HIGH16, LOW16 };
constexpr int kOperatorCount = 5;

// No constant, one that carries into the high byte, one that borrows from
// it, one that reaches bits 16 and up (and, with the byte processors' values
// xxFDFF, carries into them).
const int64_t kConstants[] = {0, 0x1F0, -0x1F0, 0x2001F0};

const char* const kSymbols[] = {"absv", "la", "lb", "ext"};

const char* const kText = " .text\n";

const std::vector<Form> kByteData = {{".byte {}", 0, 8}, {".word {}", 0, 16}, {".trio {}", 0, 24}, {".long {}", 0, 32}};

std::vector<Form> withByteData(std::vector<Form> forms) {
    forms.insert(forms.end(), kByteData.begin(), kByteData.end());
    return forms;
}

uint32_t cut(uint64_t v, int width) { return width >= 32 ? uint32_t(v) : uint32_t(v & ((uint64_t(1) << width) - 1)); }

// The value an operator names.
uint64_t partOf(int op, uint32_t v) {
    switch (op) {
    case HIGH: return (v >> 8) & 0xFF;
    case LOW: return v & 0xFF;
    case HIGH16: return v >> 16;
    case LOW16: return v & 0xFFFF;
    default: return v;
    }
}

std::string operandText(Kind kind, int op, int64_t constant) {
    std::string text = kSymbols[kind];
    char buf[32];
    if (constant) {
        std::snprintf(buf, sizeof buf, "%c%llXh", constant < 0 ? '-' : '+',
                      static_cast<unsigned long long>(constant < 0 ? -constant : constant));
        text += buf;
        if (op != NONE) text = "(" + text + ")";
    }
    return op == NONE ? text : std::string(kOperators[op]) + " " + text;
}

std::string statementOf(const Form& f, const std::string& operand) {
    std::string s = f.text;
    return s.replace(s.find("{}"), 2, operand);
}

// The address a symbol stands for when its part is placed, as far as the
// table knows it before the link: the externals and the labels of a linked
// module move; an equate and, with -a, the module's own labels do not.
bool moves(Kind kind, bool absoluteOutput) { return kind == EXTERNAL || (kind != ABSOLUTE && !absoluteOutput); }

// Whether the object can carry a part of a moving address into the field:
// the linker takes a high part (HIGH, HIGH16) only in byte sections, and
// bits 16 and up only into a field of 16 bits or more.
bool carried(const Processor& p, const Form& f, int op) {
    const bool high = op == HIGH || op == HIGH16;
    if (high && p.unitBytes != 1) return false;
    return !(op == HIGH16 && f.width < 16);
}

// Whether the value an operator names fits the field at all: one that does
// not is a question of range, not of parts.
bool fitsField(const Form& f, int op, int64_t constant, uint32_t address) {
    const int64_t v = int64_t(address) + constant;
    if (op == NONE && v < 0) return false;
    const uint64_t named = partOf(op, uint32_t(v));
    return f.width >= 32 || named < (uint64_t(1) << f.width);
}

// Where a symbol will be, near enough to tell which values fit their fields:
// a linked label where its section is placed; with -a, the module's labels
// lie in the first few thousand units.
uint32_t addressBefore(const Processor& p, Kind kind, bool absoluteOutput) {
    switch (kind) {
    case HERE: return absoluteOutput ? 0x400 : p.text;
    case OTHER: return absoluteOutput ? 0x800 : p.otherAt;
    default: return p.value;
    }
}

}  // namespace

const std::vector<Processor>& processors() {
    static const std::vector<Processor> rows = {
        {"Z180", 1, true, kText, "code", 0xFDFF, 0x12F0, 0x8F80, "", "x.hex", "m.hex",
         withByteData({{"ld a,{}", 1, 8}, {"ld hl,{}", 1, 16}, {"jp {}", 1, 16}, {"ld a,({})", 1, 16}})},
        {"eZ80", 1, true, " .text\n .assume adl=1\n", "code", 0x12FDFF, 0x3412F0, 0x56FF80, "range ROM 0:0FFFFFFh\r\n",
         "x.hex", "m.hex", withByteData({{"ld a,{}", 1, 8}, {"ld hl,{}", 1, 24}, {"jp {}", 1, 24}, {"ld a,({})", 1, 24}})},
        {"Z380", 1, true, kText, "code", 0x1234FDFF, 0x123412F0, 0x5678FF80, "range ROM 0:0FFFFFFFFh\r\n", "x.hex",
         "m.hex", withByteData({{"ld a,{}", 1, 8}, {"ld hl,{}", 1, 16}, {"ld.iw hl,{}", 3, 32}, {"jp {}", 1, 16}})},
        {"Z8", 1, false, kText, "code", 0xFDFF, 0x12F0, 0x4F80, "", "x.hex", "m.hex",
         withByteData({{"ld r1,#{}", 1, 8}, {"jp {}", 1, 16}, {"call {}", 1, 16}})},
        {"Z89462", 2, false, " .sect .text\n", "far", 0xABCD, 0x12F0, 0x8F80, "assign far PROG\r\n", "x.pgm", "m.dat",
         {{"ld x,#{}", 1, 16}, {"ld @p0:0,#{}", 1, 16}, {"jp {}", 1, 16}, {"call {}", 1, 16}, {".word {}", 0, 16},
          {".long {}", 0, 32}}},
        {"Z89C00", 2, false, kText, "code", 0xABCD, 0x02F0, 0x0B80, "", "x.hex", "m.hex",
         {{"add a,#{}", 1, 16}, {"ld a,#{}", 1, 16}, {"jp {}", 1, 16}, {".word {}", 0, 16}, {".long {}", 0, 32}}},
        {"MOSquito", 2, false, kText, "code", 0xABCD, 0x02F0, 0x0B80, "", "x.hex", "m.hex",
         {{"ld a,#{}", 1, 16}, {".word {}", 0, 16}, {".long {}", 0, 32}}},
        {"Z89C50", 2, true, kText, ".vector", 0xABCD, 0x12F0, 0x8F80, "", "x.pgm", "m.dat",
         {{"lack {}", 1, 16}, {"b {}", 1, 16}, {".word {}", 0, 16}, {".long {}", 0, 32}}},
        {"ZCEP", 4, false, kText, ".vector", 0xABCD, 0x12F0, 0x1F80, "", "x.pgm", "m.pgm",
         {{"ld r1,{}", 0, 16}, {"jp {}", 0, 13}, {".word {}", 0, 16}, {".long {}", 0, 32}}},
    };
    return rows;
}

Table table(const Processor& p, bool absoluteOutput) {
    Table t;
    for (const Form& f : p.forms) {
        for (int k = 0; k < 4; ++k) {
            Kind kind = Kind(k);
            // With -a an external has no address.
            if (absoluteOutput && kind == EXTERNAL) continue;
            for (int op = 0; op < kOperatorCount; ++op) {
                for (int64_t c : kConstants) {
                    Slot s{&p, &f, kind, op, c, statementOf(f, operandText(kind, op, c))};
                    if (moves(kind, absoluteOutput) && !carried(p, f, op)) t.cannot.push_back(s);
                    else if (fitsField(f, op, c, addressBefore(p, kind, absoluteOutput))) t.carried.push_back(s);
                }
            }
        }
    }
    return t;
}

std::string moduleSource(const Processor& p, const std::vector<Slot>& slots) {
    std::ostringstream out;
    out << " .extern ext\n";
    for (size_t i = 0; i < slots.size(); ++i) out << (i % 16 ? ", s" : " .global s") << i << (i % 16 == 15 ? "\n" : "");
    out << "\n .global mla, mlb\n" << p.head;
    for (size_t i = 0; i < slots.size(); ++i) out << "s" << i << ": " << slots[i].statement << "\n";
    out << "mla:\nla:\n .sect " << p.other << "\nmlb:\nlb:\n";
    char buf[64];
    std::snprintf(buf, sizeof buf, "absv .equ 0%Xh\n", p.value);
    out << buf;
    return out.str();
}

uint32_t expectedField(const Slot& s, uint32_t address) {
    return cut(partOf(s.op, uint32_t(int64_t(address) + s.constant)), s.form->width);
}

std::map<uint32_t, uint32_t> imageUnits(const std::string& hex, int unitBytes) {
    std::map<uint32_t, uint32_t> out;
    std::istringstream in(hex);
    std::string line;
    uint32_t base = 0;
    while (std::getline(in, line)) {
        if (line.size() < 11 || line[0] != ':') continue;
        auto byteAt = [&](size_t i) { return uint32_t(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
        const uint32_t count = byteAt(0), address = byteAt(1) << 8 | byteAt(2), type = byteAt(3);
        if (type == 4) base = (byteAt(4) << 8 | byteAt(5)) << 16;
        if (type != 0) continue;
        for (uint32_t k = 0; k + unitBytes <= count; k += unitBytes) {
            uint32_t unit = 0;
            for (int b = 0; b < unitBytes; ++b) unit = unit << 8 | byteAt(4 + k + b);
            out[base + address + k / unitBytes] = unit;
        }
    }
    return out;
}

std::map<std::string, uint32_t> symbolFile(const std::string& text) {
    std::map<std::string, uint32_t> out;
    std::istringstream in(text);
    std::string name, letter, value;
    while (in >> name >> letter >> value) out[name] = uint32_t(std::stoul(value, nullptr, 16));
    return out;
}

bool readField(const std::map<uint32_t, uint32_t>& units, const Slot& s, uint32_t address, uint32_t& out) {
    const int unitBits = 8 * s.processor->unitBytes;
    const int n = (s.form->width + unitBits - 1) / unitBits;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        const int k = s.processor->lowFirst ? i : n - 1 - i;
        auto it = units.find(address + s.form->unit + uint32_t(k));
        if (it == units.end()) return false;
        v |= uint64_t(it->second) << (unitBits * i);
    }
    out = cut(v, s.form->width);
    return true;
}

uint32_t symbolAddress(const Slot& s, const std::map<std::string, uint32_t>& symbols) {
    auto at = [&](const char* name) {
        auto it = symbols.find(name);
        return it == symbols.end() ? 0u : it->second;
    };
    switch (s.kind) {
    case HERE: return at("mla");
    case OTHER: return at("mlb");
    default: return s.processor->value;
    }
}

std::string linkCommands(const Processor& p, const std::string& object) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "\"%s\"\r\n%slocate .text 0%Xh\r\nlocate %s 0%Xh\r\ndefine ext = 0%Xh\r\n",
                  object.c_str(), p.commands, p.text, p.other, p.otherAt, p.value);
    return buf;
}

}  // namespace partsoracle
