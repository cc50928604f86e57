// The Z180 back-end's descriptor: the Z180, Z188 and eZ80 targets, their
// address spaces, predefined sections and output choices.
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z180.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

namespace z180 {
namespace {

// Builds the constant tables that describe this back-end and ties them together in kZ180Backend. A
// target row points to a TargetKind, which holds the object-file magic, address spaces and
// sections, and it names its instruction set by text. That text has to match a name in this table:
// "Z180" or "eZ80".
constexpr InstructionSet kSets[] = {
    {"Z180", TYPE_Z180, nullptr, 8, 1, nullptr},
    {"eZ80", TYPE_EZ80, nullptr, 8, 1, nullptr},
};

constexpr SpaceEntry kSpacesZ180[] = {TARNASM_Z80_SPACES("Z180")};
constexpr SpaceEntry kSpacesEz80[] = {TARNASM_Z80_SPACES("eZ80")};
constexpr PredefinedSection kSectionsZ180[] = {TARNASM_Z80_SECTIONS("Z180")};
constexpr PredefinedSection kSectionsEz80[] = {TARNASM_Z80_SECTIONS("eZ80")};

// The array bounds in the parameters make the compiler reject a space or section list of another
// length, so the literal counts 3 and 8 below stay true.
constexpr TargetKind kindOf(uint16_t magic, const SpaceEntry (&spaces)[3], const PredefinedSection (&sections)[8]) {
    return TargetKind{.magic = magic,
                      .low_byte_first = true,
                      .spaces = spaces,
                      .space_count = 3,
                      .device_ranges = true,
                      .sections = sections,
                      .section_count = 8,
                      .hex = kHexOneFile};
}

constexpr TargetKind kZ180 = kindOf(tarnrt::TCOFF_MAGIC_Z180, kSpacesZ180, kSectionsZ180);
// Differs from kZ180 only in its magic.
constexpr TargetKind kZ188 = kindOf(tarnrt::TCOFF_MAGIC_Z188, kSpacesZ180, kSectionsZ180);
// Shares the Z180 magic, so the magic alone does not tell eZ80 output from Z180 output.
constexpr TargetKind kEz80 = kindOf(tarnrt::TCOFF_MAGIC_Z180, kSpacesEz80, kSectionsEz80);

// The first row is the pattern of a target from a device description file.
constexpr TargetDesc kTargets[] = {
    {"eZ80", &kEz80, "eZ80", kZ80Disabled, nullptr, 0},     {"Zi80", &kEz80, "eZ80", kZ80Disabled, nullptr, 0},
    {"Z180", &kZ180, "Z180", kZ80Disabled, nullptr, 0},     {"Z80180", &kZ180, "Z180", kZ80Disabled, nullptr, 0},
    {"Z188", &kZ188, "Z180", kZ80Disabled, nullptr, 0},     {"Z80188", &kZ188, "Z180", kZ80Disabled, nullptr, 0},
};

// One row per kind; the second names in kTargets, such as Z80180, are not repeated.
constexpr DeviceCategory kCategories[] = {
    {"eZ80", &kEz80, "eZ80", "eZ80"},
    {"Z180", &kZ180, "Z180", "Z180"},
    {"Z188", &kZ188, "Z180", "Z180"},
};

}  // namespace
}  // namespace z180

// The counts are taken from the arrays, so a new row needs no change here.
const BackendDesc kZ180Backend = {"Z180",
                                  z180_select,
                                  z180::kSets,
                                  row_count(z180::kSets),
                                  z180::kTargets,
                                  row_count(z180::kTargets),
                                  z180::kCategories,
                                  row_count(z180::kCategories)};

}  // namespace tarnasm
