// Targets, sections and emission: the target table, the address spaces and
// predefined sections of each target kind, the section list with its
// location counters, and the emission of units in both passes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tarnasm/symbols.h"
#include "tarnrt/search.h"

namespace tarnasm {

struct Assembler;

struct TargetKind;
struct InstructionSet;
struct BackendDesc;
struct DeviceCategory;

// An excluded mnemonic name of a target (a linked list).
struct ExcludedMnemonic {
    ExcludedMnemonic* next;
    const char* name;  // interned
};

// A target of the run's table (built from the back-ends' TargetDesc rows).
struct TargetEntry {
    const TargetKind* kind = nullptr;
    int32_t backend = 0;  // the instruction set it starts with (instruction_set_find)
    const char* name = "";
    const char* const* disabled = nullptr;  // directive names ending with null
    ExcludedMnemonic* excluded = nullptr;
    uint32_t rom_limit = 0;  // 0: keep the default
};

// Address-space codes.
constexpr uint8_t SPACE_NONE = 0;
constexpr uint8_t SPACE_ANY = 64;
constexpr uint8_t SPACE_PSEUDO = 128;

struct SpaceEntry {
    const char* name;  // lower case
    uint16_t unit_width;
    uint16_t code;
    const char* set;  // the instruction set of its sections (InstructionSet::name)
};

// Section kinds.
constexpr uint8_t SECTION_RELOCATABLE = 1;
constexpr uint8_t SECTION_ABSOLUTE = 5;
constexpr uint8_t SECTION_PSEUDO = 7;

struct PredefinedSection {
    const char* name;
    uint16_t unit_width;
    uint32_t start;
    const char* set;  // the instruction set it installs when made current (null: none)
    uint8_t space;
    uint8_t kind;
    uint8_t align_exponent;
};

// The address spaces of a target kind (sorted by name), and the table used
// for RANGE lines of the device description file (none where the kind says so).
struct SpaceTable {
    const SpaceEntry* rows;
    int count;
};
SpaceTable target_space_table(const TargetKind* kind);
SpaceTable device_range_space_table(const TargetKind* kind);
const SpaceEntry* space_table_find(const SpaceTable& table, const char* name);

// Section flags.
constexpr uint32_t SECFLAG_PREDEFINED = 1;
constexpr uint32_t SECFLAG_USED = 2;
constexpr uint32_t SECFLAG_ALIGNED = 4;
constexpr uint32_t SECFLAG_FRAME = 8;

// Piece flags.
constexpr uint32_t PIECE_CLOSED = 1;
constexpr uint32_t PIECE_RESERVED = 2;  // reserved space without data
constexpr uint32_t PIECE_FIXED = 4;     // placed by .org: never moves
constexpr uint32_t PIECE_MOVING = 8;    // moves in the current relaxation step
// Holds a fill's record: the run keeps its place among the runs opened
// even while it is empty (the fill grows in it).
constexpr uint32_t PIECE_HOLDS_FILL = 16;

// One run of a section: data emitted from `start` on, or reserved space.
struct SectionPiece {
    SectionPiece* next;
    uint32_t start;
    uint32_t length;     // in units
    uint32_t alignment;  // in units, 0 = none
    int32_t shift;       // relaxation scratch
    // Relaxation scratch of a section moved lazily (see LazySection): the
    // segments of its start and of its end (after the fills it holds).
    uint32_t segment, segment_end;
    uint32_t flags;
    // Pass 1: the order in which pieces of equal start were listed (the
    // later one after the earlier).
    uint32_t listed;
    // The runs of the section in the order the source opened them: a run
    // that is not fixed by `.org` starts where the one opened before it
    // ended (or at the next multiple of its alignment), so it moves with
    // that one. After `.org` went back, that need not be the piece before it
    // in the list.
    SectionPiece* opened_before;
    SectionPiece* opened_after;
};

// Pass 2: where the data runs of a section lie in its buffer, for finding the
// buffer origin of a location without walking the pieces. Over the data
// pieces in list order: the farthest end among the first i + 1 of them
// (rising, so searched by halving), and the origin that the i-th gives.
struct PieceLookup {
    uint32_t count;
    uint64_t* reach;
    uint32_t* origin;
    uint32_t past_all;  // the origin of a location past every data piece
};

// A field that the linker patches (pass 2 only).
struct AsmRelocation {
    AsmRelocation* next;
    AsmSymbol* symbol;  // none for operation 5
    int32_t addend;     // operation 5: the value carried for the operation 6 that follows
    uint32_t address;   // start + location (relocatable, pseudo), location (absolute)
    uint8_t operation;  // 0 to 11
    uint8_t width_minus_1;
};

// A source line of a section (-g, pass 2).
struct LineNumberEntry {
    LineNumberEntry* next;
    uint32_t address;      // or, with line 0, the function symbol's index
    int32_t line;          // 0: the start of a function
    AsmSymbol* function;   // line 0: the function symbol
    uint32_t file_offset;  // where the object writer put it
};

struct LazySection;

struct AsmSection {
    uint32_t location;
    AsmSection* next;
    AsmSymbol* symbol;
    uint8_t space;
    uint8_t kind;
    uint16_t unit_width;
    AsmSymbol* labels;       // labels defined here, sorted by value
    AsmSymbol* labels_tail;  // the last of them (appending fast path)
    uint32_t highest;
    uint32_t start;
    // Pass 1: the units emitted since the current run opened (all units
    // while the section has no pieces); after layout the units of the data
    // buffer.
    uint32_t size;
    uint32_t buffer_origin;  // the location of the buffer's first unit
    uint32_t relocation_count;
    uint32_t xref_pairs;
    uint32_t line_count;
    uint32_t data_offset;
    uint32_t provisional;
    uint32_t raw_offset, relocation_offset, line_offset;
    LineNumberEntry* lines_head;
    LineNumberEntry* lines_tail;
    AsmRelocation* relocations_head;
    AsmRelocation* relocations_tail;
    SectionPiece* piece;   // the current run (pass 1)
    SectionPiece* pieces;  // sorted by start
    SectionPiece* open_piece;  // pass 1: the one piece not yet closed, if any
    const PieceLookup* lookup;  // pass 2 (after the layout)
    uint32_t flags;
    int32_t backend;
    uint8_t align_exponent;
    bool reserving;      // pass 2: the location was last moved by reserved space
    // Pass 1: branches deferred in this section so far. While there are
    // none, nothing before the location can still move.
    uint32_t deferred_branches;
    uint32_t fills;  // pass 1: the fills recorded in this section (see location_fill)
    // Between the passes: the log of the relaxation when it moves the
    // section lazily, else none.
    LazySection* lazy;
    uint32_t number;     // section number, from 1 (after layout)
    uint8_t* data;       // pass 2 only: size * unit_width bytes
};

void asm_sections_reset(Assembler& a);
void pass_begin(Assembler& a, int pass);
TargetEntry* target_find(Assembler& a, const char* name);
TargetEntry* builtin_target_find(Assembler& a, const char* name);
int target_setup(Assembler& a, TargetEntry* row);
// Tells the back-end of the target's kind that a pass starts, when it asks.
void target_pass_notice(Assembler& a, TargetEntry* row);
AsmSection* section_create(Assembler& a, uint8_t space, uint8_t kind, AsmSymbol* symbol, uint32_t start,
                           uint32_t align_exponent);
// A section name that a directive defines (.define, .frame, a section operand
// seen for the first time), once in each pass. Pass 2 marks the name (error
// 11 and `result` -1 when it is marked already, or when another section has
// that name without regard to case). Pass 1 answers true the first time,
// with the name made an external integer of value 0, for the caller to
// create its section. Otherwise false with `result` 0.
bool section_name_first_definition(Assembler& a, AsmSymbol* symbol, int& result);
// The section-name symbol of the section called `name` (without regard to
// case), or null; marks the section used when asked.
AsmSymbol* asm_section_find(Assembler& a, const char* name, bool mark_used);
void create_predefined_sections(Assembler& a);
// Makes `section` current together with the back-end it was made for.
void section_make_current(Assembler& a, AsmSection* section);
// The first section of the list (newest first before layout, in layout
// order after it).
AsmSection* section_list(Assembler& a);
// The section of the target's last predefined row, where each pass starts
// (also when the layout dropped it unused).
AsmSection* target_start_section(Assembler& a);

// Emission into a.sections.current in units of its width: counted in pass 1, stored
// in pass 2.
void emit_byte(Assembler& a, uint32_t value);
void emit_bytes(Assembler& a, uint32_t count, const uint8_t* bytes);
void emit_word(Assembler& a, uint32_t value);
void emit_words(Assembler& a, uint32_t count, const uint16_t* units);
void emit_long(Assembler& a, uint32_t value);
void location_set(Assembler& a, uint32_t location, uint32_t alignment);
void location_advance(Assembler& a, uint32_t units);
void location_org_absolute(Assembler& a, uint32_t location);
void location_align(Assembler& a, uint32_t units);

// The location of the current statement's first unit.
uint32_t statement_location(Assembler& a);

// The size check of each statement (StatementSizes): before the statement
// (pass 2 takes pass 1's figures) and after it (pass 1 records them, pass 2
// reports a difference and puts the location where pass 1 had it).
void statement_sizes_begin(Assembler& a);
void statement_sizes_end(Assembler& a);

void relocations_clear_pending(Assembler& a);
// A relocation of the field at the current location (pass 2); none in
// pass 1 and in sections without an address space. `addend` is used by
// operation 5 only.
AsmRelocation* relocation_add(Assembler& a, uint8_t operation, int width_in_bits, AsmSymbol* symbol,
                              int32_t addend = 0);
// Moves the pending relocations by `units` (prefix units emitted ahead of
// the fields they patch).
void relocation_shift(Assembler& a, uint32_t units);

// Line numbers (-g, pass 2).
void line_number_function(Assembler& a, AsmSymbol* symbol);
// Records the current statement's source line at `location`.
void line_number_add(Assembler& a, uint32_t location);
void line_number_record(Assembler& a, int32_t line, uint32_t location);

// A "$XRef" call pair: the frame section calls `symbol`.
void xref_pair_add(Assembler& a, AsmSection* frame_section, AsmSymbol* symbol);

// Branches whose size is decided between the passes.
struct AsmExprNode;
struct DeferredBranch {
    DeferredBranch* next;      // the records still open
    DeferredBranch* all_next;  // every record
    AsmExprNode* tree;         // the target
    AsmSection* section;
    uint32_t location;
    int32_t size_change;  // what the long form adds, set by the back-end
    SectionPiece* piece;  // the run the branch was emitted in
    int32_t grown;        // units the relaxation has added so far (branch_grow keeps it)
    const char* file;     // where the branch stands in the source (its stream's name and line)
    int32_t line;
    // The size of the branch's shortest form, set by a back-end whose
    // branches take more than two sizes (the Z380's 2 or 3, growing to 4 or 5
    // and shrinking back): its size is always shortest + grown.
    uint16_t shortest;
    // The relaxation refused it a longer form: that would have run into code
    // placed by `.org`.
    bool refused;
    // Relaxation scratch of a section moved lazily: the location when the
    // current round began, the record's place among the section's records,
    // how many times it was answered (its entries in the section's watch
    // list carry the count, so that older ones are known as past), whether
    // it waits to be answered again in this round, and whether it left the
    // open records in this round.
    uint32_t round_location;
    uint32_t lazy_index;
    uint32_t answers;
    bool queued;
    bool closed;
    // Not a branch but a fill up to the next multiple of `fill` units
    // (`.align` without an operand), `shortest` units long in pass 1: when
    // something before it grows, the fill takes what keeps what follows it
    // on that multiple.
    uint32_t fill;
    // A fill's section's last label when the fill was recorded: at the
    // fill's place, the labels up to it stand before the fill, those after
    // it behind (an empty fill that grows takes the latter along).
    AsmSymbol* labels_before;
};
// Records a branch at the current location (pass 1).
DeferredBranch* branch_defer(Assembler& a, AsmExprNode* tree);
// Fills the current section with the processor's fill unit up to the next
// multiple of `units`. Pass 1 records the fill for the relaxation, so that
// the fill still ends on that multiple when something before it grows;
// pass 2 fills as far as the relaxation left it.
void location_fill(Assembler& a, uint32_t units);
// One round over the open records; true when any size changed.
bool relax_branches(Assembler& a);
// Applies a size change to a branch and everything after it; false, with
// nothing changed, when growth would carry the branch's run (or a run it
// pushes) over code placed by `.org`.
bool branch_grow(Assembler& a, DeferredBranch* branch, int32_t change);
// A label's value as a branch target reads it while the relaxation runs:
// with the growths logged so far where its section is moved lazily (an
// equate over labels alone: worked out from them).
uint32_t relax_label_value(Assembler& a, const AsmSymbol* label);
// Runs rounds until one changes nothing. Branches that can also shrink
// could swing for ever: past a bound of rounds the run ends with a fatal
// error naming a branch that still changes.
void relax_until_stable(Assembler& a);
// After the relaxation: whether a branch was deferred at this location of
// the section and, if so, whether it grew and by how many units. Lets the
// encoders of pass 2 take the size that the layout reserved.
bool branch_outcome(Assembler& a, const AsmSection* section, uint32_t location, bool* grown,
                    int32_t* growth = nullptr);
// Pass 2, for an encoder whose branch form does not reach its target:
// `error`, or, when the relaxation refused this statement's branch a longer
// form because it would have run into code placed by `.org`, -1 with that
// cause reported instead.
int branch_reach_error(Assembler& a, int error);

// The steps between the passes.
void pieces_close(Assembler& a);
void pieces_merge(Assembler& a);
void section_layout(Assembler& a);
// Gives each section with a size its zeroed buffer, and each section with
// pieces its lookup of their places in the buffer.
void section_buffers_allocate(Assembler& a);
// The buffer origin of a location (pass 2, and the outputs after it): the
// buffer holds the data pieces packed one after the other.
uint32_t buffer_origin_of(const AsmSection* s, uint32_t location);

// The target kind installed (the default target's before the first set-up).
const TargetKind& installed_kind(Assembler& a);
// The category of a device description file of that name (the table's
// `unknown_category` for a name no back-end knows).
const DeviceCategory* device_category_find(Assembler& a, const char* name);
// Rebuilds the target table from the back-ends' rows (row 0 a copy of the
// first one with an empty name) and the start addresses of the vector sections.
void targets_reset(Assembler& a);

// An instruction set of the run's table.
struct InstructionSetRef {
    const InstructionSet* set;
    const BackendDesc* backend;
    int32_t backend_index;  // into the back-end table (the back-end's data slot)
};

// The target table of a run: row 0 is the device-file target, the other
// rows are built in. Made once per run: the rows do not move after.
struct TargetState {
    std::vector<TargetEntry> rows;
    char device_name[33] = "";  // the name of row 0, from the device description file
    std::vector<ExcludedMnemonic> excluded;  // the built-in rows' lists
    std::vector<InstructionSetRef> sets;      // instruction set n is sets[n - 1]
    int32_t set = 0;                          // the instruction set installed
    // The start of the kind's rom_limit_section set by a target's ROM limit
    // (0: the table's).
    uint32_t rom_limit_start = 0;
    // The target installed for the run (null before the first set-up), and
    // the row chosen by -p (null: the default target).
    TargetEntry* installed = nullptr;
    TargetEntry* chosen = nullptr;
};

// The listing capture: units emitted into one section since it began.
struct UnitCapture {
    bool running = false;
    AsmSection* section = nullptr;
    uint32_t location = 0;
    uint32_t units = 0;
};

// What each statement emits and reserves, pass 1 against pass 2. Both
// passes read the same tokens, so the n-th statement of pass 2 is the n-th of
// pass 1; where its size differs (beyond the growth the relaxation gave a
// branch) the source made the passes disagree, and the statement gets a phase
// error instead of its data landing where pass 1 laid out other data.
struct StatementSizes {
    // Pass 1: per statement the emitted units times 2, plus 1 when it
    // reserved space, then the reserved units; each number seven bits to a
    // byte, low bits first, the top bit set on every byte but the last.
    std::vector<uint8_t> log;
    size_t at = 0;  // pass 2: the next statement's figures
    // The statement being assembled.
    uint32_t reserved = 0;                 // units reserved
    AsmSection* emitted_in = nullptr;      // the section it last emitted into
    AsmSection* reserved_in = nullptr;     // and last reserved space in
    int32_t growth = 0;                    // pass 2: the relaxation's growth of its branch
    bool branch_refused = false;           // pass 2: the relaxation refused its branch a longer form
    bool known = false;                    // pass 2: pass 1's figures were read
    uint32_t expected_units = 0, expected_reserved = 0;  // pass 2: pass 1's figures
};

// Pass 1: the pieces of one section in list order (by start, then in the
// order they were listed), and those that a new run may take again (closed,
// empty, unaligned, not fixed and holding no fill), so that neither a run's
// opening nor its place in the list walks the pieces.
struct PieceOrder {
    using Key = std::pair<uint32_t, uint32_t>;  // start, listed
    std::map<Key, SectionPiece*> listed;
    std::set<Key> reusable;
    uint32_t next = 0;
};

struct SectionState {
    AsmSection* current = nullptr;  // emission goes here
    AsmSection* list = nullptr;     // newest first until the layout
    AsmSection* pad = nullptr;      // "$Pad"
    AsmSection* start = nullptr;    // where each pass starts (the last predefined row's)
    // Units emitted by the current statement (reset by the statement reader).
    uint32_t statement_units = 0;
    // The current statement ran past the end of the address space (said once).
    bool statement_overflow = false;
    // The name of the section that .text stands for (unit width and back-end
    // of sections that a section operand creates).
    const char* text_name = ".text";
    // The relocations made for the operand fields of the instruction being
    // encoded (cleared before each instruction).
    AsmRelocation* pending_relocations[2] = {nullptr, nullptr};
    UnitCapture capture;
    StatementSizes sizes;
    std::unordered_map<const AsmSection*, PieceOrder> piece_order;  // pass 1
    // The first section of the list of each name (without regard to case),
    // so that a section operand finds its section without walking the list;
    // made again when the list was reordered (valid false).
    std::unordered_map<const char*, AsmSection*, tarnrt::NoCaseHash, tarnrt::NoCaseEqual> by_name;
    bool by_name_valid = false;
    // The data buffers of every section, in one piece of fresh memory that
    // is already clear: pass 2 touches its pages as it fills them, so they
    // are not all taken at once beside the token records it still reads.
    struct FreeData {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<uint8_t[], FreeData> buffers;
};

// Each branch deferred in pass 1, where it stands after the relaxation.
struct BranchOutcome {
    const AsmSection* section;
    uint32_t location;
    int32_t growth;
    bool refused;  // a longer form was refused (see DeferredBranch)
    // After `.org` went back, several branches may stand at one location;
    // pass 2 gives each its own outcome, in the order of the source. The
    // first outcome of such a run counts how many of the run are taken.
    uint32_t taken = 0;
    bool operator<(const BranchOutcome& o) const;
};

// How far the start of an aligned run moves when what ends before it moves
// x units: ceil(x + c, align) + d, ceil(v, a) the least multiple of a not
// below v. With alignments that are powers of two, one run after another
// composes into the same form.
struct AlignedMove {
    int64_t align = 1;
    int64_t c = 0;
    int64_t d = 0;
};

// A section whose labels, branches and runs the relaxation moves lazily:
// its runs lie in the order the source opened them, each past the end of
// the one before it, and an aligned one (to a power of two) starts at the
// first multiple after that end, as what follows a fill does; a run placed
// by `.org` never moves, which is the move of an alignment so wide that
// what grows before the run reaches its next multiple only by running into
// it (and that growth is refused), and no fill stands before it. Its
// aligned and fixed runs and its fills cut it into segments; within one, every
// growth moves everything after the branch by the same amount, and the
// start of each aligned run, or the end of each fill, moves as its
// AlignedMove of where the segment before it ends (a fill takes what that
// leaves; it is no record to answer while the section is moved lazily). So a
// round logs each growth (a branch that shrinks, where only runs placed by
// `.org` cut the section, grows by less than nothing) instead of walking
// the section, works out a place
// from the log when the round reads it (relax_label_value: the growths
// before it in its segment, plus its segment's start from the moves
// composed over the segments before), and moves everything once at the
// round's end.
//
// A growth changes the distance of exactly the branches that stand on one
// side of it with their targets on the other, and of those on the two
// sides of an aligned run that a growth before them moves by another
// amount than what ends before it. Each answer of a record whose target
// reads only labels of its own section lists the record under the records
// between its place and those labels, and under the aligned runs between
// them; a growth takes the records listed over it, and over each aligned
// run it moves unevenly, and answers them again in the same round, in
// sweeps in the order of their places (one that stands after the sweep's
// place in this sweep, the others in the next): the order in which rounds
// over every record would answer them. So a growth that pushes the branch
// before it out of reach, and that one the one before it, settles in one
// round instead of one round per branch.
struct LazySection {
    std::vector<DeferredBranch*> branches;  // every record of the section, by place
    std::vector<uint32_t> places;           // where each stood when the round began (rising)
    std::vector<uint32_t> segments;         // the segment of each
    std::vector<int64_t> grown;             // the growths logged this round (a Fenwick tree by record)
    bool logged = false;                    // a growth was logged this round
    // The aligned runs and fills, the k-th beginning segment k + 1 (a run
    // or a fill, the other none), with its alignment; the first record of
    // each segment (one more, the record count, at the end); where each
    // begins the next segment when the round began, and its gap after what
    // ends before it.
    std::vector<SectionPiece*> aligned;
    std::vector<DeferredBranch*> fills;
    std::vector<int64_t> aligns;
    std::vector<uint32_t> first;
    std::vector<uint32_t> starts;
    std::vector<int64_t> gaps;
    // Which of those runs `.org` placed (rising).
    std::vector<uint32_t> fixed;
    // The moves over the aligned runs with this round's growths: a segment
    // tree (leaves at the bottom, one per run) of their compositions.
    size_t run_leaves = 1;
    std::vector<AlignedMove> moves;
    // The runs whose alignment exceeds 2^e, by e (the next one that can
    // move unevenly a change that is a multiple of 2^e).
    std::vector<std::vector<uint32_t>> wider;
    // The watch lists: segment trees over the records and over the aligned
    // runs (leaves at the bottom), each node listing the records, with their
    // answer counts, whose range covers the node's whole range.
    size_t leaves = 1;
    std::vector<std::vector<std::pair<DeferredBranch*, uint32_t>>> watch;
    std::vector<std::vector<std::pair<DeferredBranch*, uint32_t>>> run_watch;
    // With fills: the segment of each label of the section (a label at an
    // empty fill's place stands on the side where it was defined).
    std::unordered_map<const AsmSymbol*, uint32_t> label_segments;
    // Records to answer again: in the running sweep (after the place being
    // answered) and in the next.
    std::vector<uint32_t> now;  // a heap, least place first
    std::vector<uint32_t> later;
    bool sweeping = false;
    uint32_t sweep_at = 0;
};

// What the evaluation of a record's target in a section moved lazily
// read: the lowest and highest places and segments of the labels of its
// own section, and whether it read anything else whose place may move.
struct RelaxReads {
    const AsmSection* section = nullptr;
    uint32_t low = 0, high = 0;
    uint32_t low_segment = 0, high_segment = 0;
    bool labels = false;
    bool other = false;
    bool active = false;
};

// The relaxation between the passes.
struct RelaxState {
    DeferredBranch* open = nullptr;  // records still to be answered
    DeferredBranch** open_tail = &open;
    DeferredBranch* all = nullptr;  // every record of the pass
    DeferredBranch** all_tail = &all;
    DeferredBranch* last_changed = nullptr;  // the last record whose size a round changed
    std::vector<BranchOutcome> outcomes;  // sorted by section and location
    // Equates that depend on each label (built when the relaxation starts).
    std::unordered_map<const AsmSymbol*, std::vector<AsmSymbol*>> dependents;
    // The sections moved lazily. Equates over labels and constants alone
    // are worked out from their labels when a round reads them (`read_out`);
    // a section with a label that other equates depend on is not moved
    // lazily: those follow each move of their labels at once. A section
    // leaves for the rest of the relaxation when one of its branches shrinks
    // before an aligned run or a fill, or when its branches swing (see
    // lazySweeps).
    std::unordered_map<AsmSection*, LazySection> lazy;
    std::vector<AsmSection*> lazy_order;  // those sections, by their first record
    std::unordered_set<const AsmSymbol*> read_out;
    bool lazy_reading = false;  // branch targets read labels through relax_label_value
    RelaxReads reads;           // the record being answered
    RelaxState() = default;
    RelaxState(const RelaxState&) = delete;
    RelaxState& operator=(const RelaxState&) = delete;
};

}  // namespace tarnasm
