// The processor back-end contract: what the assembler core and a back-end
// may know of each other.
//
// A back-end is its own files of tables and encoders (targets/), built on
// the core's interfaces; the core never names a processor and knows a
// back-end only through its descriptor (BackendDesc) in the BackendTable that
// the program hands to the driver: its select routine, its instruction sets,
// its targets with their kinds (address spaces, predefined sections, unit
// widths, object magic and byte order, HEX files, .vector stubs), the
// directives each target switches off and the mnemonics it leaves out, and
// the categories of the device description file. In a run:
// - every routine receives the run's BackendContext `ctx`: the current token,
//   the pass, the option flags, the descriptor, the decoder (suffix) bits of
//   the instruction, the current section, and `ctx.data()`, the back-end's
//   own state for the run (null at the start of a run: allocate it from pool
//   0, so that a second run in the same process starts clean). That is all of
//   the run a back-end may touch directly; everything else goes through the
//   core's helpers, called with `ctx.core`: tokens (tokens.h), expressions
//   and operand fields with their relocations (expr.h, operands.h),
//   emission, relocation and relaxation records (sections.h), labels
//   (symbols.h), the listing capture (listing.h) and diagnostics (report.h,
//   messages.h). A back-end never includes the core's context.h.
// - the select routine fills the ProcessorDesc (`ctx.processor`) with its
//   tables and routines: at target set-up, at the start of pass 2 and at
//   section switches (SELECT_INSTALL), and takes the SELECT_TARGET and
//   SELECT_PASS_START notices of the processors that ask for them. A field
//   it does not store keeps what the back-end before it stored.
// - encode_fn encodes one machine instruction: it defines the statement's
//   label, reads the operands, emits the same number of units in both passes
//   (size and bytes come from the same code, errors or not) and reports its
//   own errors (messages.h); its helpers follow the core's convention of 0,
//   an error number to report, or -1 when reported. Tokens left after the
//   operands go to report_extra_operands (operands.h), which knows the
//   lines structured assembly rendered.
// - relax_fn answers, between the passes, the size change of a branch that
//   the encoder deferred with branch_defer; suffix_fn takes a mnemonic
//   written with a "." suffix.
// The tables are rows searched by binary search: mnemonics and registers by
// upper-case name, conditions, vectors and spaces without regard to case.
// The encodings are data as far as they can be (targets/z180*.cpp shows the
// shape): the mnemonic rows name their form with an enum whose values are
// the form numbers of the encoding tables, and encode_fn dispatches through a table of one
// encoder per form; the operand bits of the rows are named constants; an
// operand matrix (the Z180's LD) is a table of operand shapes -> bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tarnasm/rowname.h"
#include "tarnasm/sections.h"
#include "tarnasm/symbols.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

struct Assembler;
struct AsmExprValue;
struct DeferredBranch;

// The longest names the rows hold, the closing zero included (see rowname.h).
constexpr size_t kMnemonicNameSize = 12, kRegisterNameSize = 8, kConditionNameSize = 6, kKeywordNameSize = 12,
                 kSuffixNameSize = 8;

struct MnemonicEntry {
    char name[kMnemonicNameSize];  // upper case; rows sorted by it
    uint16_t opcode;
    uint16_t form;
    uint16_t operands;
    uint16_t variant;
    uint32_t flags;  // 0x40: excluded for the target; low six bits: suffix bits
    uint32_t use_count;
};
constexpr uint32_t MNEMONIC_EXCLUDED = 0x40;

struct RegisterEntry {
    char name[kRegisterNameSize];  // upper case
    uint16_t cls;
    uint16_t code;
};

struct ConditionEntry {
    char name[kConditionNameSize];  // lower case
    char inverse[kConditionNameSize];
    uint16_t code;
};

struct VectorEntry {
    const char* name;
    const char* section;  // null: the processor's default vector section
    uint32_t slot;
};

struct KeywordEntry {
    char name[kKeywordNameSize];  // upper case
    uint16_t token;
};

struct SuffixEntry {
    char name[kSuffixNameSize];  // lower case, beginning with '.'
    uint8_t mask;
    uint8_t value;
};

struct OpcodePage {
    int32_t prefix_count;
    uint16_t prefix[4];
    uint32_t counts[256];
};

enum SelectMode : int32_t {
    SELECT_INSTALL = 0,
    SELECT_TARGET = 1,
    SELECT_PASS_START = 2,
};

struct BackendContext;
using SelectRoutine = void (*)(BackendContext& b, SelectMode mode);
using EncodeRoutine = int (*)(BackendContext& b, const StatementLabel& label, MnemonicEntry* entry);
using SuffixRoutine = MnemonicEntry* (*)(BackendContext& b, MnemonicEntry* entry, const char* suffix);
using RelaxRoutine = int32_t (*)(BackendContext& b, DeferredBranch* branch, const AsmExprValue& target,
                                 int32_t* settled);

