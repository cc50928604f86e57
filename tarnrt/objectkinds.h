// The kinds of object file, one row per magic number: everything the linker
// knows of a processor is the row of its objects' magic (the spaces and
// their units, the byte order, the relocation and bank-call forms, the image
// files). A back-end whose objects are of a kind of their own is its folder
// under tarnasm/targets and a row here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnrt {

// A space the link command file names, and its space code.
struct SpaceName {
    const char* name;
    uint8_t code;
};

// The space the linker makes for a space code: its name, lowest address,
// size in units, and the bytes of a unit.
struct SpaceForm {
    const char* name;
    uint32_t low;
    uint32_t size;
    uint8_t unitWidth;
};
// The real space codes in the order of ObjectKind::spaces.
constexpr uint8_t kSpaceCodes[] = {1, 2, 4, 8, 16, 32};
constexpr size_t kSpaceCodeCount = 6;

// What an add with range check (operation 2) into the second RAM (space
// code 4) checks.
enum class Ram1Range : uint8_t {
    Address,         // the address itself
    LowByte,         // fields of 8 and 16 bits: only its low byte
    FromSpaceStart,  // fields of 8 and 9 bits: its distance from the space's start
};

// How a call into a banked section from another bank is rewritten.
enum class BankCall : uint8_t {
    None,
    Restart,      // 00 CD lo hi: a restart and the bank difference (4 KB banks)
    RestartWide,  // 00 00 CD lo hi: a restart and a 14-bit bank difference (1 KB banks)
};

// An image file of an absolute link: its extension, which either replaces
// the output name's or is only added to a name without one.
struct ImageFile {
    const char* extension = nullptr;  // null: no such file
    bool onlyByDefault = false;
};

// The space names of a kind.
struct SpaceNames {
    const SpaceName* rows;
    size_t count;
};
template <size_t N>
constexpr SpaceNames space_names(const SpaceName (&rows)[N]) {
    return SpaceNames{rows, N};
}

// A row: what a kind leaves out is as on most kinds.
struct ObjectKind {
    uint16_t magic = 0;
    const char* name = nullptr;  // the processor name the linker prints
    bool lowByteFirst = false;   // multi-byte fields inside byte data (TCOFF_F_LITTLE)
    SpaceNames spaceNames = {};
    const SpaceForm* spaces = nullptr;  // kSpaceCodeCount forms, for the codes of kSpaceCodes
    Ram1Range ram1Range = Ram1Range::Address;
    BankCall bankCall = BankCall::None;  // also: the bank vector must be a restart (a multiple of 8, at most 56)
    uint32_t bankVector = 0;             // the defaults the first object sets (0: none)
    uint32_t bankSize = 0;
    const char* overlayBanks = nullptr;  // the RAM banks whose frames overlay apart ("01"), or null: all together
    ImageFile images[2] = {{".hex", true}, {nullptr, false}};
    uint8_t firstImageSpace = 0;  // the space written to the first image file (0: none)
    uint8_t otherImage = 0;       // the image file of the other spaces
    bool isDefault = false;       // the kind of a link that has read no object yet (one row)
};

extern const ObjectKind kObjectKinds[];
extern const size_t kObjectKindCount;
// The row of a magic number, or null for any other value.
const ObjectKind* object_kind(uint16_t magic);
// The row marked isDefault: what a link is before its first object says.
const ObjectKind& default_object_kind();
// The layout the linker gives a magic of no row.
extern const ObjectKind kUnknownObjectKind;

}  // namespace tarnrt
