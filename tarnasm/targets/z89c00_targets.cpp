// The Z89C00 back-end's descriptor: its target, address spaces, predefined
// sections and output choices.
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z89c00.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

namespace z89c00 {
namespace {

constexpr InstructionSet kSets[] = {{"Z89C00", 1, nullptr, 1, 2, nullptr}};
constexpr SpaceEntry kSpaces[] = {TARNASM_Z89C00_SPACES("Z89C00")};
constexpr PredefinedSection kSections[] = {TARNASM_Z89C00_SECTIONS("Z89C00")};
// kTargets takes this list without a count, so the closing nullptr marks its end; a new name goes
// before it.
constexpr const char* kDisabled[] = {".asect", ".bss",   ".data",  ".mmregs", ".sblock",
                                     ".target", ".usect", nullptr};

// Designated initializers must keep the order in which TargetKind declares its members. The counts
// come from the arrays, so they follow the rows that the macros give. The section name must stay
// the same as in kVectors.
constexpr TargetKind kKind = {.magic = tarnrt::TCOFF_MAGIC_Z89C00,
                              .spaces = kSpaces,
                              .space_count = row_count(kSpaces),
                              .device_ranges = true,
                              .sections = kSections,
                              .section_count = row_count(kSections),
                              .rom_limit_section = "$VectorC",
                              .hex = kHexWordsBesideObject};

// This row and the one in kCategories point to the same kKind, so a change there reaches both.
constexpr TargetDesc kTargets[] = {{"Z89C00", &kKind, "Z89C00", kDisabled, nullptr, 4092}};
constexpr DeviceCategory kCategories[] = {{"Z89C00", &kKind, "Z89C00", "Z89C00"}};

}  // namespace

}  // namespace z89c00

// A const object at namespace scope is local to its file unless an extern declaration comes first,
// as z89c50.h gives for its own descriptors.
const BackendDesc kZ89C00Backend = {"Z89C00",
                                    z89c00_select,
                                    z89c00::kSets,
                                    row_count(z89c00::kSets),
                                    z89c00::kTargets,
                                    row_count(z89c00::kTargets),
                                    z89c00::kCategories,
                                    row_count(z89c00::kCategories)};

}  // namespace tarnasm