struct ProcessorDesc {
    int32_t type = 0;  // the `type` of the instruction set in force (InstructionSet)
    const VectorEntry* vectors = nullptr;
    int32_t vector_count = 0;
    const char* vector_section = nullptr;
    const SpaceEntry* spaces = nullptr;
    int32_t space_count = 0;
    const char* const* branch_table = nullptr;  // 7 texts
    SuffixRoutine suffix_fn = nullptr;
    RelaxRoutine relax_fn = nullptr;
    MnemonicEntry* mnemonics = nullptr;
    int32_t mnemonic_count = 0;
    OpcodePage* opcode_pages = nullptr;
    int32_t opcode_page_count = 0;
    const RegisterEntry* registers = nullptr;
    int32_t register_count = 0;
    const ConditionEntry* conditions = nullptr;
    int32_t condition_count = 0;
    const KeywordEntry* keywords = nullptr;
    int32_t keyword_count = 0;
    EncodeRoutine encode_fn = nullptr;
    TargetEntry* target = nullptr;
    uint32_t fill_unit = 0;  // the alignment fill: its low byte, 16 or 32 bits by the section's units
};

// What a back-end may use of a run (see the head of this file); the core
// makes one per run, its references bound to the run's own state.
struct BackendContext {
    Assembler& core;             // to call the core's helpers with
    AsmToken& token;             // the current token
    const int& pass;             // 1 or 2
    const uint32_t& options;     // the option flags (asm.h), -J among them
    ProcessorDesc& processor;    // filled by the select routine
    uint32_t& decoder_flags;     // suffix bits of the instruction being encoded
    AsmSection* const& section;  // the current section (null before the first)
    void** const& data_slot;     // the running back-end's own state for the run
    // The running back-end's own state for the run (null until it stores one).
    void*& data() const { return *data_slot; }
};

inline bool opt(const BackendContext& ctx, uint32_t bits) { return (ctx.options & bits) != 0; }

// What a back-end's descriptor brings besides its select routine: its
// instruction sets, the target kinds with their address spaces, predefined
// sections and output choices, the targets a program can choose, and the
// categories of the device description file. The core reads all of it from
// here and names no processor itself.

// An instruction set of a back-end. Spaces, predefined sections and targets
// name it; a section remembers the set it was made for, and making the
// section current installs it again.
struct InstructionSet {
    const char* name;         // unique among every back-end's sets
    int32_t type;             // handed to the select routine as ProcessorDesc::type
    const char* target_word;  // the operand of .target that selects it (null: none)
    // A section that .define makes without space=: its space and unit width,
    // and the set it is made for (null: this one).
    uint8_t define_space;
    uint16_t define_width;
    const char* define_set;
};

// A stub that .vector places in a vector section of byte or word units.
constexpr uint8_t VECTOR_ADDRESS = 0;   // the 16-bit address alone
constexpr uint8_t VECTOR_JUMP = 1;      // the opcode (one unit), then the address
constexpr uint8_t VECTOR_RELATIVE = 2;  // the opcode byte, then a distance byte
struct VectorStub {
    int32_t start;  // the start of the vector section it applies to; -1: any
    uint8_t form;
    uint16_t opcode;
};

// The Intel HEX files of absolute output (-a): two at most, each named by
// its extension after the source's name, or after the object's when
// `beside_object`; a null extension writes no such file.
struct HexFile {
    const char* extension;
    bool beside_object;
};
// Which file a section goes to by its unit width (1, 2 or 4 bytes): the
// sections of address space `space` (SPACE_ANY: every space) go to
// `file_in_space`, the others to `file_otherwise` (0 the first, 1 the second).
struct HexSplit {
    uint8_t space;
    uint8_t file_in_space;
    uint8_t file_otherwise;
};
struct HexLayout {
    HexFile files[2];
    HexSplit by_width[3];  // unit widths 1, 2, 4
};

// The notices (SelectMode bits) a target kind's back-end asks for.
constexpr uint8_t NOTICE_TARGET = 1u << SELECT_TARGET;
constexpr uint8_t NOTICE_PASS_START = 1u << SELECT_PASS_START;

// A target kind: what every target of it installs. "$Pad" and "$Entry" come
// first without being listed; the pass starts in the last section listed.
struct TargetKind {
    uint16_t magic = 0;  // of the object header
    bool low_byte_first = false;
    const SpaceEntry* spaces = nullptr;  // sorted by name
    int32_t space_count = 0;
    bool device_ranges = false;  // the RANGE lines of a device description file take these spaces
    const PredefinedSection* sections = nullptr;
    int32_t section_count = 0;
    const char* rom_limit_section = nullptr;  // the section whose start a target's ROM limit moves (null: none)
    uint8_t notices = 0;                      // NOTICE_ bits for the kind's own back-end
    bool code_branch_label_first = false;     // structured assembly's code branch: label, then code
    const VectorStub* vector_stubs = nullptr;
    int32_t vector_stub_count = 0;
    HexLayout hex = {};
};

