// The Z380 back-end's descriptor: the Z380 and Z382 targets, their address
// spaces, predefined sections and output choices.
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z380.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

namespace z380 {
namespace {

constexpr InstructionSet kSets[] = {
    {"Z380", 1, nullptr, 8, 1, nullptr},
    {"Z382", 2, nullptr, 8, 1, nullptr},
};

constexpr SpaceEntry kSpacesZ380[] = {TARNASM_Z80_SPACES("Z380")};
constexpr SpaceEntry kSpacesZ382[] = {TARNASM_Z80_SPACES("Z382")};
constexpr PredefinedSection kSectionsZ380[] = {TARNASM_Z80_SECTIONS("Z380")};
// The Z382 predefines the I/O sections and data, text and code only.
constexpr PredefinedSection kSectionsZ382[] = {TARNASM_Z80_SECTIONS("Z382")};
constexpr int32_t kZ382SectionCount = 5;

constexpr TargetKind kindOf(const SpaceEntry (&spaces)[3], const PredefinedSection* sections, int32_t count) {
    return TargetKind{.magic = tarnrt::TCOFF_MAGIC_Z380,
                      .low_byte_first = true,
                      .spaces = spaces,
                      .space_count = 3,
                      .device_ranges = true,
                      .sections = sections,
                      .section_count = count,
                      .hex = kHexOneFile};
}

constexpr TargetKind kZ380 = kindOf(kSpacesZ380, kSectionsZ380, row_count(kSectionsZ380));
constexpr TargetKind kZ382 = kindOf(kSpacesZ382, kSectionsZ382, kZ382SectionCount);

// The Z382 has no .bss, .data or .text section, so their directives are
// refused as on a processor without them rather than switching to nothing.
constexpr const char* kZ382Disabled[] = {".mmregs", ".romsize", ".target", ".vector", ".bss", ".data", ".text", nullptr};

constexpr TargetDesc kTargets[] = {
    {"Z380", &kZ380, "Z380", z180::kZ80Disabled, nullptr, 0},
    {"Z80380", &kZ380, "Z380", z180::kZ80Disabled, nullptr, 0},
    {"Z382", &kZ382, "Z382", kZ382Disabled, nullptr, 0},
    {"Z80382", &kZ382, "Z382", kZ382Disabled, nullptr, 0},
};

constexpr DeviceCategory kCategories[] = {
    {"Z380", &kZ380, "Z380", "Z380"},
    {"Z382", &kZ382, "Z382", "Z382"},
};

}  // namespace
}  // namespace z380

const BackendDesc kZ380Backend = {"Z380",
                                  z380_select,
                                  z380::kSets,
                                  row_count(z380::kSets),
                                  z380::kTargets,
                                  row_count(z380::kTargets),
                                  z380::kCategories,
                                  row_count(z380::kCategories)};

}  // namespace tarnasm
