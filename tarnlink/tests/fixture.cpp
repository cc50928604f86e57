/*
 * Builds object modules and ar archives as strings in memory, for tests to write to disk or to
 * damage at known offsets. ObjectWriter collects sections, relocations, line numbers and symbol
 * entries, and bytes() then works out the file offsets and joins the parts. A section has to be
 * added before its number can be used, and its relocations and line numbers before sectionSymbol()
 * if the auxiliary entry is to count them. Long names get their string table offsets in bytes(),
 * which works on copies, so it can be called repeatedly.
 */
#include "fixture.h"

#include <cstdio>

namespace tarnlink::test {

// Bits above the low 16 are dropped: u16(0x12345) gives the bytes 45 23. u32 relies on this order
// and puts the low half first.
std::string u16(uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string u32(uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(char(b));
    return s;
}

namespace {

// This also shortens: a string longer than n is cut to n characters without notice, so callers
// must keep texts within their field.
std::string pad(std::string s, size_t n, char fill = '\0') {
    s.resize(n, fill);
    return s;
}

// Fixed-width text field of an ar member header, padded with blanks.
std::string field(const std::string& text, size_t width) { return pad(text, width, ' '); }

// The fields add up to 60 bytes, with the size at offset 48 and the end mark at offset 58. Tests
// that damage an archive count on these offsets.
std::string memberHeader(const std::string& name, size_t size) {
    return field(name, 16) + field("0", 12) + field("0", 6) + field("0", 6) + field("644", 8) +
           field(std::to_string(size), 10) + "`\n";
}

}  // namespace

// The number returned is the vector index plus one, because 0 and negative section numbers have
// other uses in symbol entries.
int ObjectWriter::section(const std::string& name, uint8_t spaceCode, const std::string& data, uint32_t flags,
                          uint32_t address) {
    Section s;
    s.name = name;
    s.code = spaceCode;
    s.data = data;
    s.flags = flags;
    s.address = address;
    sections_.push_back(s);
    return int(sections_.size());
}

// The section number must be one that section() returned, as it is turned directly into an index.
// The override is held in 64 bits with -1 for none, so every 32-bit size, 0 included, can be set.
void ObjectWriter::sectionSize(int section, uint32_t size) { sections_[size_t(section - 1)].sizeOverride = size; }

void ObjectWriter::reloc(int section, const FxReloc& r) { sections_[size_t(section - 1)].relocs.push_back(r); }

void ObjectWriter::lineno(int section, uint32_t addressOrIndex, uint16_t line) {
    sections_[size_t(section - 1)].lines.emplace_back(addressOrIndex, line);
}

// The entry is 18 bytes, of which the first 8 stay zero until bytes() puts the name there.
// Auxiliary entries take index numbers too: after a first symbol with one auxiliary entry, at
// index 0, the next symbol gets index 2.
uint32_t ObjectWriter::symbol(const std::string& name, uint32_t value, int16_t section, uint16_t type,
                              uint8_t storageClass, const std::vector<std::string>& aux) {
    std::string e = std::string(8, '\0') + u32(value) + u16(uint16_t(section)) + u16(type);
    e.push_back(char(storageClass));
    e.push_back(char(aux.size()));
    for (const std::string& a : aux) e += pad(a, 18);
    symbolBytes_.push_back(e);
    symbolNames_.push_back(name);
    uint32_t index = entryCount_;
    entryCount_ += 1 + uint32_t(aux.size());
    return index;
}

uint32_t ObjectWriter::file(const std::string& name) { return symbol(".file", 0, -2, 0, 103, {auxFileInline(name)}); }

// The relocation and line counts are read at this moment. Those added later appear in the section
// header that bytes() writes, but not in this auxiliary entry.
uint32_t ObjectWriter::sectionSymbol(int section, uint32_t sizeUnits, uint16_t padCount, uint32_t firstPad) {
    const Section& s = sections_[size_t(section - 1)];
    return symbol(s.name, s.address, int16_t(section), 0, 3,
                  {auxSection(sizeUnits, uint16_t(s.relocs.size()), uint16_t(s.lines.size()), padCount, firstPad)});
}

// Defined, absolute and external symbols share storage class 2 and are told apart by the section
// number: positive, -1 or 0.
uint32_t ObjectWriter::global(const std::string& name, int section, uint32_t value) {
    return symbol(name, value, int16_t(section), 0, 2);
}
uint32_t ObjectWriter::absolute(const std::string& name, uint32_t value) { return symbol(name, value, -1, 0, 2); }
uint32_t ObjectWriter::external(const std::string& name) { return symbol(name, 0, 0, 0, 2); }

// A name of exactly 8 characters fills the field with no terminating zero. A longer one becomes
// four zero bytes and an offset, which starts at 4 to leave room for the table's length word.
// After an 18-character name at offset 4, the next is at 4 + 18 + 1 = 23.
std::string ObjectWriter::nameField(const std::string& name, std::string& strings) const {
    if (name.size() <= 8) return pad(name, 8);
    uint32_t offset = 4 + uint32_t(strings.size());
    strings += name;
    strings.push_back('\0');
    return u32(0) + u32(offset);
}

uint32_t ObjectWriter::addString(const std::string& name) {
    uint32_t offset = 4 + uint32_t(extraStrings_.size());
    extraStrings_ += name;
    extraStrings_.push_back('\0');
    return offset;
}

std::string ObjectWriter::bytes() const {
    // The added strings must come first, since addString() has already given out offsets that
    // count from the start of the table.
    std::string strings = extraStrings_;
    // Offsets: header, section headers, data, relocations, line numbers, symbols.
    uint32_t offset = 20 + 40 * uint32_t(sections_.size());
    std::vector<uint32_t> dataAt, relocAt, lineAt;
    for (const Section& s : sections_) {
        // An empty part gets offset 0 but moves nothing. With one section of 4 bytes and no
        // relocations or lines, the data is at 20 + 40 = 60 and the symbols are at 64.
        dataAt.push_back(s.data.empty() ? 0 : offset);
        offset += uint32_t(s.data.size());
    }
    for (const Section& s : sections_) {
        relocAt.push_back(s.relocs.empty() ? 0 : offset);
        offset += 10 * uint32_t(s.relocs.size());
    }
    for (const Section& s : sections_) {
        lineAt.push_back(s.lines.empty() ? 0 : offset);
        offset += 6 * uint32_t(s.lines.size());
    }
    uint32_t symbolsAt = offset;

    std::string headers;
    for (size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        // An override changes the size stored in the header and nothing else; the offsets still
        // follow the real data.
        uint32_t size = s.sizeOverride >= 0 ? uint32_t(s.sizeOverride) : uint32_t(s.data.size());
        headers += nameField(s.name, strings) + u32(0) + u32(s.address) + u32(size) + u32(dataAt[i]) +
                   u32(relocAt[i]) + u32(lineAt[i]) + u16(uint32_t(s.relocs.size())) +
                   u16(uint32_t(s.lines.size())) + u32(s.flags | (uint32_t(s.code) << 8));
    }
    std::string body;
    for (const Section& s : sections_) body += s.data;
    for (const Section& s : sections_) {
        for (const FxReloc& r : s.relocs) {
            body += u32(r.address) + u32(r.symbol);
            body.push_back(char(r.op));
            // The width is stored less one in five bits, so 1 to 32 fit as 0 to 31; a width of 16
            // is written as 15.
            body.push_back(char((r.width - 1) & 0x1F));
        }
    }
    for (const Section& s : sections_) {
        for (const auto& [a, l] : s.lines) body += u32(a) + u16(l);
    }
    for (size_t i = 0; i < symbolBytes_.size(); ++i) {
        std::string e = symbolBytes_[i];
        e.replace(0, 8, nameField(symbolNames_[i], strings));
        body += e;
    }
    // Because 0 stands for the real count, an override cannot force a count of 0. The headers
    // written stay those of the real sections.
    uint16_t count = sectionCountOverride ? sectionCountOverride : uint16_t(sections_.size());
    // The symbol count is at offset 12 of this 20-byte header and includes auxiliary entries.
    std::string out = u16(magic_) + u16(count) + u32(0x5F000000) + u32(symbolsAt) + u32(entryCount_) + u16(0) +
                      u16(flags_);
    out += headers + body;
    // The length word counts its own four bytes, so a table without names has the length 4.
    if (writeStringTable) out += u32(4 + uint32_t(strings.size())) + strings;
    return out;
}

// The section is four zero bytes. Defined names get the values 0, 1, 2 and so on, and each
// referred name gets an 8-bit relocation on the next byte, so more than four would run past the
// data.
std::string simpleModule(const std::vector<std::string>& defines, const std::vector<std::string>& refers,
                         uint16_t magic) {
    ObjectWriter o(magic);
    int c = o.section("cseg", 8, std::string(4, '\0'));
    o.sectionSymbol(c, 4);
    uint32_t value = 0;
    for (const std::string& d : defines) o.global(d, c, value++);
    uint32_t address = 0;
    for (const std::string& r : refers) o.reloc(c, {address++, o.external(r), 0, 8});
    return o.bytes();
}

std::string auxSection(uint32_t sizeUnits, uint16_t relocs, uint16_t lines, uint16_t padCount, uint32_t firstPad) {
    return pad(u32(sizeUnits) + u16(relocs) + u16(lines) + u16(padCount) + u32(firstPad), 18);
}

std::string auxFileInline(const std::string& name) { return pad(name, 18); }

std::string auxFunction(uint16_t line) { return pad(std::string(4, '\0') + u16(line), 18); }

std::string pairs(const std::vector<std::pair<uint32_t, uint32_t>>& list) {
    std::string out;
    for (const auto& [a, b] : list) out += u32(a) + u32(b);
    return out;
}

// The member takes 60 + 4 = 64 bytes, so in an archive with the index and no name table the next
// header starts at 8 + 64 = 72.
std::string archiveIndexMember() { return memberHeader("/", 4) + std::string(4, '\0'); }

// A long name's offset is the table's size before the name is added. A first name of 27 characters
// gets "/0" and, with its "/" and line feed, takes 29 bytes, so the next gets "/29". The members
// are gathered separately because the table must stand before them.
std::string gnuArchive(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string table, body;
    for (const auto& [name, data] : members) {
        std::string field = name + "/";
        if (name.size() > 15) {
            field = "/" + std::to_string(table.size());
            table += name + "/\n";
        }
        body += memberHeader(field, data.size()) + data;
        // The padding is not counted in the size in the member's header.
        if (data.size() % 2) body.push_back('\n');
    }
    std::string out = "!<arch>\n" + archiveIndexMember();
    if (!table.empty()) {
        out += memberHeader("//", table.size()) + table;
        if (table.size() % 2) out.push_back('\n');
    }
    return out + body;
}

std::string archive(const std::vector<std::pair<std::string, std::string>>& members, bool withIndex) {
    std::string out = "!<arch>\n";
    if (withIndex) out += archiveIndexMember();
    for (const auto& [name, data] : members) {
        out += memberHeader(name + "/", data.size()) + data;
        if (data.size() % 2) out.push_back('\n');
    }
    return out;
}

}  // namespace tarnlink::test
