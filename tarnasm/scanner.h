// The pass-1 scanner: characters of the statement's line (and of substituted
// texts) into tokens. Only the token stream (tokenfile.cpp) and the statement
// reader call these.
#pragma once

#include "tarnasm/tokens.h"

namespace tarnasm {

struct Assembler;

constexpr int kSubstitutionDepth = 16;

// The pass-1 scanner's place in the statement line and in substituted texts.
struct ScannerState {
    const char* line_start = "\n";
    const char* cursor = line_start;
    const char* substitution[kSubstitutionDepth] = {};
    int substitution_depth = 0;
    int mode = SCAN_LINE_START;  // position state or one-token mode
    int comment_delimiter = -1;
};

// Character class of a byte: a token code of the single character, 276 for
// blanks, 277 for identifier starts, 278 for digits, 0 for refused bytes.
int char_class(unsigned char c);

// Scanner state for a new statement line: cursor at its start, position
// state 0, empty substitution stack.
void scanner_start_line(Assembler& a, const char* line);
// The current position state (0, 1, 2) or one-token mode (3, 4, 5).
int scanner_mode(Assembler& a);
void scanner_set_mode(Assembler& a, int mode);

// Scans the next token into a.token: the normal scanner, the comment
// scanner (mode 5 and open block comments) and the raw-text scanner
// (modes 3 and 4).
void asm_scan_token(Assembler& a);
void scan_comment_token(Assembler& a);
void scan_raw_token(Assembler& a, int mode);
// In the operands of a data directive, outside substituted texts and
// without -P: the items at the cursor that are a number or a character
// constant alone, of at most `largest`, separated by commas, the last one
// followed by a comma or the end of the statement; at most `room` of them,
// their values into `values`. The cursor passes over them and the commas
// between them, to the comma or line end after the last one. Their count;
// the current token stays.
int scan_constant_items(Assembler& a, uint32_t largest, uint32_t* values, int room);
// After '%': a radix number when one follows (273 or the error token), or
// 304 when the characters after '%' are no number.
void scan_percent_number(Assembler& a);
int scanner_peek_class(Assembler& a);

// Opens a block comment that ends at `delimiter` (-1: never), as the
// comment directive and the end of the source do.
void scanner_open_block_comment(Assembler& a, int delimiter);
// The delimiter the comment scanner read last.
int scanner_comment_delimiter(Assembler& a);

}  // namespace tarnasm
