// The ZCEP back-end's descriptor: its target, address spaces, predefined
// sections and output choices.
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/zcep.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

namespace zcep {
namespace {

constexpr uint8_t R = SECTION_RELOCATABLE;

constexpr InstructionSet kSets[] = {{"ZCEP", 1, nullptr, 1, 4, nullptr}};
// The names are matched without regard to case. Because kKind sets device_ranges, these two rows
// also serve as its table for device ranges.
constexpr SpaceEntry kSpaces[] = {{"data", 4, 2, "ZCEP"}, {"prog", 4, 4, "ZCEP"}};
constexpr PredefinedSection kSections[] = {
    {".vector", 4, 0, "ZCEP", 4, R, 0},
    {".bss", 4, 0, "ZCEP", 2, R, 0},
    {".data", 4, 0, "ZCEP", 2, R, 0},
    {".text", 4, 0, "ZCEP", 4, R, 0},
};
// The null entry ends the list and must stay last. The name .vector also appears in kSections, as
// a predefined section.
constexpr const char* kDisabled[] = {".mmregs", ".target", ".romsize", ".vector", nullptr};

// The back-end follows the passes (SELECT_TARGET and SELECT_PASS_START).
constexpr TargetKind kKind = {.magic = tarnrt::TCOFF_MAGIC_ZCEP,
                              .spaces = kSpaces,
                              .space_count = row_count(kSpaces),
                              .device_ranges = true,
                              .sections = kSections,
                              .section_count = row_count(kSections),
                              .notices = NOTICE_TARGET | NOTICE_PASS_START,
                              .hex = kHexDataAndProgram};

// The set named here must equal the name in kSets to the letter: targets_reset resolves it with a
// case-sensitive search that ends in an internal error when nothing matches.
constexpr TargetDesc kTargets[] = {{"ZCEP", &kKind, "ZCEP", kDisabled, nullptr, 0}};
constexpr DeviceCategory kCategories[] = {{"ZCEP", &kKind, "ZCEP", "ZCEP"}};

}  // namespace
}  // namespace zcep

// The extern declaration in zcep.h gives this constant external linkage; without that include it
// would be local to this source. The counts follow the arrays, so a new row needs no change here.
const BackendDesc kZcepBackend = {"ZCEP",
                                  zcep_select,
                                  zcep::kSets,
                                  row_count(zcep::kSets),
                                  zcep::kTargets,
                                  row_count(zcep::kTargets),
                                  zcep::kCategories,
                                  row_count(zcep::kCategories)};

}  // namespace tarnasm
