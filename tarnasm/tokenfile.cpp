// The token stream: the current token, the push-back slot, and the token file
// that carries pass 1's tokens into pass 2.
#include <vector>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnasm/tokens.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

AsmToken g_token;
ScanFlags g_scan;

namespace {

AsmToken g_pushed;
std::FILE* g_tokenFile = nullptr;
// Pointer values of pass 1's tokens; a record holds the index into this
// table, so the file works the same whatever the size of a pointer.
std::vector<const void*> g_objects;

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

void reportErrorToken(AsmToken& t) {
    if (t.code == TOK_ERROR && !g_state.macro_capture) {
        asm_report_error(t.number());
        t.value = uint32_t(-1);
    }
}

// Scans (pass 1) or replays (pass 2) one token into g_token.
void produce() {
    if (g_pass == 2) {
        if (!read_token_record(g_token)) asm_report_fatal(FATAL_READ_INTERMEDIATE);
        return;
    }
    int mode = scanner_mode();
    if (g_end_of_source) {
        g_token = AsmToken{};
        g_token.code = TOK_END;
    } else if (opt(OPT_BLOCK_COMMENT) || mode == SCAN_COMMENT) {
        scan_comment_token();
    } else if (mode == SCAN_MACRO_ARGUMENT || mode == SCAN_RAW_STRING) {
        scan_raw_token(mode);
    } else {
        asm_scan_token();
    }
    // Pass 2 reads a mnemonic's modifier back as a sign-extended 16-bit
    // word; pass 1 must see the same value.
    if (g_token.code == TOK_MNEMONIC) g_token.modifier = uint32_t(int32_t(int16_t(g_token.modifier)));
    write_token_record(g_token);
}

}  // namespace

int token_record_size(int code) {
    if (code == TOK_MNEMONIC) return 8;
    if (code == TOK_FLOAT) return 10;
    return 6;
}

void token_file_attach(std::FILE* file) { g_tokenFile = file; }

void token_file_reset() {
    g_tokenFile = nullptr;
    g_objects.clear();
    g_pushed = AsmToken{};
    g_token = AsmToken{};
    g_scan = ScanFlags{};
}

void write_token_record(const AsmToken& t) {
    unsigned char rec[10];
    putU16(rec, uint16_t(t.code));
    uint32_t value = t.value;
    if (token_has_pointer(t.code)) {
        value = uint32_t(g_objects.size());
        g_objects.push_back(t.ptr);
    }
    putU32(rec + 2, value);
    int size = token_record_size(t.code);
    if (t.code == TOK_MNEMONIC) putU16(rec + 6, uint16_t(t.modifier));
    if (t.code == TOK_FLOAT) putU32(rec + 6, t.modifier);
    if (!g_tokenFile || std::fwrite(rec, 1, size_t(size), g_tokenFile) != size_t(size)) {
        asm_report_fatal(FATAL_WRITE_INTERMEDIATE);
    }
}

bool read_token_record(AsmToken& t) {
    unsigned char rec[10];
    if (!g_tokenFile || std::fread(rec, 1, 6, g_tokenFile) != 6) return false;
    t = AsmToken{};
    t.code = int16_t(getU16(rec));
    t.value = getU32(rec + 2);
    int extra = token_record_size(t.code) - 6;
    if (extra > 0 && std::fread(rec + 6, 1, size_t(extra), g_tokenFile) != size_t(extra)) return false;
    if (t.code == TOK_MNEMONIC) t.modifier = uint32_t(int32_t(int16_t(getU16(rec + 6))));
    if (t.code == TOK_FLOAT) t.modifier = getU32(rec + 6);
    if (token_has_pointer(t.code)) {
        if (t.value >= g_objects.size()) return false;
        t.ptr = g_objects[t.value];
        t.value = 0;
    }
    return true;
}

void next_token() {
    if (g_scan.pushed) {
        g_token = g_pushed;
        g_scan.pushed = false;
        return;
    }
    produce();
    reportErrorToken(g_token);
}

void next_token_no_lookup() {
    bool saved = g_scan.no_lookup;
    g_scan.no_lookup = true;
    next_token();
    g_scan.no_lookup = saved;
}

void next_token_plain_name() {
    bool lookup = g_scan.no_lookup, substitution = g_scan.no_substitution;
    g_scan.no_lookup = true;
    g_scan.no_substitution = true;
    next_token();
    g_scan.no_lookup = lookup;
    g_scan.no_substitution = substitution;
}

void skip_statement_tokens() {
    bool lookup = g_scan.no_lookup, substitution = g_scan.no_substitution;
    g_scan.no_lookup = true;
    g_scan.no_substitution = true;
    while (g_token.code != TOK_EOL && g_token.code != TOK_END) {
        if (g_scan.pushed) {
            g_token = g_pushed;
            g_scan.pushed = false;
        } else {
            produce();
        }
    }
    g_scan.no_lookup = lookup;
    g_scan.no_substitution = substitution;
}

void push_back_token(int code) {
    g_pushed = g_token;
    g_scan.pushed = true;
    g_token.code = int16_t(code);
}

void next_token_in_mode(int mode) {
    int saved = scanner_mode();
    scanner_set_mode(mode);
    next_token();
    scanner_set_mode(saved);
}

int peek_char_class() { return g_pass == 2 ? 256 : scanner_peek_class(); }

AsmToken peek_char() {
    AsmToken saved = g_token;
    AsmToken result;
    if (g_pass == 2) {
        if (!read_token_record(result)) asm_report_fatal(FATAL_READ_INTERMEDIATE);
    } else {
        scan_percent_number();
        result = g_token;
        write_token_record(result);
    }
    g_token = saved;
    reportErrorToken(result);
    return result;
}

int keyword_code_find(const char* name) {
    static constexpr CodeRow kBuiltins[] = {
        {"$ISDEFED", TOK_ISDEFED}, {"$SYMCMP", TOK_SYMCMP}, {"$SYMLEN", TOK_SYMLEN}, {"$SYMSUB", TOK_SYMSUB},
        {"HIGH", TOK_HIGH},        {"HIGH16", TOK_HIGH16},  {"LOW", TOK_LOW},        {"LOW16", TOK_LOW16},
        {"SHL", TOK_SHL},          {"SHR", TOK_SHR},
    };
    int code = table_search_code(name, kBuiltins, std::size(kBuiltins));
    if (code != 256) return code;
    return processor_keyword_find(name);
}

}  // namespace tarnasm
