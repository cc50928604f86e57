// The descriptors of the Z89C25 and Z89C50 back-ends: their targets,
// address spaces, predefined sections and output choices.
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z89c50.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

namespace z89c50 {
namespace {

// A short name that keeps the section rows narrow. The macro below uses it when expanded, so it
// must be declared before the two section arrays.
constexpr uint8_t R = SECTION_RELOCATABLE;

// Both processors predefine the same five sections, and just the instruction set name differs. A
// change here reaches both back-ends.
#define Z89C25_SECTIONS(set)                                                                                       \
    {".vector", 2, 0, set, 1, R, 0}, {".mmregs", 2, 0, set, 8, R, 0}, {".bss", 2, 0, set, 8, R, 0},               \
        {".data", 2, 0, set, 8, R, 0}, {".text", 2, 0, set, 1, R, 0}

// The set name "Z89C25" is repeated as text in the spaces, sections, targets and categories below,
// so a renaming has to cover them all.
constexpr InstructionSet kSetsZ89C25[] = {{"Z89C25", TYPE_Z89C25, nullptr, 1, 2, nullptr}};
constexpr InstructionSet kSetsZ89C50[] = {{"Z89C50", TYPE_Z89C50, nullptr, 1, 2, nullptr}};
constexpr SpaceEntry kSpacesZ89C25[] = {{"data", 2, 8, "Z89C25"}, {"prog", 2, 1, "Z89C25"}};
constexpr SpaceEntry kSpacesZ89C50[] = {{"data", 2, 8, "Z89C50"}, {"prog", 2, 1, "Z89C50"}};
constexpr PredefinedSection kSectionsZ89C25[] = {Z89C25_SECTIONS("Z89C25")};
constexpr PredefinedSection kSectionsZ89C50[] = {Z89C25_SECTIONS("Z89C50")};
#undef Z89C25_SECTIONS
// The list is passed on as a bare pointer without a count, so the closing null marks its end and
// must stay last.
constexpr const char* kDisabledZ89C25[] = {".target", ".romsize", ".$if", nullptr};
constexpr const char* kDisabledZ89C50[] = {".target", ".romsize", nullptr};

// The Z89C25's code branch of structured assembly names the label first.
constexpr TargetKind kZ89C25 = {.magic = tarnrt::TCOFF_MAGIC_Z89C25,
                                .low_byte_first = true,
                                .spaces = kSpacesZ89C25,
                                .space_count = row_count(kSpacesZ89C25),
                                .device_ranges = true,
                                .sections = kSectionsZ89C25,
                                .section_count = row_count(kSectionsZ89C25),
                                .code_branch_label_first = true,
                                .hex = kHexDataAndProgram};
// The Z89C50 back-end follows the passes (its delayed branches); .vector
// puts a jump word before the address.
constexpr VectorStub kStubsZ89C50[] = {{-1, VECTOR_JUMP, 0xB180}};
// The stub's 0xB180 is the opcode of B in the Z89C50 mnemonic table. With it, the reset vector
// fills word 0 with the jump and word 1 with the address, so int0 can start at its slot 0x02.
constexpr TargetKind kZ89C50 = {.magic = tarnrt::TCOFF_MAGIC_Z89C50,
                                .low_byte_first = true,
                                .spaces = kSpacesZ89C50,
                                .space_count = row_count(kSpacesZ89C50),
                                .device_ranges = true,
                                .sections = kSectionsZ89C50,
                                .section_count = row_count(kSectionsZ89C50),
                                .notices = NOTICE_TARGET | NOTICE_PASS_START,
                                .vector_stubs = kStubsZ89C50,
                                .vector_stub_count = row_count(kStubsZ89C50),
                                .hex = kHexDataAndProgram};

// Both names point to the same TargetKind and differ in name alone, so a setting changed in
// kZ89C25 applies to both.
constexpr TargetDesc kTargetsZ89C25[] = {
    {"Z02200", &kZ89C25, "Z89C25", kDisabledZ89C25, nullptr, 0},
    {"Z89C25", &kZ89C25, "Z89C25", kDisabledZ89C25, nullptr, 0},
};
constexpr TargetDesc kTargetsZ89C50[] = {{"Z89C50", &kZ89C50, "Z89C50", kDisabledZ89C50, nullptr, 0}};
// A category name need not be a target name: Z02000 appears here, while the targets have Z02200.
constexpr DeviceCategory kCategoriesZ89C25[] = {
    {"Z02000", &kZ89C25, "Z89C25", "Z89C25"},
    {"Z89C25", &kZ89C25, "Z89C25", "Z89C25"},
};
constexpr DeviceCategory kCategoriesZ89C50[] = {
    {"Z03400", &kZ89C50, "Z89C50", "Z89C50"},
    {"Z89C50", &kZ89C50, "Z89C50", "Z89C50"},
};

}  // namespace
}  // namespace z89c50

// The fields are filled by position, so each count must directly follow its array. The arrays are
// private to this file and are reached from outside through this descriptor.
const BackendDesc kZ89C25Backend = {"Z89C25",
                                    z89c25_select,
                                    z89c50::kSetsZ89C25,
                                    row_count(z89c50::kSetsZ89C25),
                                    z89c50::kTargetsZ89C25,
                                    row_count(z89c50::kTargetsZ89C25),
                                    z89c50::kCategoriesZ89C25,
                                    row_count(z89c50::kCategoriesZ89C25)};

// Built like the Z89C25's, but with its own select function and tables; mixing the two would pair
// one processor's targets with the other's instruction set.
const BackendDesc kZ89C50Backend = {"Z89C50",
                                    z89c50_select,
                                    z89c50::kSetsZ89C50,
                                    row_count(z89c50::kSetsZ89C50),
                                    z89c50::kTargetsZ89C50,
                                    row_count(z89c50::kTargetsZ89C50),
                                    z89c50::kCategoriesZ89C50,
                                    row_count(z89c50::kCategoriesZ89C50)};

}  // namespace tarnasm
