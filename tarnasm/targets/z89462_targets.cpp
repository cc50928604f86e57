// The Z89462 back-end's descriptor: its target, address spaces, predefined
// sections and output choices.
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z89462.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

namespace z89462 {
namespace {

constexpr uint8_t R = SECTION_RELOCATABLE;

constexpr InstructionSet kSets[] = {{"Z89462", 1, nullptr, 1, 2, nullptr}};
// Names that share a number stand for the same space: bank0 and ram0 are 2, bank1 and ram1 are 4,
// code and prog are 1. The rows of kSections use these numbers too, 1 for the vectors and .text, 8
// for .data.
constexpr SpaceEntry kSpaces[] = {{"bank0", 2, 2, "Z89462"}, {"bank1", 2, 4, "Z89462"}, {"code", 2, 1, "Z89462"},
                                  {"data", 2, 8, "Z89462"},  {"prog", 2, 1, "Z89462"},  {"ram0", 2, 2, "Z89462"},
                                  {"ram1", 2, 4, "Z89462"}};
static_assert(rows_sorted_by_name(kSpaces));
constexpr PredefinedSection kSections[] = {
    {"$VectorR", 2, 0x3FB, "Z89462", 1, R, 0},
    {"$VectorA", 2, 0xFFFB, "Z89462", 1, R, 0},
    {".data", 2, 0, "Z89462", 8, R, 0},
    {".text", 2, 0, "Z89462", 1, R, 0},
};
// The closing null marks the end, since kTargets passes on only the array; a new name goes before
// it.
constexpr const char* kDisabled[] = {".bss", ".data", ".mmregs", ".target", ".text", nullptr};

// kTargets and kCategories both point here, so a change reaches the target and the category alike.
// The counts are taken from the arrays and follow added rows.
constexpr TargetKind kKind = {.magic = tarnrt::TCOFF_MAGIC_Z89462,
                              .spaces = kSpaces,
                              .space_count = row_count(kSpaces),
                              .device_ranges = true,
                              .sections = kSections,
                              .section_count = row_count(kSections),
                              .hex = kHexDataAndProgram};

constexpr TargetDesc kTargets[] = {{"Z89462", &kKind, "Z89462", kDisabled, nullptr, 0}};
constexpr DeviceCategory kCategories[] = {{"Z89462", &kKind, "Z89462", "Z89462"}};

}  // namespace
}  // namespace z89462

// A const at namespace scope is local to its file unless declared extern first, so such a
// declaration must be in scope here for other files to link to it.
const BackendDesc kZ89462Backend = {"Z89462",
                                    z89462_select,
                                    z89462::kSets,
                                    row_count(z89462::kSets),
                                    z89462::kTargets,
                                    row_count(z89462::kTargets),
                                    z89462::kCategories,
                                    row_count(z89462::kCategories)};

}  // namespace tarnasm