// A target a program chooses with -p or .cpu.
struct TargetDesc {
    const char* name;
    const TargetKind* kind;
    const char* set;                 // the instruction set it starts with
    const char* const* disabled;     // the directives it switches off (names, ending with null)
    const char* const* excluded;     // the mnemonics it leaves out (ending with null; null: none)
    uint32_t rom_limit;              // 0: keep the table's
};

// A category name of the device description file.
struct DeviceCategory {
    const char* name;
    const TargetKind* kind;
    const char* set;
    const char* list_from;  // the built-in target whose disabled directives apply
};

// One back-end: its select routine (null while it is not built: its targets
// are known, choosing one ends the run with an error) and its tables.
struct BackendDesc {
    const char* name;
    SelectRoutine select;
    const InstructionSet* sets;
    int32_t set_count;
    const TargetDesc* targets;
    int32_t target_count;
    const DeviceCategory* categories;
    int32_t category_count;
};

template <class Row, size_t N>
constexpr int32_t row_count(const Row (&)[N]) {
    return int32_t(N);
}

// The back-end table: the program hands it to the driver; the core knows the
// back-ends only through it. The first target of the first back-end is the
// pattern of a device-file target; `default_target` is the target of a run
// without -p; `unknown_category` stands for a device-file category of no
// back-end.
struct BackendTable {
    std::vector<const BackendDesc*> rows;
    const char* default_target;
    const DeviceCategory* unknown_category;
};

// Whether the back-end of an instruction set (see instruction_set_find) is
// built. Selecting one that is not ends the run with an error naming the
// processor, for there is no instruction set to assemble with.
bool backend_built(Assembler& a, int32_t set);
[[noreturn]] void backend_not_built(Assembler& a, const char* processor);
// The number of an instruction set by name (from 1), or 0.
int32_t instruction_set_find(Assembler& a, const char* name);
// The instruction set .target names, or 0.
int32_t instruction_set_by_target_word(Assembler& a, const char* word);
// Tells the back-end of a target kind of a notice it asks for.
void backend_notice(Assembler& a, const TargetKind* kind, SelectMode mode);

// Installs an instruction set (from instruction_set_find) with its back-end.
void select_backend(Assembler& a, int32_t set);
// Whether .mmregs has turned on the memory-mapped register names in this
// pass; a select routine that has such names installs them by it.
bool mmregs_in_force(Assembler& a);

// Table searches over the installed tables.
MnemonicEntry* mnemonic_find(Assembler& a, const char* name);
const RegisterEntry* register_find(Assembler& a, const char* name);
const ConditionEntry* condition_find(Assembler& a, const char* name);

// The same searches for an interned name: what the mnemonic, register and
// condition tables hold for a name is noted with the name (interned_tag) the
// first time it is met, and read from there until a select routine runs
// (the tables change only in those).
struct NameClassTables {
    uint32_t generation = 0;  // of the notes taken from the installed tables; 0: none yet
    // The last generation given out in this run. The notes live with the
    // run's interned names, so the count is the run's own too.
    uint32_t last = 0;
    // The longest name of the installed tables: a longer name is in none of
    // them, which spares most symbol names the searches. Taking it is a pass
    // over every row, which a run with a handful of names would not win
    // back: it is taken once a generation has looked up that many names.
    uint32_t longest = 0;
    bool bounded = false;       // `longest` and `seen` hold for the generation
    uint32_t looked_up = 0;     // names of the generation looked up before that
    // Taken with `longest`: a bit for each length, first and last letter
    // (case folded) of the installed tables' names, as nameShape() mixes
    // them. A name whose bit is clear is in none of them: most symbol names
    // are as short as the rows, and this spares them the searches too.
    uint64_t seen[64] = {};
};
MnemonicEntry* mnemonic_find_interned(Assembler& a, const char* interned);
// The register and the condition of an interned name (either may be null).
struct OperandWordRows {
    const RegisterEntry* reg;
    const ConditionEntry* condition;
};
OperandWordRows operand_word_find_interned(Assembler& a, const char* interned);
const VectorEntry* vector_find(Assembler& a, const char* name);
const SpaceEntry* processor_space_find(Assembler& a, const char* name);
int processor_keyword_find(Assembler& a, const char* name);
const SuffixEntry* table_search(const char* name, const SuffixEntry* table, int count);
void apply_exclude_list(Assembler& a, const ExcludedMnemonic* list);

// Runs a machine-instruction statement through the current back-end.
void assemble_instruction(Assembler& a, const StatementLabel& label, MnemonicEntry* entry);
void decoder_reset(Assembler& a);
void decoder_check(Assembler& a);

}  // namespace tarnasm
