// The target table, the address spaces and predefined sections of each target
// kind, and the device categories.
#include <cstring>
#include <iterator>

#include "tarnasm/context.h"
#include "tarnasm/directives.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

namespace {

// Disabled directive ids of the built-in targets (ending with 0).
constexpr int32_t kListZ80[] = {DIR_MMREGS, DIR_ROMSIZE, DIR_TARGET, DIR_VECTOR, 0};
constexpr int32_t kListZ8[] = {DIR_ASECT, DIR_MMREGS, DIR_ROMSIZE, DIR_SBLOCK, DIR_TARGET, DIR_USECT, 0};
constexpr int32_t kListZ86C95[] = {DIR_BSS, DIR_DATA, DIR_MMREGS, DIR_ROMSIZE, DIR_TEXT, 0};
constexpr int32_t kListZ89462[] = {DIR_BSS, DIR_DATA, DIR_MMREGS, DIR_TARGET, DIR_TEXT, 0};
constexpr int32_t kListMosquito[] = {DIR_ASECT,  DIR_BSS,   DIR_DATA,   DIR_MMREGS, DIR_SBLOCK,
                                     DIR_TARGET, DIR_USECT, DIR_VECTOR, 0};
constexpr int32_t kListZ89C00[] = {DIR_ASECT, DIR_BSS, DIR_DATA, DIR_MMREGS, DIR_SBLOCK, DIR_TARGET, DIR_USECT, 0};
constexpr int32_t kListZ89C25[] = {DIR_TARGET, DIR_ROMSIZE, DIR_SA_IF, 0};
constexpr int32_t kListZ89C50[] = {DIR_TARGET, DIR_ROMSIZE, 0};
constexpr int32_t kListZ89C65[] = {DIR_BSS, DIR_DATA, DIR_MMREGS, DIR_TARGET, DIR_TEXT, 0};
constexpr int32_t kListZ8Plus[] = {DIR_ASECT, DIR_ROMSIZE, DIR_SBLOCK, DIR_TARGET, DIR_USECT, 0};
constexpr int32_t kListZcep[] = {DIR_MMREGS, DIR_TARGET, DIR_ROMSIZE, DIR_VECTOR, 0};

struct BuiltinRow {
    const char* name;
    TargetKind kind;
    BackendType backend;
    const int32_t* disabled;
    int excluded;  // 0 none, 1 the Z8 list, 2 the Z8+ list
    uint32_t rom_limit;
};

constexpr BuiltinRow kBuiltins[kTargetCount - 1] = {
    {"eZ80", KIND_EZ80, BACKEND_EZ80, kListZ80, 0, 0},
    {"Zi80", KIND_EZ80, BACKEND_EZ80, kListZ80, 0, 0},
    {"Z180", KIND_Z180, BACKEND_Z180, kListZ80, 0, 0},
    {"Z80180", KIND_Z180, BACKEND_Z180, kListZ80, 0, 0},
    {"Z188", KIND_Z188, BACKEND_Z180, kListZ80, 0, 0},
    {"Z80188", KIND_Z188, BACKEND_Z180, kListZ80, 0, 0},
    {"Z380", KIND_Z380, BACKEND_Z380, kListZ80, 0, 0},
    {"Z80380", KIND_Z380, BACKEND_Z380, kListZ80, 0, 0},
    {"Z382", KIND_Z382, BACKEND_Z382, kListZ80, 0, 0},
    {"Z80382", KIND_Z382, BACKEND_Z382, kListZ80, 0, 0},
    {"Z8", KIND_Z8, BACKEND_Z8, kListZ8, 1, 0},
    {"Z86C91", KIND_Z8, BACKEND_Z8, kListZ8, 1, 0},
    {"Z86C95", KIND_Z8DSP, BACKEND_Z8, kListZ86C95, 1, 0},
    {"Z89462", KIND_Z89462, BACKEND_Z89462, kListZ89462, 0, 0},
    {"MOSquito", KIND_MOSQUITO, BACKEND_MOSQUITO, kListMosquito, 0, 4092},
    {"Z89C00", KIND_Z89C00, BACKEND_Z89C00, kListZ89C00, 0, 4092},
    {"Z02200", KIND_Z89C25, BACKEND_Z89C25, kListZ89C25, 0, 0},
    {"Z89C25", KIND_Z89C25, BACKEND_Z89C25, kListZ89C25, 0, 0},
    {"Z89C50", KIND_Z89C50, BACKEND_Z89C50, kListZ89C50, 0, 0},
    {"Z89C65", KIND_Z8_Z89C00, BACKEND_Z8, kListZ89C65, 0, 4092},
    {"Z8+", KIND_Z8PLUS, BACKEND_Z8PLUS, kListZ8Plus, 2, 0},
    {"Z8E001", KIND_Z8PLUS, BACKEND_Z8PLUS, kListZ8Plus, 2, 0},
    {"ZCEP", KIND_ZCEP, BACKEND_ZCEP, kListZcep, 0, 0},
};

// Address spaces: name, unit width, back-end, 0, space code (sorted by name).
constexpr SpaceEntry kSpacesZ8[] = {{"rdata", 1, 1, 0, 32}, {"rfile", 1, 1, 0, 32}, {"rom", 1, 1, 0, 8}, {"xdata", 1, 1, 0, 16}};
constexpr SpaceEntry kSpacesZ8Plus[] = {{"rdata", 1, 2, 0, 32}, {"rfile", 1, 2, 0, 32}, {"rom", 1, 2, 0, 8}};
constexpr SpaceEntry kSpacesZ8Z89C00[] = {
    {"bank0", 2, 9, 0, 2}, {"bank1", 2, 9, 0, 4},  {"dsprom", 2, 9, 0, 1}, {"ram0", 2, 9, 0, 2}, {"ram1", 2, 9, 0, 4},
    {"rdata", 1, 1, 0, 32}, {"rfile", 1, 1, 0, 32}, {"rom", 1, 1, 0, 8},   {"xdata", 1, 1, 0, 16}, {"z8rom", 1, 1, 0, 8}};
constexpr SpaceEntry kSpacesZ180[] = {{"extio", 1, 4, 0, 4}, {"intio", 1, 4, 0, 2}, {"rom", 1, 4, 0, 8}};
constexpr SpaceEntry kSpacesEz80[] = {{"extio", 1, 5, 0, 4}, {"intio", 1, 5, 0, 2}, {"rom", 1, 5, 0, 8}};
constexpr SpaceEntry kSpacesZ380[] = {{"extio", 1, 6, 0, 4}, {"intio", 1, 6, 0, 2}, {"rom", 1, 6, 0, 8}};
constexpr SpaceEntry kSpacesZ382[] = {{"extio", 1, 7, 0, 4}, {"intio", 1, 7, 0, 2}, {"rom", 1, 7, 0, 8}};
constexpr SpaceEntry kSpacesZ89462[] = {{"bank0", 2, 8, 0, 2}, {"bank1", 2, 8, 0, 4}, {"code", 2, 8, 0, 1}, {"data", 2, 8, 0, 8},
                                        {"prog", 2, 8, 0, 1},  {"ram0", 2, 8, 0, 2},  {"ram1", 2, 8, 0, 4}};
constexpr SpaceEntry kSpacesZ89C00[] = {{"bank0", 2, 9, 0, 2}, {"bank1", 2, 9, 0, 4}, {"ram0", 2, 9, 0, 2}, {"ram1", 2, 9, 0, 4}, {"rom", 2, 9, 0, 1}};
constexpr SpaceEntry kSpacesMosquito[] = {{"bank0", 2, 10, 0, 2}, {"bank1", 2, 10, 0, 4}, {"ram0", 2, 10, 0, 2}, {"ram1", 2, 10, 0, 4}, {"rom", 2, 10, 0, 1}};
constexpr SpaceEntry kSpacesZ89C25[] = {{"data", 2, 11, 0, 8}, {"prog", 2, 11, 0, 1}};
constexpr SpaceEntry kSpacesZ89C50[] = {{"data", 2, 12, 0, 8}, {"prog", 2, 12, 0, 1}};
constexpr SpaceEntry kSpacesZcep[] = {{"data", 4, 13, 0, 2}, {"prog", 4, 13, 0, 4}};

template <size_t N>
constexpr SpaceTable spaces(const SpaceEntry (&rows)[N]) {
    return SpaceTable{rows, int(N)};
}

// Predefined sections: name, unit width, start, back-end, space, kind.
#define PAD_ENTRY {"$Pad", 2, 0, 0, 128, 7, 0, 0}, {"$Entry", 2, 0, 0, 128, 7, 0, 0}
#define Z8_VECTORS(be)                                                                                           \
    {"$Vector80", 1, 0, be, 8, 1, 0, 0}, {"$Vector81", 1, 2, be, 8, 1, 0, 0}, {"$Vector82", 1, 4, be, 8, 1, 0, 0}, \
        {"$Vector83", 1, 6, be, 8, 1, 0, 0}, {"$Vector84", 1, 8, be, 8, 1, 0, 0}, {"$Vector85", 1, 10, be, 8, 1, 0, 0}, \
        {"$Vector86", 1, 12, be, 8, 1, 0, 0}

constexpr PredefinedSection kSectionsZ8[] = {
    PAD_ENTRY,
    {"$XRef", 2, 0, 0, 128, 7, 0, 0},
    Z8_VECTORS(1),
    {".bss", 1, 0, 1, 32, 1, 0, 0},
    {".data", 1, 0, 1, 16, 1, 0, 0},
    {".text", 1, 0, 1, 8, 1, 0, 0},
    {"data", 1, 0, 1, 32, 1, 0, 0},
    {"text", 1, 0, 1, 16, 1, 0, 0},
    {"code", 1, 0, 1, 8, 1, 0, 0},
};
constexpr PredefinedSection kSectionsZ8Plus[] = {
    PAD_ENTRY,
    {"$Vector80", 1, 2, 2, 8, 1, 0, 0},
    {"$Vector81", 1, 4, 2, 8, 1, 0, 0},
    {"$Vector82", 1, 6, 2, 8, 1, 0, 0},
    {"$Vector83", 1, 8, 2, 8, 1, 0, 0},
    {"$Vector84", 1, 10, 2, 8, 1, 0, 0},
    {"$Vector85", 1, 12, 2, 8, 1, 0, 0},
    {"$Vector86", 1, 0x20, 2, 8, 1, 0, 0},
    {"$Vector87", 1, 0, 2, 8, 1, 0, 0},
    {".mmregs", 1, 0, 2, 32, 1, 0, 0},
    {".bss", 1, 0, 2, 32, 1, 0, 0},
    {".data", 1, 0, 2, 16, 1, 0, 0},
    {".text", 1, 0, 2, 8, 1, 0, 0},
    {"data", 1, 0, 2, 32, 1, 0, 0},
    {"text", 1, 0, 2, 8, 1, 0, 0},
    {"code", 1, 0, 2, 8, 1, 0, 0},
};
constexpr PredefinedSection kSectionsZ8Z89C00[] = {
    PAD_ENTRY,
    {"bank1_data", 2, 0, 9, 4, 1, 0, 0},
    {"bank0_data", 2, 0, 9, 2, 1, 0, 0},
    {"bank1_bss", 2, 0, 9, 4, 1, 0, 0},
    {"bank0_bss", 2, 0, 9, 2, 1, 0, 0},
    {"$VectorC", 2, 0xFFC, 0, 1, 1, 0, 0},
    Z8_VECTORS(1),
    {"text", 2, 0, 9, 1, 1, 0, 0},
    {"code", 1, 0, 1, 8, 1, 0, 0},
};
#define Z180_TABLE(be)                                                                                                \
    PAD_ENTRY, {"INTIO", 1, 0, 0, 2, 1, 0, 0}, {"EXTIO", 1, 0, 0, 4, 1, 0, 0}, {"data", 1, 0, be, 8, 1, 0, 0},         \
        {"text", 1, 0, be, 8, 1, 0, 0}, {"code", 1, 0, be, 8, 1, 0, 0}, {".bss", 1, 0, be, 8, 1, 0, 0},                \
        {".data", 1, 0, be, 8, 1, 0, 0}, {".text", 1, 0, be, 8, 1, 0, 0}
constexpr PredefinedSection kSectionsZ180[] = {Z180_TABLE(4)};
constexpr PredefinedSection kSectionsEz80[] = {Z180_TABLE(5)};
constexpr PredefinedSection kSectionsZ380[] = {Z180_TABLE(6)};
constexpr PredefinedSection kSectionsZ382[] = {Z180_TABLE(7)};  // only its first 7 rows are used
constexpr PredefinedSection kSectionsZ89462[] = {
    PAD_ENTRY,
    {"$VectorR", 2, 0x3FB, 8, 1, 1, 0, 0},
    {"$VectorA", 2, 0xFFFB, 8, 1, 1, 0, 0},
    {".data", 2, 0, 8, 8, 1, 0, 0},
    {".text", 2, 0, 8, 1, 1, 0, 0},
};
#define Z89C00_TABLE(be)                                                                                               \
    PAD_ENTRY, {"$XRef", 2, 0, 0, 128, 7, 0, 0}, {"bank1_data", 2, 0, be, 4, 1, 0, 0},                                  \
        {"bank0_data", 2, 0, be, 2, 1, 0, 0}, {"bank1_bss", 2, 0, be, 4, 1, 0, 0}, {"bank0_bss", 2, 0, be, 2, 1, 0, 0}, \
        {"$VectorC", 2, 0xFFC, be, 1, 1, 0, 0}, {".text", 2, 0, be, 1, 1, 0, 0}, {"text", 2, 0, be, 1, 1, 0, 0},        \
        {"code", 2, 0, be, 1, 1, 0, 0}
constexpr PredefinedSection kSectionsZ89C00[] = {Z89C00_TABLE(9)};
constexpr PredefinedSection kSectionsMosquito[] = {Z89C00_TABLE(10)};
#define Z89C25_TABLE(be)                                                                                       \
    PAD_ENTRY, {".vector", 2, 0, be, 1, 1, 0, 0}, {".mmregs", 2, 0, be, 8, 1, 0, 0}, {".bss", 2, 0, be, 8, 1, 0, 0}, \
        {".data", 2, 0, be, 8, 1, 0, 0}, {".text", 2, 0, be, 1, 1, 0, 0}
constexpr PredefinedSection kSectionsZ89C25[] = {Z89C25_TABLE(11)};
constexpr PredefinedSection kSectionsZ89C50[] = {Z89C25_TABLE(12)};
constexpr PredefinedSection kSectionsZcep[] = {
    PAD_ENTRY,
    {".vector", 4, 0, 13, 4, 1, 0, 0},
    {".bss", 4, 0, 13, 2, 1, 0, 0},
    {".data", 4, 0, 13, 2, 1, 0, 0},
    {".text", 4, 0, 13, 4, 1, 0, 0},
};

static_assert(std::size(kSectionsZ8) == 16);
static_assert(std::size(kSectionsZ8Plus) == 17);
static_assert(std::size(kSectionsZ8Z89C00) == 16);
static_assert(std::size(kSectionsZ180) == 10);
static_assert(std::size(kSectionsZ89462) == 6);
static_assert(std::size(kSectionsZ89C00) == 11);
static_assert(std::size(kSectionsZ89C25) == 7);
static_assert(std::size(kSectionsZcep) == 6);

template <size_t N>
constexpr TargetKindInfo info(uint16_t magic, bool low, SpaceTable s, const PredefinedSection (&rows)[N],
                              int count = int(N)) {
    return TargetKindInfo{magic, low, s, rows, count};
}

const TargetKindInfo kKinds[kTargetKindCount] = {
    info(0x8000, false, spaces(kSpacesZ8), kSectionsZ8),
    info(0x8E00, false, spaces(kSpacesZ8Plus), kSectionsZ8Plus),
    info(0x8001, false, spaces(kSpacesZ8), kSectionsZ8),
    info(0x808C, false, spaces(kSpacesZ8Z89C00), kSectionsZ8Z89C00),
    info(0x8180, true, spaces(kSpacesZ180), kSectionsZ180),
    info(0x8188, true, spaces(kSpacesZ180), kSectionsZ180),
    info(0x8180, true, spaces(kSpacesEz80), kSectionsEz80),
    info(0x8380, true, spaces(kSpacesZ380), kSectionsZ380),
    info(0x8380, true, spaces(kSpacesZ382), kSectionsZ382, 7),
    info(0x8462, false, spaces(kSpacesZ89462), kSectionsZ89462),
    info(0x8C00, false, spaces(kSpacesZ89C00), kSectionsZ89C00),
    info(0x8C00, false, spaces(kSpacesMosquito), kSectionsMosquito),
    info(0x8C25, true, spaces(kSpacesZ89C25), kSectionsZ89C25),
    info(0x8C50, true, spaces(kSpacesZ89C50), kSectionsZ89C50),
    info(0x8CE0, false, spaces(kSpacesZcep), kSectionsZcep),
};

constexpr DeviceCategory kCategories[] = {
    {"eZ80", KIND_EZ80, BACKEND_EZ80, "eZ80"},
    {"MOSquito", KIND_MOSQUITO, BACKEND_MOSQUITO, "MOSquito"},
    {"Z02000", KIND_Z89C25, BACKEND_Z89C25, "Z89C25"},
    {"Z03400", KIND_Z89C50, BACKEND_Z89C50, "Z89C50"},
    {"Z180", KIND_Z180, BACKEND_Z180, "Z180"},
    {"Z188", KIND_Z188, BACKEND_Z180, "Z180"},
    {"Z380", KIND_Z380, BACKEND_Z380, "Z380"},
    {"Z382", KIND_Z382, BACKEND_Z382, "Z382"},
    {"Z8", KIND_Z8, BACKEND_Z8, "Z8"},
    {"Z8+", KIND_Z8PLUS, BACKEND_Z8PLUS, "Z8+"},
    {"Z8.DSP", KIND_Z8DSP, BACKEND_Z8, "Z8"},
    {"Z8.RISC", KIND_Z8PLUS, BACKEND_Z8PLUS, "Z8+"},
    {"Z8.Z89C00", KIND_Z8_Z89C00, BACKEND_Z8, "Z89C65"},
    {"Z89462", KIND_Z89462, BACKEND_Z89462, "Z89462"},
    {"Z89C00", KIND_Z89C00, BACKEND_Z89C00, "Z89C00"},
    {"Z89C25", KIND_Z89C25, BACKEND_Z89C25, "Z89C25"},
    {"Z89C50", KIND_Z89C50, BACKEND_Z89C50, "Z89C50"},
    {"Z8DSP", KIND_Z8DSP, BACKEND_Z8, "Z8"},
    {"Z8PLUS", KIND_Z8PLUS, BACKEND_Z8PLUS, "Z8+"},
    {"Z8Z89C00", KIND_Z8_Z89C00, BACKEND_Z8, "Z89C65"},
    {"ZCEP", KIND_ZCEP, BACKEND_ZCEP, "ZCEP"},
};
constexpr DeviceCategory kUnknownCategory = {"", KIND_Z8, BACKEND_Z8, "Z8"};

}  // namespace

