// The token stream: the scanner runs in pass 1 and records every token that a
// parser asks for in the token file; pass 2 answers the same requests from
// that file. Each statement must therefore request the same tokens in both
// passes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tarnasm {

struct Assembler;
struct AsmSymbol;

enum TokenCode : int16_t {
    TOK_END = -1,
    TOK_INVALID = 0,  // class of bytes the scanner refuses
    TOK_ERROR = 256,
    TOK_RESCAN = 257,
    TOK_MNEMONIC = 258,
    TOK_DIRECTIVE = 259,
    TOK_MACRO = 260,
    TOK_REGISTER = 261,
    TOK_CONDITION = 262,
    TOK_LABEL_PUBLIC = 263,  // name:: (-P)
    TOK_IDENT_PUBLIC = 264,  // name## (-P)
    TOK_LABEL = 265,
    TOK_IDENT = 266,
    TOK_LOCAL_LABEL = 267,
    TOK_LOCAL_IDENT = 268,
    TOK_TEMP_LABEL = 269,  // $$
    TOK_TEMP_REF = 270,    // $F, $B
    TOK_SYMBOL = 271,
    TOK_STRING = 272,
    TOK_INTEGER = 273,
    TOK_FLOAT = 274,
    TOK_COMMENT_OPEN = 275,
    TOK_BLANK = 276,
    TOK_IDSTART = 277,
    TOK_DIGIT = 278,
    TOK_DOT = 279,
    TOK_EOL = 280,
    TOK_DQUOTE = 281,
    TOK_SQUOTE = 282,
    TOK_LPAREN = 283,
    TOK_RPAREN = 284,
    TOK_LBRACKET = 285,
    TOK_RBRACKET = 286,
    TOK_LBRACE = 287,
    TOK_RBRACE = 288,
    TOK_BANG = 289,
    TOK_LT = 290,
    TOK_LE = 291,
    TOK_SHL = 292,
    TOK_GT = 293,
    TOK_GE = 294,
    TOK_SHR = 295,
    TOK_EQEQ = 296,
    TOK_EQ = 297,
    TOK_NE = 298,
    TOK_COLON = 299,
    TOK_HASH = 300,
    TOK_AT = 301,
    TOK_ATAT = 302,
    TOK_DOLLAR = 303,
    TOK_PERCENT = 304,
    TOK_AMP = 305,
    TOK_ANDAND = 306,
    TOK_STAR = 307,
    TOK_POWER = 308,
    TOK_SLASH = 309,
    TOK_PLUS = 310,
    TOK_MINUS = 311,
    TOK_CARET = 312,
    TOK_XORXOR = 313,
    TOK_BAR = 314,
    TOK_OROR = 315,
    TOK_TILDE = 316,
    TOK_HIGH = 317,
    TOK_HIGH16 = 318,
    TOK_LOW = 319,
    TOK_LOW16 = 320,
    TOK_ISDEFED = 321,
    TOK_SYMCMP = 322,
    TOK_SYMLEN = 323,
    TOK_SYMSUB = 324,
    TOK_BACKSLASH = 325,
    TOK_COMMA = 326,
    TOK_SEMICOLON = 327,
    TOK_KEYWORD_FIRST = 328,
    TOK_KEYWORD_LAST = 331,
    // Internal: a run of constant items of a data directive, recorded as one
    // (value: their count; the values in TokenStreamState::items).
    TOK_CONSTANT_ITEMS = 332,
};

// The current token. `value` is a number (or, for the error token, the error
// number, -1 once reported; for a float its low half); `ptr` is the interned
// text, table row or symbol of the codes that carry one; `modifier` holds a
// mnemonic's suffix bits or a float's high half.
struct AsmToken {
    int16_t code = TOK_EOL;
    uint32_t value = 0;
    uint32_t modifier = 0;
    const void* ptr = nullptr;

    const char* text() const { return static_cast<const char*>(ptr); }
    AsmSymbol* symbol() const { return const_cast<AsmSymbol*>(static_cast<const AsmSymbol*>(ptr)); }
    int32_t number() const { return static_cast<int32_t>(value); }
    double real() const {
        uint64_t bits = (uint64_t(modifier) << 32) | value;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    void set_real(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof d);
        value = uint32_t(bits);
        modifier = uint32_t(bits >> 32);
    }
};

// True for the codes whose token carries a pointer.
inline bool token_has_pointer(int code) { return code >= TOK_MNEMONIC && code <= TOK_STRING; }
// The name space of an identifier code (264, 266, 268, 270).
uint32_t identifier_name_space(int code);

// Statement-level scanner flags, all cleared at each statement.
struct ScanFlags {
    bool pushed = false;           // the push-back slot is full
    bool no_escapes = false;       // strings take backslashes literally
    bool no_forward = false;       // forward references are errors (expressions)
    bool no_substitution = false;  // no macro-parameter substitution
    bool no_lookup = false;        // identifiers come back as 266 or 268
    bool member_access = false;    // a structure member access is being read
    bool after_symbol = false;     // a symbol was just read ('.' is then 279)
};

