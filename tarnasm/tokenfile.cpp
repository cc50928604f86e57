// The token stream: the current token, the push-back slot, and the token file
// that carries pass 1's tokens into pass 2.
#include <cstdio>
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

namespace {

// Pointer values of pass 1's tokens; a record holds the index into this
// table, so the file works the same whatever the size of a pointer.

void putU16(unsigned char* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void putU32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint16_t getU16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t getU32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Reads `n` bytes of a record (see write_token_record).
bool readBytes(std::FILE* f, unsigned char* p, int n) {
    for (int i = 0; i < n; ++i) {
        int c = getc_unlocked(f);
        if (c == EOF) return false;
        p[i] = static_cast<unsigned char>(c);
    }
    return true;
}

void reportErrorToken(Assembler& a, AsmToken& t) {
    if (t.code == TOK_ERROR && !a.state.macro_capture) {
        asm_report_error(a, t.number());
        t.value = uint32_t(-1);
    }
}

// Scans (pass 1) or replays (pass 2) one token into a.token.
void produce(Assembler& a) {
    if (a.pass == 2) {
        if (!read_token_record(a, a.token)) asm_report_fatal(a, FATAL_READ_INTERMEDIATE);
        return;
    }
    int mode = scanner_mode(a);
    if (a.streams.end_of_source) {
        a.token = AsmToken{};
        a.token.code = TOK_END;
    } else if (opt(a, OPT_BLOCK_COMMENT) || mode == SCAN_COMMENT) {
        scan_comment_token(a);
    } else if (mode == SCAN_MACRO_ARGUMENT || mode == SCAN_RAW_STRING) {
        scan_raw_token(a, mode);
    } else {
        asm_scan_token(a);
    }
    // Pass 2 reads a mnemonic's modifier back as a sign-extended 16-bit
    // word; pass 1 must see the same value.
    if (a.token.code == TOK_MNEMONIC) a.token.modifier = uint32_t(int32_t(int16_t(a.token.modifier)));
    write_token_record(a, a.token);
}

}  // namespace

int token_record_size(int code) {
    if (code == TOK_MNEMONIC) return 8;
    if (code == TOK_FLOAT) return 10;
    return 6;
}

void token_file_attach(Assembler& a, std::FILE* file) { a.tokens.file = file; }

void write_token_record(Assembler& a, const AsmToken& t) {
    unsigned char rec[10];
    putU16(rec, uint16_t(t.code));
    uint32_t value = t.value;
    if (token_has_pointer(t.code)) {
        value = uint32_t(a.tokens.objects.size());
        a.tokens.objects.push_back(t.ptr);
    }
    putU32(rec + 2, value);
    int size = token_record_size(t.code);
    if (t.code == TOK_MNEMONIC) putU16(rec + 6, uint16_t(t.modifier));
    if (t.code == TOK_FLOAT) putU32(rec + 6, t.modifier);
    std::FILE* f = a.tokens.file;
    if (!f) asm_report_fatal(a, FATAL_WRITE_INTERMEDIATE);
    // A record is a few bytes: put them one by one into the stream's buffer
    // (no lock is needed, the file is the run's own).
    for (int i = 0; i < size; ++i) {
        if (putc_unlocked(rec[i], f) == EOF) asm_report_fatal(a, FATAL_WRITE_INTERMEDIATE);
    }
}

bool read_token_record(Assembler& a, AsmToken& t) {
    unsigned char rec[10];
    std::FILE* f = a.tokens.file;
    if (!f || !readBytes(f, rec, 6)) return false;
    t = AsmToken{};
    t.code = int16_t(getU16(rec));
    t.value = getU32(rec + 2);
    int extra = token_record_size(t.code) - 6;
    if (extra > 0 && !readBytes(f, rec + 6, extra)) return false;
    if (t.code == TOK_MNEMONIC) t.modifier = uint32_t(int32_t(int16_t(getU16(rec + 6))));
    if (t.code == TOK_FLOAT) t.modifier = getU32(rec + 6);
    if (token_has_pointer(t.code)) {
        if (t.value >= a.tokens.objects.size()) return false;
        t.ptr = a.tokens.objects[t.value];
        t.value = 0;
    }
    return true;
}

void next_token(Assembler& a) {
    if (a.scan.pushed) {
        a.token = a.tokens.pushed;
        a.scan.pushed = false;
        return;
    }
    produce(a);
    reportErrorToken(a, a.token);
}

void next_token_conditions_first(Assembler& a) {
    a.options |= OPT_CONDITIONS_FIRST;
    next_token(a);
    a.options &= ~OPT_CONDITIONS_FIRST;
}

void next_token_no_lookup(Assembler& a) {
    bool saved = a.scan.no_lookup;
    a.scan.no_lookup = true;
    next_token(a);
    a.scan.no_lookup = saved;
}

void next_token_plain_name(Assembler& a) {
    bool lookup = a.scan.no_lookup, substitution = a.scan.no_substitution;
    a.scan.no_lookup = true;
    a.scan.no_substitution = true;
    next_token(a);
    a.scan.no_lookup = lookup;
    a.scan.no_substitution = substitution;
}

void skip_statement_tokens(Assembler& a) {
    bool lookup = a.scan.no_lookup, substitution = a.scan.no_substitution;
    a.scan.no_lookup = true;
    a.scan.no_substitution = true;
    while (a.token.code != TOK_EOL && a.token.code != TOK_END) {
        if (a.scan.pushed) {
            a.token = a.tokens.pushed;
            a.scan.pushed = false;
        } else {
            produce(a);
        }
    }
    a.scan.no_lookup = lookup;
    a.scan.no_substitution = substitution;
}

void push_back_token(Assembler& a, int code) {
    a.tokens.pushed = a.token;
    a.scan.pushed = true;
    a.token.code = int16_t(code);
}

void next_token_in_mode(Assembler& a, int mode) {
    int saved = scanner_mode(a);
    scanner_set_mode(a, mode);
    next_token(a);
    scanner_set_mode(a, saved);
}

int peek_char_class(Assembler& a) { return a.pass == 2 ? 256 : scanner_peek_class(a); }

AsmToken peek_char(Assembler& a) {
    AsmToken saved = a.token;
    AsmToken result;
    if (a.pass == 2) {
        if (!read_token_record(a, result)) asm_report_fatal(a, FATAL_READ_INTERMEDIATE);
    } else {
        scan_percent_number(a);
        result = a.token;
        write_token_record(a, result);
    }
    a.token = saved;
    reportErrorToken(a, result);
    return result;
}

int keyword_code_find(Assembler& a, const char* name) {
    static constexpr CodeRow kBuiltins[] = {
        {"$ISDEFED", TOK_ISDEFED}, {"$SYMCMP", TOK_SYMCMP}, {"$SYMLEN", TOK_SYMLEN}, {"$SYMSUB", TOK_SYMSUB},
        {"HIGH", TOK_HIGH},        {"HIGH16", TOK_HIGH16},  {"LOW", TOK_LOW},        {"LOW16", TOK_LOW16},
        {"SHL", TOK_SHL},          {"SHR", TOK_SHR},
    };
    int code = table_search_code(name, kBuiltins, std::size(kBuiltins));
    if (code != 256) return code;
    return processor_keyword_find(a, name);
}

}  // namespace tarnasm
