/*
 * Holds constant tables that give, for each object-file magic number, the facts a link needs:
 * space names, space layouts, byte order, bank calls and image files. A row of kObjectKinds points
 * into the name and form tables above it, which have static storage, so rows and pointers to them
 * stay valid for the whole run. A space name leads to a code, and the code's position in
 * kSpaceCodes picks the form. Lookup by magic can fail with null; the default kind and the layout
 * for unknown magics are kept apart from it.
 */
#include "tarnrt/objectkinds.h"

#include <iterator>

#include "tarnrt/tcoff.h"

namespace tarnrt {

namespace {

// Each code is a single bit, and its bit position is the index into the kind's form table: Z8ROM
// has code 8, so its form is entry 3. A name moved to another code therefore takes on another
// range and unit width.
constexpr SpaceName kNamesZ8Z89C00[] = {{"Z8ROM", 8}, {"XDATA", 16}, {"RFILE", 32},
                                        {"DSPROM", 1}, {"RAM0", 2},   {"RAM1", 4}};
constexpr SpaceName kNamesZ180[] = {{"ROM", 8}, {"INTIO", 2}, {"EXTIO", 4}};
constexpr SpaceName kNamesZ89462[] = {{"PROG", 1}, {"DATA", 8}, {"RAM0", 2}, {"RAM1", 4}};
// The same word can mean different spaces: ROM is code 1 here but code 8 in kNamesZ8. Both kinds
// use kSpacesZ8, where the first gives two-byte units and the second single bytes.
constexpr SpaceName kNamesZ89C00[] = {{"ROM", 1}, {"RAM0", 2}, {"RAM1", 4}};
constexpr SpaceName kNamesZ89C25[] = {{"PROG", 1}, {"DATA", 8}};
constexpr SpaceName kNamesCep[] = {{"DATA", 2}, {"PROG", 4}};
constexpr SpaceName kNamesZ8[] = {{"ROM", 8}, {"XDATA", 16}, {"RFILE", 32}};
// The external data and the register file, alike on every kind but the Z8+.
constexpr SpaceForm kXdata{"XDATA", 0x8000, 4096, 1};
// The third number is a size in units, not an end address: 236 units from 16 reach 251.
constexpr SpaceForm kRfile{"RFILE", 16, 236, 1};

// Spaces for the codes 1, 2, 4, 8, 16, 32.
constexpr SpaceForm kSpacesZ8[] = {{"ROM", 0, 4096, 2}, {"RAM0", 0, 256, 2},    {"RAM1", 256, 256, 2},
                                   {"ROM", 0, 0x8000, 1}, kXdata, kRfile};
// Differs from kSpacesZ8 only in the register file, which covers 0 to 127.
constexpr SpaceForm kSpacesZ8Plus[] = {{"ROM", 0, 4096, 2}, {"RAM0", 0, 256, 2}, {"RAM1", 256, 256, 2},
                                       {"ROM", 0, 0x8000, 1}, kXdata, {"RFILE", 0, 128, 1}};
constexpr SpaceForm kSpacesZ8Z89C00[] = {{"DSPROM", 0, 4096, 2}, {"RAM0", 0, 256, 2}, {"RAM1", 256, 256, 2},
                                         {"Z8ROM", 0, 0x8000, 1}, kXdata, kRfile};
constexpr SpaceForm kSpacesZ180[] = {{"ROM", 0, 4096, 2}, {"INTIO", 0, 256, 1}, {"EXTIO", 0, 0x10000, 1},
                                     {"ROM", 0, 0x10000, 1}, kXdata, kRfile};
// RAM0, RAM1 and DATA lie end to end without overlap: 0 to 511, 512 to 1023, then 0xF800 units
// from 1024 up to 0xFBFF.
constexpr SpaceForm kSpacesZ89462[] = {{"PROG", 0, 0x10000, 2}, {"RAM0", 0, 512, 2}, {"RAM1", 512, 512, 2},
                                       {"DATA", 1024, 0xF800, 2}, kXdata, kRfile};
constexpr SpaceForm kSpacesZ89C25[] = {{"PROG", 0, 0x10000, 2}, {"RAM0", 0, 256, 2}, {"RAM1", 256, 256, 2},
                                       {"DATA", 0, 4096, 2}, kXdata, kRfile};
// Both spaces of the CEP, data and program, have 32-bit units, as the
// assembler lays them out: a data section of bytes would place the sections
// after it at byte distances within a space of words.
constexpr SpaceForm kSpacesCep[] = {{"ROM", 0, 4096, 2}, {"DATA", 0, 0x10000, 4}, {"PROG", 0, 0x10000, 4},
                                    {"ROM", 0, 0x8000, 2}, kXdata, kRfile};
// ObjectKind::spaces is a bare pointer without a length, so a table that is too short would be
// read past its end; this stops the build instead.
static_assert(std::size(kSpacesZ8) == kSpaceCodeCount && std::size(kSpacesZ8Plus) == kSpaceCodeCount &&
              std::size(kSpacesZ8Z89C00) == kSpaceCodeCount && std::size(kSpacesZ180) == kSpaceCodeCount &&
              std::size(kSpacesZ89462) == kSpaceCodeCount && std::size(kSpacesZ89C25) == kSpaceCodeCount &&
              std::size(kSpacesCep) == kSpaceCodeCount);

}  // namespace

// An image file pair of an absolute link: the first and the second file.
constexpr ImageFile kHexAndDat[2] = {{".hex"}, {".dat"}};
constexpr ImageFile kPgmAndDat[2] = {{".pgm"}, {".dat"}};

// Designated initializers must follow the member order of ObjectKind, and a field left out takes
// its default there. Giving .images replaces both default entries, so such rows also set
// .otherImage to 1 to use the second file. In the Z8 row, for example, space 8 goes to .hex and
// the other spaces to .dat.
const ObjectKind kObjectKinds[] = {
    {.magic = TCOFF_MAGIC_Z8, .name = "Z8", .spaceNames = space_names(kNamesZ8), .spaces = kSpacesZ8,
     .images = {kHexAndDat[0], kHexAndDat[1]}, .firstImageSpace = 8, .otherImage = 1},
    {.magic = TCOFF_MAGIC_Z8DSP, .name = "Z8/DSP", .spaceNames = space_names(kNamesZ8), .spaces = kSpacesZ8},
    {.magic = TCOFF_MAGIC_Z8_Z89C00, .name = "Z8/Z89C00", .spaceNames = space_names(kNamesZ8Z89C00),
     .spaces = kSpacesZ8Z89C00, .ram1Range = Ram1Range::LowByte, .images = {{".hex"}, {".ihx"}}, .otherImage = 1},
    {.magic = TCOFF_MAGIC_Z180, .name = "Z180", .lowByteFirst = true, .spaceNames = space_names(kNamesZ180),
     .spaces = kSpacesZ180, .bankCall = BankCall::Restart, .bankVector = 56, .bankSize = 4096},
    {.magic = TCOFF_MAGIC_Z188, .name = "Z188", .lowByteFirst = true, .spaceNames = space_names(kNamesZ180),
     .spaces = kSpacesZ180, .bankCall = BankCall::RestartWide, .bankVector = 56, .bankSize = 1024},
    {.magic = TCOFF_MAGIC_Z380, .name = "Z380", .lowByteFirst = true, .spaceNames = space_names(kNamesZ180),
     .spaces = kSpacesZ180},
    {.magic = TCOFF_MAGIC_Z89462, .name = "Z89462", .spaceNames = space_names(kNamesZ89462), .spaces = kSpacesZ89462,
     .ram1Range = Ram1Range::FromSpaceStart, .images = {kPgmAndDat[0], kPgmAndDat[1]}, .firstImageSpace = 1,
     .otherImage = 1},
    {.magic = TCOFF_MAGIC_Z89C00, .name = "Z89C00", .spaceNames = space_names(kNamesZ89C00), .spaces = kSpacesZ8,
     .ram1Range = Ram1Range::LowByte, .bankSize = 0x4000, .overlayBanks = "01", .images = {{}, {".ihx", true}},
     .otherImage = 1, .isDefault = true},
    {.magic = TCOFF_MAGIC_Z89C25, .name = "Z89C25", .lowByteFirst = true, .spaceNames = space_names(kNamesZ89C25),
     .spaces = kSpacesZ89C25, .images = {kPgmAndDat[0], kPgmAndDat[1]}, .firstImageSpace = 1, .otherImage = 1},
    {.magic = TCOFF_MAGIC_Z89C50, .name = "Z89C50", .lowByteFirst = true, .spaceNames = space_names(kNamesZ89C25),
     .spaces = kSpacesZ89C25, .images = {kPgmAndDat[0], kPgmAndDat[1]}, .firstImageSpace = 1, .otherImage = 1},
    {.magic = TCOFF_MAGIC_ZCEP, .name = "CEP", .spaceNames = space_names(kNamesCep), .spaces = kSpacesCep,
     .images = {{".dat"}, {".pgm"}}, .firstImageSpace = 2, .otherImage = 1},
    {.magic = TCOFF_MAGIC_Z8PLUS, .name = "Z8+Plus", .spaceNames = space_names(kNamesZ8), .spaces = kSpacesZ8Plus},
};
// The header declares the array without a bound, so code outside this file needs this count to
// walk it.
const size_t kObjectKindCount = std::size(kObjectKinds);

// The first marked row wins, so marking a second one has no effect unless it comes earlier.
const ObjectKind& default_object_kind() {
    for (const ObjectKind& row : kObjectKinds) {
        if (row.isDefault) return row;
    }
    // With no row marked, the first row keeps the returned reference valid.
    return kObjectKinds[0];
}

// Its name stays null and its magic 0, so check the name before printing it.
const ObjectKind kUnknownObjectKind = {.spaceNames = space_names(kNamesZ8), .spaces = kSpacesZ8};

const ObjectKind* object_kind(uint16_t magic) {
    for (const ObjectKind& row : kObjectKinds) {
        if (row.magic == magic) return &row;
    }
    return nullptr;
}

}  // namespace tarnrt