const TargetKindInfo& target_kind_info(Assembler& a, TargetKind kind) {
    if (kind < 0 || kind >= kTargetKindCount) asm_internal_error(a, "tarnasmomf", __LINE__);
    return kKinds[kind];
}

SpaceTable target_space_table(Assembler& a, TargetKind kind) { return target_kind_info(a, kind).spaces; }

SpaceTable device_range_space_table(Assembler& a, TargetKind kind) {
    if (kind == KIND_Z8PLUS) return SpaceTable{nullptr, 0};
    return target_space_table(a, kind);
}

const SpaceEntry* space_table_find(const SpaceTable& table, const char* name) {
    for (int i = 0; i < table.count; ++i) {
        if (equal_nocase(table.rows[i].name, name)) return &table.rows[i];
    }
    return nullptr;
}

const DeviceCategory* device_category_find(const char* name) {
    for (const DeviceCategory& c : kCategories) {
        if (equal_nocase(c.name, name)) return &c;
    }
    return &kUnknownCategory;
}

void targets_reset(Assembler& a) {
    static const char* const kExcludedZ8[] = {"btj", "btjnz", "btjz", "ldx"};
    for (int i = 0; i < 4; ++i)
        a.targets.excluded_z8[i] = ExcludedMnemonic{i < 3 ? &a.targets.excluded_z8[i + 1] : nullptr, kExcludedZ8[i]};
    a.targets.excluded_z8plus[0] = ExcludedMnemonic{nullptr, "wdh"};
    for (int i = 1; i < kTargetCount; ++i) {
        const BuiltinRow& b = kBuiltins[i - 1];
        TargetEntry& t = a.targets.rows[i];
        t.kind = b.kind;
        t.backend = b.backend;
        t.name = b.name;
        t.disabled = b.disabled;
        t.excluded = b.excluded == 1 ? a.targets.excluded_z8 : b.excluded == 2 ? a.targets.excluded_z8plus : nullptr;
        t.rom_limit = b.rom_limit;
    }
    a.targets.device_name[0] = '\0';
    a.targets.rows[0] = a.targets.rows[1];
    a.targets.rows[0].name = a.targets.device_name;
    a.targets.rows[0].excluded = nullptr;
}

}  // namespace tarnasm
