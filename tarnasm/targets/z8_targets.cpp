// The Z8 back-end's descriptor: the Z8, Z8 with DSP, Z8 with a Z89C00 and
// Z8+ targets, their address spaces, predefined sections and output choices.
// The Z89C65 pairs a Z8 with a Z89C00: its word sections are the Z89C00's
// instruction set, which they name.
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/z8.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

namespace z8 {
namespace {

// The instruction set names in the space, section and target rows below are these, except
// "Z89C00", which has no row here.
constexpr InstructionSet kSets[] = {
    {"Z8", TYPE_Z8, "Z8", 8, 1, nullptr},
    {"Z8+", TYPE_Z8PLUS, nullptr, 8, 1, nullptr},
    // A section defined while the DSP's instructions are in force is the Z8's.
    {"DSP", TYPE_DSP, "DSP", 8, 1, "Z8"},
};

// This list and the five after it end in a null pointer, and the target rows pass them without a
// count, so the null has to stay last.
constexpr const char* kDisabledZ8[] = {".asect", ".mmregs", ".romsize", ".sblock", ".target", ".usect", nullptr};
// The only one of the four directive lists without ".target", which is the directive that switches
// to the DSP instructions.
constexpr const char* kDisabledZ86C95[] = {".bss", ".data", ".mmregs", ".romsize", ".text", nullptr};
// Leaves ".romsize" enabled, unlike the other three lists; this is also the one target with a ROM
// limit section.
constexpr const char* kDisabledZ89C65[] = {".bss", ".data", ".mmregs", ".target", ".text", nullptr};
// ".mmregs" stays enabled for the Z8+ alone, which has a second register table for it.
constexpr const char* kDisabledZ8Plus[] = {".asect", ".romsize", ".sblock", ".target", ".usect", nullptr};
// The Z8 and Z8+ share one mnemonic table, so what a processor lacks is taken away here: the bit
// test jumps and LDX for the Z8, WDH for the Z8+.
constexpr const char* kExcludedZ8[] = {"btj", "btjnz", "btjz", "ldx", nullptr};
constexpr const char* kExcludedZ8Plus[] = {"wdh", nullptr};

constexpr uint8_t R = SECTION_RELOCATABLE;

// The third value is a single bit that identifies the space, and the section rows refer to a space
// by it: 8 is rom, 16 xdata, 32 rdata and rfile alike.
constexpr SpaceEntry kSpacesZ8[] = {{"rdata", 1, 32, "Z8"}, {"rfile", 1, 32, "Z8"}, {"rom", 1, 8, "Z8"}, {"xdata", 1, 16, "Z8"}};
constexpr SpaceEntry kSpacesZ8Plus[] = {{"rdata", 1, 32, "Z8+"}, {"rfile", 1, 32, "Z8+"}, {"rom", 1, 8, "Z8+"}};
// Z89C00 spaces have 2 as their second value and Z8 spaces 1, for words and bytes. Some names are
// aliases with the same bit: bank0 and ram0 (2), bank1 and ram1 (4), rom and z8rom (8).
constexpr SpaceEntry kSpacesZ8Z89C00[] = {
    {"bank0", 2, 2, "Z89C00"}, {"bank1", 2, 4, "Z89C00"}, {"dsprom", 2, 1, "Z89C00"}, {"ram0", 2, 2, "Z89C00"},
    {"ram1", 2, 4, "Z89C00"},  {"rdata", 1, 32, "Z8"},    {"rfile", 1, 32, "Z8"},     {"rom", 1, 8, "Z8"},
    {"xdata", 1, 16, "Z8"},    {"z8rom", 1, 8, "Z8"}};
static_assert(rows_sorted_by_name(kSpacesZ8) && rows_sorted_by_name(kSpacesZ8Plus) &&
              rows_sorted_by_name(kSpacesZ8Z89C00));

// Shared by the two section lists that contain a Z8. Vector n lies at (n - 0x80) * 2, so $Vector83
// is at 6. The last row has no comma, because the lists write one after the macro.
#define Z8_VECTORS                                                                                              \
    {"$Vector80", 1, 0, "Z8", 8, R, 0}, {"$Vector81", 1, 2, "Z8", 8, R, 0}, {"$Vector82", 1, 4, "Z8", 8, R, 0},   \
        {"$Vector83", 1, 6, "Z8", 8, R, 0}, {"$Vector84", 1, 8, "Z8", 8, R, 0}, {"$Vector85", 1, 10, "Z8", 8, R, 0}, \
        {"$Vector86", 1, 12, "Z8", 8, R, 0}

constexpr PredefinedSection kSectionsZ8[] = {
    {"$XRef", 2, 0, nullptr, SPACE_PSEUDO, SECTION_PSEUDO, 0},
    Z8_VECTORS,
    {".bss", 1, 0, "Z8", 32, R, 0},
    {".data", 1, 0, "Z8", 16, R, 0},
    {".text", 1, 0, "Z8", 8, R, 0},
    {"data", 1, 0, "Z8", 32, R, 0},
    {"text", 1, 0, "Z8", 16, R, 0},
    {"code", 1, 0, "Z8", 8, R, 0},
};
// Cannot use the shared vector rows, as the addresses differ: $Vector80 to $Vector85 run from 2 to
// 12, $Vector86 is at 0x20 and $Vector87 at 0. The last two are the addresses of the stubs in
// kStubsZ8Plus.
constexpr PredefinedSection kSectionsZ8Plus[] = {
    {"$Vector80", 1, 2, "Z8+", 8, R, 0},    {"$Vector81", 1, 4, "Z8+", 8, R, 0},  {"$Vector82", 1, 6, "Z8+", 8, R, 0},
    {"$Vector83", 1, 8, "Z8+", 8, R, 0},    {"$Vector84", 1, 10, "Z8+", 8, R, 0}, {"$Vector85", 1, 12, "Z8+", 8, R, 0},
    {"$Vector86", 1, 0x20, "Z8+", 8, R, 0}, {"$Vector87", 1, 0, "Z8+", 8, R, 0},  {".mmregs", 1, 0, "Z8+", 32, R, 0},
    {".bss", 1, 0, "Z8+", 32, R, 0},        {".data", 1, 0, "Z8+", 16, R, 0},     {".text", 1, 0, "Z8+", 8, R, 0},
    {"data", 1, 0, "Z8+", 32, R, 0},        {"text", 1, 0, "Z8+", 8, R, 0},       {"code", 1, 0, "Z8+", 8, R, 0},
};
// Here "text" holds Z89C00 words and "code" Z8 bytes. There is no .bss, .data or .text, in keeping
// with kDisabledZ89C65.
constexpr PredefinedSection kSectionsZ8Z89C00[] = {
    {"bank1_data", 2, 0, "Z89C00", 4, R, 0},
    {"bank0_data", 2, 0, "Z89C00", 2, R, 0},
    {"bank1_bss", 2, 0, "Z89C00", 4, R, 0},
    {"bank0_bss", 2, 0, "Z89C00", 2, R, 0},
    {"$VectorC", 2, 0xFFC, nullptr, 1, R, 0},
    Z8_VECTORS,
    {"text", 2, 0, "Z89C00", 1, R, 0},
    {"code", 1, 0, "Z8", 8, R, 0},
};
#undef Z8_VECTORS

// .vector puts a JP at the last Z8 vector (at 12), and on the Z8+ a JP at 32
// and a JR at 0.
constexpr VectorStub kStubsZ8[] = {{12, VECTOR_JUMP, 0x8D}};
// Both opcodes carry the always-true condition 8 in the high nibble: JP 0x0D becomes 0x8D and JR
// 0x0B becomes 0x8B.
constexpr VectorStub kStubsZ8Plus[] = {{32, VECTOR_JUMP, 0x8D}, {0, VECTOR_RELATIVE, 0x8B}};

// Designated initializers must follow the order of the members' declaration, and a member left
// out, here .rom_limit_section, takes its default.
constexpr TargetKind kZ8 = {.magic = tarnrt::TCOFF_MAGIC_Z8,
                            .spaces = kSpacesZ8,
                            .space_count = row_count(kSpacesZ8),
                            .device_ranges = true,
                            .sections = kSectionsZ8,
                            .section_count = row_count(kSectionsZ8),
                            .notices = NOTICE_TARGET,
                            .vector_stubs = kStubsZ8,
                            .vector_stub_count = row_count(kStubsZ8),
                            // ROM space in the ".hex" file, data spaces in the ".dat" file.
                            .hex = {{{".hex", false}, {".dat", false}},
                                    {{8, 0, 1}, {SPACE_ANY, 1, 1}, {SPACE_ANY, 1, 1}}}};
// Has the spaces, sections and stubs of kZ8, so a change to those lists reaches both; only the
// magic number and the hex output differ.
constexpr TargetKind kZ8Dsp = {.magic = tarnrt::TCOFF_MAGIC_Z8DSP,
                               .spaces = kSpacesZ8,
                               .space_count = row_count(kSpacesZ8),
                               .device_ranges = true,
                               .sections = kSectionsZ8,
                               .section_count = row_count(kSectionsZ8),
                               .notices = NOTICE_TARGET,
                               .vector_stubs = kStubsZ8,
                               .vector_stub_count = row_count(kStubsZ8),
                               .hex = kHexOneFile};
// "$VectorC" has to be a name in kSectionsZ8Z89C00. It lies at 0xFFC, which is the 4092 in the
// Z89C65 row of kTargets, so the two numbers belong together.
constexpr TargetKind kZ8Z89C00 = {.magic = tarnrt::TCOFF_MAGIC_Z8_Z89C00,
                                  .spaces = kSpacesZ8Z89C00,
                                  .space_count = row_count(kSpacesZ8Z89C00),
                                  .device_ranges = true,
                                  .sections = kSectionsZ8Z89C00,
                                  .section_count = row_count(kSectionsZ8Z89C00),
                                  .rom_limit_section = "$VectorC",
                                  .notices = NOTICE_TARGET,
                                  .vector_stubs = kStubsZ8,
                                  .vector_stub_count = row_count(kStubsZ8),
                                  // The Z8's bytes in ".hex", the Z89C00's words in ".ihx".
                                  .hex = {{{".hex", false}, {".ihx", false}},
                                          {{SPACE_ANY, 0, 0}, {SPACE_ANY, 1, 1}, {SPACE_ANY, 1, 1}}}};
// A device file's RANGE lines name no Z8+ space.
constexpr TargetKind kZ8Plus = {.magic = tarnrt::TCOFF_MAGIC_Z8PLUS,
                                .spaces = kSpacesZ8Plus,
                                .space_count = row_count(kSpacesZ8Plus),
                                .device_ranges = false,
                                .sections = kSectionsZ8Plus,
                                .section_count = row_count(kSectionsZ8Plus),
                                .notices = NOTICE_TARGET,
                                .vector_stubs = kStubsZ8Plus,
                                .vector_stub_count = row_count(kStubsZ8Plus),
                                .hex = kHexOneFile};

// Z86C91 repeats the Z8 row and Z8E001 the Z8+ row under another name, so a change to one usually
// belongs in its twin. The Z89C65 has a null exclusion list and thus keeps the whole mnemonic
// table.
constexpr TargetDesc kTargets[] = {
    {"Z8", &kZ8, "Z8", kDisabledZ8, kExcludedZ8, 0},
    {"Z86C91", &kZ8, "Z8", kDisabledZ8, kExcludedZ8, 0},
    {"Z86C95", &kZ8Dsp, "Z8", kDisabledZ86C95, kExcludedZ8, 0},
    {"Z89C65", &kZ8Z89C00, "Z8", kDisabledZ89C65, nullptr, 4092},
    {"Z8+", &kZ8Plus, "Z8+", kDisabledZ8Plus, kExcludedZ8Plus, 0},
    {"Z8E001", &kZ8Plus, "Z8+", kDisabledZ8Plus, kExcludedZ8Plus, 0},
};

// Several names lead to one kind, as Z8+, Z8.RISC and Z8PLUS do. The last value is a target name
// from kTargets; the DSP categories give "Z8" there although their kind is kZ8Dsp. The rows are in
// name order, but no assertion checks it.
constexpr DeviceCategory kCategories[] = {
    {"Z8", &kZ8, "Z8", "Z8"},
    {"Z8+", &kZ8Plus, "Z8+", "Z8+"},
    {"Z8.DSP", &kZ8Dsp, "Z8", "Z8"},
    {"Z8.RISC", &kZ8Plus, "Z8+", "Z8+"},
    {"Z8.Z89C00", &kZ8Z89C00, "Z8", "Z89C65"},
    {"Z8DSP", &kZ8Dsp, "Z8", "Z8"},
    {"Z8PLUS", &kZ8Plus, "Z8+", "Z8+"},
    {"Z8Z89C00", &kZ8Z89C00, "Z8", "Z89C65"},
};

}  // namespace
}  // namespace z8

// The counts are taken from the arrays, so a new set, target or category needs no constant
// changed.
const BackendDesc kZ8Backend = {"Z8",
                                z8_select,
                                z8::kSets,
                                row_count(z8::kSets),
                                z8::kTargets,
                                row_count(z8::kTargets),
                                z8::kCategories,
                                row_count(z8::kCategories)};

// Carries the same kind, instruction set and target as the "Z8" row of kCategories.
const DeviceCategory kZ8UnknownCategory = {"", &z8::kZ8, "Z8", "Z8"};

}  // namespace tarnasm
