// Symbols in their name spaces and scope levels: labels and equates, scoped
// local names, temporary and generated labels, macros; label definition with
// the phase check between the passes, cross references and the sorted list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnasm {

struct Assembler;
struct AsmSection;
struct AsmExprNode;
struct SectionPiece;
struct RegisterEntry;
struct ConditionEntry;
struct DebugRecord;
struct AsmSymbol;

// Eight bytes of value: a 32-bit integer in the first four, a double, or a
// pointer to a text, register or condition row. `raw` comes first: `{}`
// initialises the first member only, and the values are compared as `raw`
// (an integer's upper four bytes must be zero, whatever the compiler).
union AsmValueBits {
    uint64_t raw;
    int32_t i;
    uint32_t u;
    double d;
    const char* text;
    const RegisterEntry* reg;
    const ConditionEntry* cond;
    const void* ptr;
};
static_assert(sizeof(AsmValueBits) == 8);

// Classes of expression values and symbols.
enum ExprClass : uint8_t {
    CLASS_UNDEFINED = 0,
    CLASS_ABSOLUTE = 1,
    CLASS_RELOCATABLE = 2,
    CLASS_EXTERNAL = 3,
    CLASS_DIFFERENCE = 4,
    CLASS_NEGATED = 5,
    CLASS_ILLEGAL = 6,
};

// Types of expression values and symbols.
enum ExprType : uint8_t {
    TYPE_NONE = 0,
    TYPE_INT = 1,
    TYPE_HIGH = 2,
    TYPE_HIGH16 = 3,
    TYPE_LOW = 4,
    TYPE_LOW16 = 5,
    TYPE_INT6 = 6,
    TYPE_INT_NOT = 7,  // made by '~'
    TYPE_SHORT = 8,
    TYPE_FLOAT = 9,
    TYPE_STRING = 10,
    TYPE_LOGICAL = 11,
    TYPE_REGISTER = 12,
    TYPE_CONDITION = 13,
};

constexpr bool is_integer_type(uint8_t t) { return t == TYPE_INT || t == TYPE_INT6 || t == TYPE_INT_NOT; }
// The integer types as bits of a mask, for testing two types at once (every
// type, TYPE_CONDITION the last, is below 64).
constexpr uint64_t kIntegerTypeBits = uint64_t(1) << TYPE_INT | uint64_t(1) << TYPE_INT6 | uint64_t(1) << TYPE_INT_NOT;
static_assert(TYPE_CONDITION < 64 && [] {
    for (unsigned t = 0; t < 64; ++t)
        if (bool(kIntegerTypeBits >> t & 1) != is_integer_type(uint8_t(t))) return false;
    return true;
}());
// Whether a symbol of this type has a place in the object's symbol table
// (floats, strings, registers and conditions have none).
inline bool object_symbol_type(uint8_t t) {
    return t != TYPE_FLOAT && t != TYPE_STRING && t != TYPE_REGISTER && t != TYPE_CONDITION;
}

// Symbol flags; other bits belong to the directives.
constexpr uint32_t SYM_DEFINED1 = 0x01;
constexpr uint32_t SYM_DEFINED2 = 0x02;
constexpr uint32_t SYM_REFERENCED1 = 0x04;
constexpr uint32_t SYM_REFERENCED2 = 0x08;
constexpr uint32_t SYM_LABEL = 0x10;
constexpr uint32_t SYM_SUBSTITUTION = 0x40;
// The symbol was given its structure type (.tag) in pass 1 / in pass 2.
constexpr uint32_t SYM_TYPED1 = 0x100;
constexpr uint32_t SYM_TYPED2 = 0x200;
// The symbol's value in this pass came from an expression that named a
// symbol not yet defined there (an equate of a later symbol): a value that
// decides the layout may not use it, as pass 1 did not know it.
constexpr uint32_t SYM_FORWARD_VALUE = 0x400;

// Symbol kinds; other values are set by the directives.
constexpr uint8_t SYMKIND_EXTERNAL = 0;
constexpr uint8_t SYMKIND_SECTION = 1;
constexpr uint8_t SYMKIND_PUBLIC = 2;
constexpr uint8_t SYMKIND_NEW = 6;

