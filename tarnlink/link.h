// tarnlink's records and run-wide values: the inputs, symbols, address
// spaces, sections, fragments and the records that the link commands fill
// in. Everything lives in the arena pools (records are never freed singly)
// and holds interned names, compared by pointer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tarnrt/tcoff.h"

namespace tarnlink {

using tarnrt::TcoffFileHeader;

// Pools: module data for the whole run, scratch of one file being read, and
// the allocation phase.
constexpr int POOL_MODULE = 0;
constexpr int POOL_FILE = 1;
constexpr int POOL_ALLOC = 2;

constexpr const char* kProgramName = "TARNLINK";
constexpr const char* kProductName = "Tarn Linkage Editor";
constexpr const char* kProductVersion = "C2.12";

// ---- option flags (one word) ---------------------------------------------
enum LnkOption : uint32_t {
    LNK_OPT_OUTPUT = 0x0001,         // -o: an output name was given
    LNK_OPT_MAP = 0x0002,            // -m: write the link map
    LNK_OPT_ABSOLUTE = 0x0004,       // -a, -A: write the HEX image
    LNK_OPT_LINKED = 0x0008,         // set at start; -A sets it, -a clears it
    LNK_OPT_SYMBOLS = 0x0010,        // -g: symbol file beside the HEX image
    LNK_OPT_NO_WARNINGS = 0x0020,    // -w
    LNK_OPT_QUIET = 0x0040,          // -q
    LNK_OPT_WARNING_ERROR = 0x0080,  // -W: the first warning also counts as error 1
    LNK_OPT_ENTRY = 0x0100,          // -e, or the first "$Entry" section read
    LNK_OPT_OVERLAP = 0x0200,        // an absolute section collided
    LNK_OPT_NO_RANGE = 0x0400,       // -r
    LNK_OPT_BANK_CALLS = 0x0800,     // -v
};

struct LnkModule;
struct LnkFragment;
struct LnkSection;
struct LnkSpace;

// ---- symbols --------------------------------------------------------------
enum LnkSymbolFlag : uint8_t {
    SYM_DEFINED = 1,
    SYM_REPORTED = 2,         // error 4 or 40 was given for it
    SYM_DEFINE_PENDING = 4,   // a define command's expression not yet evaluated
    SYM_COMMAND_DEFINED = 8,  // referenced-name table: given by a define command
};
enum LnkSymbolKind : uint8_t { SYMKIND_SECTION = 1, SYMKIND_GLOBAL = 2, SYMKIND_NEW = 5 };
enum LnkSymbolClass : uint8_t { SYMCLASS_NONE = 0, SYMCLASS_ABSOLUTE = 1, SYMCLASS_RELOCATABLE = 2, SYMCLASS_SECTION = 3 };
enum LnkValueType : uint8_t { TYPE_NONE = 0, TYPE_INT = 1, TYPE_FLOAT = 4, TYPE_TRUTH = 6 };

// A reference entry of a symbol's cross reference, in the order of the
// modules' first references, at most one per module. A symbol has at most
// one definition (a second is error 3 and changes nothing), made by its own
// `module`, so the cross reference's definition entry is the symbol itself
// and takes no entry of its own.
struct LnkXref {
    LnkXref* next;
    LnkModule* module;  // null for the command file
};

struct LnkSymbol {
    const char* name;          // interned
    union {
        LnkSymbol* nextAll;     // the table's list of all records, newest first
        LnkSymbol* nextStatic;  // a static symbol (in no table): the list of static symbols
    };
    LnkModule* module;         // defining module (null: command-defined)
    LnkFragment* fragment;     // fragment of the defining section (null: absolute)
    LnkXref* xref;             // the references (the definition is `module`'s)
    uint32_t value;            // offset in the section before allocation, address after
    uint8_t flags;             // LnkSymbolFlag
    uint8_t kind;              // LnkSymbolKind
    uint8_t symClass;          // LnkSymbolClass
    uint8_t type;              // LnkValueType
    uint16_t coffType;         // a static symbol's type word
    int16_t coffSection;       // a static symbol's section number
};

// A table keeps each record with its interned name rather than in buckets
// of its own: the object reader has just interned the name, so a look-up
// reads the name's entry again instead of a bucket and a chain in memory
// of their own. The global table (by far the largest and the most read)
// keeps its record in the name's object pointer (interned_object), the
// table of referenced names in the name's tag word (interned_tag).
struct LnkSymbolTable {
    LnkSymbol* all = nullptr;          // newest first
    uint32_t count = 0;                // records in the table
    LnkSymbolTable* parent = nullptr;  // always null in the linker
    bool in_tag = false;               // records in the tag word, else in the object pointer
};

// A symbol kept for the linked object: a global definition, a static
// symbol, a function's ".bf"/".ef" or a debugging entry.
struct LnkDebugSymbol {
    LnkDebugSymbol* next;      // in its list (the module's kept or debug list)
    const char* name;          // interned
    LnkSymbol* symbol;         // the global or static record, when there is one
    LnkDebugSymbol* function;  // owning function, null outside functions
    uint8_t storageClass;
    uint16_t type;
    int16_t section;
    uint32_t value;
    uint32_t aux[4];           // the first auxiliary entry's first four words
    uint16_t auxHalf;          // and the half word at its offset 16
    uint8_t auxCount;
    uint32_t entryIndex;       // index in the module's symbol table
    uint32_t linkedIndex;      // index in the linked object's symbol table
    uint16_t beginLine;        // functions: from ".bf"
    uint16_t endLine;          // functions: from ".ef"
    uint32_t beginValue;
    uint32_t endValue;
};

// ---- pieces and call pairs --------------------------------------------------
enum LnkPieceFlag : uint8_t {
    PIECE_RELATIVE = 1,  // the start is relative to the section's base, or absolute
    PIECE_LINKER = 2,    // made by the linker
};
struct LnkPiece {
    uint32_t start;
    uint32_t length;     // units
    uint8_t flags;
};

struct LnkXrefPair {
    LnkXrefPair* next;   // newest first
    const char* caller;  // interned frame names
    const char* callee;
};

// ---- libraries -------------------------------------------------------------
struct LnkMember {
    LnkMember* next;
    LnkModule* library;
    const char* name;          // interned
    uint32_t size;             // bytes
    uint32_t offset;           // file offset of the member's data
    const char** defined;      // external names it defines (interned)
    uint32_t definedCount;
    uint32_t definedLength;    // their total length
    bool loaded;
};

// ---- inputs ----------------------------------------------------------------
enum LnkModuleState : uint8_t {
    MODULE_UNKNOWN = 0,
    MODULE_COMMAND = 1,
    MODULE_LIBRARY = 2,
    MODULE_OBJECT = 3,
    MODULE_MEMBER = 4,
};

// A display name: the path when shorter than 31 characters, else "..." and
// its last 28 characters.
constexpr int kDisplayNameBuffer = 32;

struct LnkModule {
    LnkModule* next;
    const char* name;                 // ".file" name, else the file's name (interned)
    LnkFragment* fragments;           // in section-header order
    LnkFragment* lastFragment;
    char displayName[kDisplayNameBuffer];
    const char* path;                 // interned; a member: "library(member)"
    uint8_t state;                    // LnkModuleState
    uint32_t symbolBase;              // first symbol index in the linked object
    uint32_t symbolCount;             // its symbols in the linked object
    uint32_t line;                    // a command file's current line
    uint32_t stringTableLength;       // bytes after the length word
    const uint8_t* stringTable;       // null when none
    uint32_t entryCount;              // symbol entries (auxiliary ones included)
    uint32_t* linkedIndex;            // per entry: index in the linked object, or kNoIndex
    const char** entryNames;          // per entry: its interned name once read (null before)
    LnkDebugSymbol* kept;             // global and static symbols, in table order
    LnkDebugSymbol* keptLast;
    LnkDebugSymbol* debug;            // debugging records outside functions
    LnkDebugSymbol* debugLast;
    LnkMember* members;               // a library: its directory
    LnkMember* member;                // an extracted member: its entry
    LnkXrefPair* xrefPairs;
    TcoffFileHeader header;
    // A library's bytes as pass 1 read them, kept for the run; a library
    // member's are a view into them; an object file's while the objects kept
    // so far are small (kKeptObjectBytes), else null: such an object is read
    // where its bytes are needed (lnk_module_bytes).
    const uint8_t* fileBytes;
    uint64_t fileSize;
};
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

// ---- spaces, sections, fragments -----------------------------------------------
// A free block of a space, or one range of a section (its start moves on as
// range placement fills it).
struct LnkBlock {
    LnkBlock* next;
    uint32_t start;
    uint64_t length;  // units (a range may cover all 2^32 addresses)
};

enum LnkFragmentKind : uint8_t { FRAG_ORDINARY = 1, FRAG_SPECIAL = 7 };

struct LnkFragment {
    LnkSymbol* symbol;          // the section's name record
    LnkModule* module;          // null for a fragment the linker made
    LnkSection* section;
    LnkFragment* nextInModule;
    LnkFragment* nextInSection;
    LnkPiece* pieces;
    uint32_t pieceCount;
    uint32_t size;              // units
    uint32_t address;           // header address; after placement the fragment's
    uint32_t flags;             // header flags
    uint32_t rawDataPointer;
    uint32_t relocPointer;
    uint32_t relocCount;
    uint32_t linenoPointer;
    uint32_t linenoCount;
    uint32_t alignment;         // units; 0 counts as 1
    uint8_t unitWidth;          // bytes per unit
    uint8_t spaceCode;
    uint8_t kind;               // LnkFragmentKind
    bool aligned;               // packing: an aligned fragment
    uint32_t dataSize;          // bytes
    uint8_t* data;
    uint32_t symbolIndex;       // the section symbol's index in the module
    LnkFragment* nextOverlap;   // its space's overlap list (by address)
};
inline bool fragment_absolute(const LnkFragment* f) { return (f->flags & tarnrt::TCOFF_S_ABSOLUTE) != 0; }

enum LnkSectionFlag : uint32_t {
    SECT_LOCATED = 0x01,   // located or absolute
    SECT_MIXED = 0x02,     // absolute and relocatable fragments
    SECT_ORDERED = 0x04,
    SECT_COPIED = 0x08,
    SECT_COPY = 0x10,
    SECT_BANKED = 0x20,
    SECT_ALIGNED = 0x40,   // has aligned fragments
    SECT_BOUNDS = 0x80,    // lower and upper bound given (range, bank, locate)
    SECT_NOLOAD = 0x100,
    SECT_PACKED = 0x200,   // the fragments are in placement order
};

// One section per name per space. It stands in its space's name-sorted list
// and in its placement list; both name the same fragments.
struct LnkSection {
    const char* name;              // interned
    LnkSection* nextByName;
    LnkSection* nextPlaced;
    LnkSpace* space;
    LnkSection* copy;              // a copied section: its first copy; a copy: its source
    LnkSection* overlayTarget;
    LnkFragment* fragments;
    LnkFragment* lastFragment;     // the fragment list is in placement order after packing
    LnkBlock* ranges;
    uint32_t lower;
    uint32_t upper;
    uint32_t base;
    uint32_t length;               // units
    uint32_t copyCount;
    uint32_t rawDataOffset;        // linked object
    uint32_t dataSize;
    uint32_t linenoOffset;
    uint32_t linenoCount;
    uint32_t alignment;            // largest fragment alignment
    uint32_t flags;                // LnkSectionFlag
    uint32_t padFirst;             // its first pair in the "$Pad" table, and their count
    uint32_t padCount;
    uint16_t number;               // linked object: section number, 0 for none
};

// A copy or bank command: a copy of `section` in the space that holds this
// request.
struct LnkCopyRequest {
    LnkCopyRequest* next;
    LnkSection* section;
    uint32_t address;
    bool located;       // at the address
    bool bankAligned;   // a bank copy: aligned to the bank size
};

struct LnkSpace {
    const char* name;            // interned
    LnkSpace* next;
    LnkSection* sections;        // sorted by name (byte order)
    LnkSection* placed;          // placement list
    LnkFragment* overlaps;       // absolute fragments that collided, by address
    LnkBlock* freeBlocks;
    LnkCopyRequest* copies;      // in command order
    uint32_t low;                // bounds of its memory
    uint32_t high;
    uint32_t usedLow;            // after placement
    uint32_t usedHigh;
    uint32_t span;
    uint8_t code;                // space code; 128 for the pseudo space and groups
    bool isGroup;                // a group's container
    bool memoryGiven;            // a group's container whose memory a locate or range command gave
};

struct LnkBankArea {
    LnkBankArea* next;
    const char* spaceName;       // interned processor space name
    uint32_t start;
    uint32_t end;
    const char* name;
};

struct LnkGroup {
    const char* name;
    LnkGroup* next;
    const char** members;        // interned, in order
    uint32_t memberCount;
    LnkSpace* space;             // set by the group check
    LnkSpace* container;         // made at the start of allocation
};

// An assign command (pass 2).
struct LnkAssign {
    LnkAssign* next;
    const char* section;         // interned, compared without regard to case
    const char* space;           // processor space name
    uint8_t code;
    bool used;
};

// A define command, in command order (evaluated after placement).
struct LnkDefine {
    LnkDefine* next;
    LnkSymbol* symbol;
    const char* expression;  // the text after "=", interned, until it is evaluated
};

// ---- run-wide values -------------------------------------------------------------
struct LnkState {
    uint32_t options = 0;            // LnkOption
    const char* outputName = "a";
    const char* mapName = nullptr;
    const char* entryText = nullptr; // -e
    uint16_t magic = 0;              // 0 until an object sets it
    bool lowByteFirst = false;
    uint32_t bankVector = 0;
    uint32_t bankSize = 0;
    uint32_t errors = 0;
    uint32_t warnings = 0;
    uint32_t timeStamp = 0;
    LnkModule* modules = nullptr;    // input order
    LnkModule* lastModule = nullptr;
    uint64_t keptObjectBytes = 0;    // the object files' bytes kept from pass 1 on
    LnkModule* entryModule = nullptr;
    uint32_t symbolTotal = 0;        // symbols of the modules in the linked object
    uint32_t entryPoint = 0;         // after relocation
    bool commandLineInputs = false;
};

}  // namespace tarnlink