// The token stream of a run: the push-back slot and the token file.
struct TokenStreamState {
    AsmToken pushed;
    // The spill file: null until the records first outgrow memory (a run
    // that never spills makes none), or the caller's own.
    std::FILE* file = nullptr;
    bool attached = false;  // the records are being kept (between attach and detach)
    // Pass 1 puts the records in blocks of memory (the first of 64 KB, the
    // others of 256 KB, each a mapping of its own; a record never spans
    // two), up to `memory_limit` bytes in all; beyond that the blocks go to
    // the file, and from then on the one block left each time it is full.
    // Pass 2 takes the records from the blocks in turn, giving each back as
    // soon as it is read, or, when some went to the file, reads the file
    // into the one block a block at a time.
    struct FreeBytes {
        size_t size = 0;
        void operator()(unsigned char* bytes) const;
    };
    struct Block {
        std::unique_ptr<unsigned char[], FreeBytes> bytes;  // not cleared: written before read
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Block> blocks;
    // 48 MiB keeps the records of about three million dense lines (some
    // 16 bytes a line) in memory; a larger source spills the rest, which
    // costs it a write and a read.
    size_t memory_limit = size_t(48) << 20;
    size_t held = 0;       // bytes of the records in memory (while none is in the file)
    bool in_file = false;  // some records were written to the file
    size_t current = 0;    // pass 2: the block being read
    size_t at = 0;         // pass 2: bytes taken of that block
    // Pass 2: where the next record of that block starts and the first
    // place from which a short record might not lie whole before its end,
    // as the last full read left them (both null before the first read and
    // after a rewind), so that the short records far from its end are read
    // without the block list; `at` is brought up to date at each full read.
    const unsigned char* read_at = nullptr;
    const unsigned char* read_limit = nullptr;
    // Pass 1: the block the last full write went to (null before the first
    // and after a rewind), where its next record goes, and the first place
    // from which the longest record might not fit; the block's `used` is
    // brought up to date at each full write and at the rewind.
    Block* writing = nullptr;
    unsigned char* write_at = nullptr;
    unsigned char* write_limit = nullptr;
    // The pointer of the last record of each code that carries one: a
    // record holds its pointer as the distance from it. Pass 1 fills them
    // as it writes, pass 2 again from the start as it reads.
    const void* last_pointer[TOK_STRING - TOK_MNEMONIC + 1] = {};
    // The values of the current TOK_CONSTANT_ITEMS token: a statement line
    // holds at most one item for every two characters.
    static constexpr int kItemsMax = 332;
    uint32_t items[kItemsMax];
    // The same values as bytes, where all of them are below 0x80 (each its
    // own byte in the record, which this points at); else null. Valid until
    // the next record is read or written.
    const uint8_t* item_bytes = nullptr;
};

// Scanner position states and one-token modes.
enum ScanMode : int {
    SCAN_LINE_START = 0,
    SCAN_INSTRUCTION = 1,
    SCAN_OPERANDS = 2,
    SCAN_MACRO_ARGUMENT = 3,
    SCAN_RAW_STRING = 4,
    SCAN_COMMENT = 5,
};

void next_token(Assembler& a);
// The next token with condition codes tried before registers ("C" is the
// carry condition, not the register), as the first operand of a jump reads.
void next_token_conditions_first(Assembler& a);
// The next token with symbol lookup off: identifiers come back as names.
void next_token_no_lookup(Assembler& a);
// The next token as a plain name: no symbol lookup, no parameter substitution.
void next_token_plain_name(Assembler& a);
// Reads what is left of the statement without a word about it, so that the
// next statement starts at the same token in both passes even when an error
// of one pass left a statement early.
void skip_statement_tokens(Assembler& a);
void push_back_token(Assembler& a, int code);
void next_token_in_mode(Assembler& a, int mode);
// The next token where a data directive's items begin: in pass 1, when the
// items at the cursor start with constants of at most `largest` (numbers and
// character constants alone), those are scanned and recorded as one token
// TOK_CONSTANT_ITEMS; pass 2 reads it back. Otherwise next_token.
void next_token_constant_items(Assembler& a, uint32_t largest);
// Pass 1: the class code of the character at the cursor; pass 2: 256.
int peek_char_class(Assembler& a);
// After a '%' token in an expression: the radix number that follows, as a
// token (273, or the error token), or 304 when none follows. Recorded in
// pass 1, replayed in pass 2.
AsmToken peek_char(Assembler& a);

// The substitution stack of the scanner (16 levels): 0 or error 130.
int scanner_push(Assembler& a, const char* text);
int scanner_pop(Assembler& a);

// The token file: written in pass 1 (when the records outgrow memory), read
// in pass 2. The file lives only as long as the run that writes it, so a
// record carries a token's pointer itself (as its distance from the pointer
// of the record before of the same code). Attached to a file of the
// caller's; null detaches the records and drops them.
void token_file_attach(Assembler& a, std::FILE* file);
// Attached with no file yet: the run's temporary file is made at the first
// spill (into a.temps.token_file), which a small source never reaches.
void token_file_attach_spilling(Assembler& a);
void write_token_record(Assembler& a, const AsmToken& token);
bool read_token_record(Assembler& a, AsmToken& token);
// Between the passes: writes out what pass 1 left in the block and goes
// back to the first record; false when the file could not be written.
bool token_file_rewind(Assembler& a);
// Where the last record written (pass 1) or read (pass 2) ends: a record
// ends at the same place in both passes, so that a statement's work of
// pass 1 can be found again in pass 2. 0 when not known (no records kept,
// or some in the file).
uint64_t token_record_place(const Assembler& a);

// Table rows {name, code}: built-in function names and processor keywords.
// The code of a name, or 256.
int keyword_code_find(Assembler& a, const char* name);

}  // namespace tarnasm
