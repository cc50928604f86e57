// Test fixtures written byte by byte from the object-format tables (not with
// the shared encoders, so that a fault there cannot hide one in the reader),
// and ar archives in the common layout.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tarnlink::test {

// Little-endian pieces.
std::string u16(uint32_t v);
std::string u32(uint32_t v);
// The bytes of a list of values.
std::string bytes(std::initializer_list<int> list);

struct FxReloc {
    uint32_t address;
    uint32_t symbol;
    uint8_t op;
    uint8_t width;  // field width in bits (1-32)
};

// One object module. Sections and symbols are numbered as they are added;
// names longer than 8 characters go to the string table.
class ObjectWriter {
public:
    explicit ObjectWriter(uint16_t magic = 0x8180, uint16_t flags = 0x80) : magic_(magic), flags_(flags) {}

    // Flags besides the space code: 0x10000 absolute, 0x20000 aligned with the
    // exponent in bits 24-31, 0x04 frame. Returns the 1-based section number.
    int section(const std::string& name, uint8_t spaceCode, const std::string& data = {}, uint32_t flags = 0,
                uint32_t address = 0);
    // Overrides the stored size of a section (bytes) without data.
    void sectionSize(int section, uint32_t size);
    void reloc(int section, const FxReloc& r);
    void lineno(int section, uint32_t addressOrIndex, uint16_t line);

    // A symbol entry with raw auxiliary entries (18 bytes each); returns its index.
    uint32_t symbol(const std::string& name, uint32_t value, int16_t section, uint16_t type, uint8_t storageClass,
                    const std::vector<std::string>& aux = {});
    uint32_t file(const std::string& name);                  // ".file" with its name in the aux entry
    uint32_t sectionSymbol(int section, uint32_t sizeUnits, uint16_t padCount = 0, uint32_t firstPad = 0);
    uint32_t global(const std::string& name, int section, uint32_t value);
    uint32_t absolute(const std::string& name, uint32_t value);
    uint32_t external(const std::string& name);
    uint32_t entries() const { return entryCount_; }
    // Puts a name into the string table ahead of the long names of the name
    // fields; returns its offset (from the table's start).
    uint32_t addString(const std::string& name);

    // Layout switches for malformed fixtures.
    bool writeStringTable = true;       // false: the file ends after the symbols
    uint16_t sectionCountOverride = 0;  // 0: the real count

    std::string bytes() const;

private:
    struct Section {
        std::string name;
        uint8_t code;
        std::string data;
        uint32_t flags;
        uint32_t address;
        int64_t sizeOverride = -1;
        std::vector<FxReloc> relocs;
        std::vector<std::pair<uint32_t, uint16_t>> lines;
    };
    std::string nameField(const std::string& name, std::string& strings) const;

    uint16_t magic_;
    uint16_t flags_;
    std::vector<Section> sections_;
    std::vector<std::string> symbolBytes_;  // each entry with its aux entries, name field filled at bytes()
    std::vector<std::string> symbolNames_;
    std::string extraStrings_;
    uint32_t entryCount_ = 0;
};

// A module of the given magic whose section cseg (ROM) defines `defines`
// and refers to `refers` through relocations.
std::string simpleModule(const std::vector<std::string>& defines, const std::vector<std::string>& refers,
                         uint16_t magic = 0x8180);

// Auxiliary entries.
std::string auxSection(uint32_t sizeUnits, uint16_t relocs, uint16_t lines, uint16_t padCount, uint32_t firstPad);
std::string auxFileInline(const std::string& name);  // at most 14 characters
std::string auxFunction(uint16_t line);               // ".bf"/".ef": the line at offset 4
std::string pairs(const std::vector<std::pair<uint32_t, uint32_t>>& list);

// An ar archive: "!<arch>\n", optionally the symbol index "/" first (an
// empty one), then each member with its name followed by "/" and its data
// padded to an even size with a line feed.
std::string archive(const std::vector<std::pair<std::string, std::string>>& members, bool withIndex = true);
// The symbol index member alone (to put in front of an archive made by ar).
std::string archiveIndexMember();
// An archive as GNU ar writes it (with the symbol index first): member
// names longer than 15 characters go to the "//" member, each followed by
// "/" and a line feed, and the member's name field holds "/" and the
// name's offset in that table.
std::string gnuArchive(const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace tarnlink::test