// Object-file storage classes used by the core.
constexpr uint8_t STORAGE_EXTERNAL = 2;
constexpr uint8_t STORAGE_STATIC = 3;
constexpr uint8_t STORAGE_STRUCT_TAG = 10;

// Name spaces.
enum NameSpace : uint32_t {
    NS_TEMPORARY = 0,
    NS_MACRO = 1,
    NS_LOCAL = 3,
    NS_ORDINARY = 4,
    NS_PUBLIC = 5,  // name:: and name## under -P; the ordinary table
};

struct SymbolLink {
    SymbolLink* next;
    AsmSymbol* symbol;
};

// Cross-reference keys.
constexpr uint8_t XREF_DEFINITION = 0;
constexpr uint8_t XREF_REFERENCE = 1;

struct XrefRecord {
    XrefRecord* next;
    int32_t line;
    uint8_t key;
};
// A symbol's cross references (with -x only, so a symbol holds just a
// pointer to them): the records in order, and the highest line of each key.
struct XrefList {
    XrefRecord* first;
    XrefRecord* last;
    int32_t last_line[2];
};

// A structure's layout (filled by the structure directives).
struct StructMember {
    StructMember* next;
    const char* name;      // interned
    int32_t offset;        // in units
    AsmSymbol* structure;  // the member's own structure type, or null
};
struct StructInfo {
    int32_t start;  // start offset in units
    int32_t size;   // size in units
    StructMember* members;
};

// What few symbols have (cross references, debug records, structures), kept
// apart so that every other symbol's record stays small: a large source
// holds a symbol for every few lines, and fresh memory is slow to come by.
struct AsmSymbolExtras {
    XrefList* xref = nullptr;
    DebugRecord* debug = nullptr;
    StructInfo* structure = nullptr;   // a structure tag's layout
    AsmSymbol* struct_type = nullptr;  // the tag a symbol was declared with
};

// The fields that every use of a symbol reads come first, together.
struct AsmSymbol {
    const char* name = nullptr;  // interned; compared by pointer
    AsmValueBits value{};
    AsmSection* section = nullptr;
    uint32_t flags = 0;
    int32_t level = 0;  // scope level, or a macro-local copy's expansion number
    uint8_t kind = SYMKIND_NEW;
    uint8_t storage = 0;
    uint16_t debug_type = 0;
    uint8_t debug_flag = 0;
    uint8_t cls = CLASS_UNDEFINED;
    uint8_t type = TYPE_NONE;
    AsmExprNode* tree = nullptr;      // an equate's defining expression
    SymbolLink* depends = nullptr;    // an equate's labels (pool 1)
    AsmSymbol* next_label = nullptr;  // next label of the same section, by value
    SectionPiece* piece = nullptr;    // the section run open at the definition
    AsmSymbol* next = nullptr;        // next symbol of the same table (newest first)
    int32_t object_index = 0;         // symbol-table index in the object
    // An equate's count of generated labels ('$' in its expression while
    // pass 1 defined it), which pass 2 takes again.
    uint32_t generated_labels = 0;
    AsmSymbolExtras* extras = nullptr;
};

// A symbol's extras (all empty when it has none) and, made when missing,
// the ones to change.
inline const AsmSymbolExtras& symbol_extras(const AsmSymbol* s) {
    static constexpr AsmSymbolExtras kNone{};
    return s->extras ? *s->extras : kNone;
}
AsmSymbolExtras& symbol_extras_make(AsmSymbol* s);

bool symbol_defined_this_pass(Assembler& a, const AsmSymbol* s);
// Whether a '.' after `s` reads a member in this pass: `s` is a structure
// defined, or a symbol given a structure type, earlier in this pass. (Pass 2
// knows the structures of all of pass 1; a member access that pass 1 could
// not make would read the statement differently.)
bool structure_known_this_pass(Assembler& a, const AsmSymbol* s);

