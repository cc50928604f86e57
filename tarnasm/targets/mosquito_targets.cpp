// The MOSquito back-end's descriptor: its target, address spaces, predefined
// sections and output choices.
#include "tarnasm/targets/rows.h"
#include "tarnasm/targets/mosquito.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

namespace mosquito {
namespace {

// The rows build on one another: spaces and sections go into kKind, the target and category rows
// point to kKind, and the backend descriptor gathers them, so each must be defined before its
// user.
constexpr InstructionSet kSets[] = {{"MOSquito", 1, nullptr, 1, 2, nullptr}};
constexpr SpaceEntry kSpaces[] = {TARNASM_Z89C00_SPACES("MOSquito")};
constexpr PredefinedSection kSections[] = {TARNASM_Z89C00_SECTIONS("MOSquito")};
// The row in kTargets takes this list without a count, so the closing nullptr marks its end and
// must stay last.
constexpr const char* kDisabled[] = {".asect",  ".bss",   ".data",   ".mmregs", ".sblock",
                                     ".target", ".usect", ".vector", nullptr};

// Objects carry the Z89C00's magic number. The HEX layout leaves its first file slot empty, so
// word sections go to the .ihx file.
constexpr TargetKind kKind = {.magic = tarnrt::TCOFF_MAGIC_Z89C00,
                              .spaces = kSpaces,
                              .space_count = row_count(kSpaces),
                              .device_ranges = true,
                              .sections = kSections,
                              .section_count = row_count(kSections),
                              .rom_limit_section = "$VectorC",
                              .hex = kHexWordsBesideObject};

constexpr TargetDesc kTargets[] = {{"MOSquito", &kKind, "MOSquito", kDisabled, nullptr, 4092}};
constexpr DeviceCategory kCategories[] = {{"MOSquito", &kKind, "MOSquito", "MOSquito"}};

}  // namespace

}  // namespace mosquito

// row_count has to see the arrays themselves, since the pointers stored beside the counts no
// longer carry a length.
const BackendDesc kMosquitoBackend = {"MOSquito",
                                    mosquito_select,
                                    mosquito::kSets,
                                    row_count(mosquito::kSets),
                                    mosquito::kTargets,
                                    row_count(mosquito::kTargets),
                                    mosquito::kCategories,
                                    row_count(mosquito::kCategories)};

}  // namespace tarnasm