// One table level of local names.
struct AsmScope;

// The label of a statement as handed to back-ends, directives and macros.
struct StatementLabel {
    uint32_t name_space = NS_ORDINARY;
    const char* name = nullptr;  // none when the statement has no label
};

void asm_symtab_init(Assembler& a);
void symtab_pass_begin(Assembler& a);
void scope_enter(Assembler& a);
void scope_leave(Assembler& a);
int scope_level(Assembler& a);
// Pass 2 takes the block tables of pass 1 back from the first one again.
void scope_rewind(Assembler& a);

AsmSymbol* asm_symbol_lookup(Assembler& a, uint32_t name_space, const char* name);
AsmSymbol* asm_symbol_lookup_or_create(Assembler& a, uint32_t name_space, const char* name);
AsmSymbol* asm_symbol_reference(Assembler& a, uint32_t name_space, const char* name);
AsmSymbol* define_label(Assembler& a, uint32_t name_space, const char* name);
AsmSymbol* define_label_typed(Assembler& a, const StatementLabel& label, uint16_t debug_type, int32_t count);
AsmSymbol* new_generated_label(Assembler& a);
// The name "$L%06ld" of generated label `number`, interned.
const char* generated_label_name(long number);
long generated_label_counter(Assembler& a);
// Raises the generated-label counter and returns its new value (labels of
// structured assembly, names of repeat blocks).
long next_generated_label_number(Assembler& a);
void generated_label_reset(Assembler& a);

void list_add_unique(Assembler& a, AsmSymbol* equate, AsmSymbol* label);
// The equates of pass 1 whose dependency lists are not empty (pool 1; an
// equate may appear more than once).
SymbolLink* dependent_equates(Assembler& a);
void xref_add(Assembler& a, AsmSymbol* symbol, uint8_t key);

// A macro-local copy of `name` for expansion `number` in the list `copies`
// (each copy's `next` links the list); made when missing and `create` is set.
AsmSymbol* macro_local_copy(AsmSymbol** copies, const char* name, int32_t number, bool create);

// Inserts a label into its section's label list after every label of equal
// or lower value.
void section_link_label(AsmSection* section, AsmSymbol* label);

// Predefined symbols from -d, turned into symbols at each pass start.
struct PredefinedSymbol {
    const char* name;  // interned
    PredefinedSymbol* next;
    AsmValueBits value;
    uint8_t type;  // TYPE_INT, TYPE_FLOAT or TYPE_STRING
};

// The first symbol of every table's list (newest first).
AsmSymbol* symbol_table_list(Assembler& a, uint32_t name_space);

// The sorted list of name-space-4 symbols (built once per call of build).
struct SymbolList {
    AsmSymbol** items;
    uint32_t count;
};
SymbolList symbol_list_build(Assembler& a);
void symbol_list_sort(Assembler& a, int order);
int symbol_compare(int order, const AsmSymbol* a, const AsmSymbol* b);

struct SymbolTable;

// The symbol tables of a run and what goes with them.
struct SymbolState {
    SymbolTable* temporaries = nullptr;  // name space 0
    SymbolTable* macros = nullptr;       // name space 1
    SymbolTable* ordinary = nullptr;     // name spaces 4 and 5
    AsmScope* scope = nullptr;           // the current scoped table (name space 3)
    int32_t level = 3;                   // the current scope level
    // Tables current at the end of each block of pass 1, taken back in
    // order by pass 2.
    std::vector<AsmScope*> blocks;
    size_t block_index = 0;
    SymbolLink* dependent_equates = nullptr;
    long temporary_counter = 0;
    long generated_counter = 0;
    std::vector<AsmSymbol*> sorted;
    bool sorted_built = false;
    PredefinedSymbol* predefined = nullptr;  // -d, newest first
    // The equate being defined, whose labels are collected (set by the
    // equate directives while a not yet defined equate is defined in pass 1).
    AsmSymbol* equate_being_defined = nullptr;
    // Set while every new label of an ordinary name is made public.
    bool all_labels_public = false;
};

}  // namespace tarnasm
