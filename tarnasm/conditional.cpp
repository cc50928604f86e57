// Conditional assembly: each test opens a frame that tells whether its
// current branch is assembled. Statements of a false branch are skipped by
// the statement loop, which counts the tests nested in skipped text in the
// lexical depth so that their ends are told apart from the frame's own.
#include "tarnasm/asm.h"
#include "tarnasm/directives_internal.h"
#include "tarnasm/macro.h"
#include "tarnasm/operands.h"
#include "tarnasm/report.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"
#include "tarnrt/search.h"

namespace tarnasm {

using namespace tarnrt;

struct ConditionalFrame {
    ConditionalFrame* outer;
    uint8_t test;   // 0 .if, 1 .ifdef/.ifndef, 2 ifb/.ifnb/.ifma, 3 string comparisons
    uint8_t flags;
};

namespace {

constexpr uint8_t FRAME_ASSEMBLING = 1;
constexpr uint8_t FRAME_TAKEN = 2;
constexpr uint8_t FRAME_ELSE = 4;


ConditionalFrame* g_frames = nullptr;

void publish() {
    g_state.cond_open = g_frames != nullptr;
    g_state.cond_assembling = !g_frames || (g_frames->flags & FRAME_ASSEMBLING);
}

void pushFrame(uint8_t test, bool result) {
    auto* f = pool_new<ConditionalFrame>(POOL_CONSTRUCT);
    f->outer = g_frames;
    f->test = test;
    f->flags = result ? (FRAME_ASSEMBLING | FRAME_TAKEN) : 0;
    g_frames = f;
    ++g_state.cond_depth;
    ++g_state.cond_lexical_depth;
    publish();
}

// .ifdef/.ifndef: whether the named symbol is defined in this pass.
int definedTest(bool& result) {
    next_token_plain_name();
    int code = g_token.code;
    AsmSymbol* s = nullptr;
    if (code == TOK_IDENT || code == TOK_IDENT_PUBLIC) {
        s = asm_symbol_lookup(NS_ORDINARY, g_token.text());
    } else if (code == TOK_LOCAL_IDENT) {
        if (g_state.macro_expanding) s = macro_local_symbol(g_token.text(), false);
        if (!s) s = asm_symbol_lookup(NS_LOCAL, g_token.text());
    } else if (code == TOK_SYMBOL) {
        s = g_token.symbol();
    } else {
        return ERR_EXPECTED_LABEL;
    }
    next_token();
    result = s && symbol_defined_this_pass(s);
    return 0;
}

// ifb/.ifnb: whether a parameter of the innermost expansion is blank.
int blankTest(bool& result) {
    if (!g_state.macro_expanding) return ERR_OPEN_CODE;
    next_token_plain_name();
    if (g_token.code != TOK_IDENT && g_token.code != TOK_LOCAL_IDENT) return ERR_EXPECTED_LABEL;
    const char* name = g_token.text();
    next_token();
    const MacroFormal* f = macro_find_formal(name);
    if (!f || (f->flags & MACRO_FORMAL_LOCAL)) {
        asm_report_error(ERR_NOT_FORMAL, name);
        return -1;
    }
    result = (f->flags & MACRO_FORMAL_BLANK) != 0;
    return 0;
}

// .ifma N: no argument at all (0), or the N-th argument given.
int argumentTest(bool& result) {
    if (!g_state.macro_expanding) return ERR_OPEN_CODE;
    next_token();
    int32_t n = 0;
    if (int e = get_absolute_int(n)) return e;
    result = n == 0 ? !macro_any_argument() : macro_argument_given(n);
    return 0;
}

// .ifeq/.ifneq/.ifeqi/.ifneqi: two string operands.
int compareTest(bool& equal, bool ignoreCase) {
    const char* a = nullptr;
    const char* b = nullptr;
    if (int e = get_string_or_symbol(a)) return e;
    if (g_token.code != TOK_COMMA) return ERR_EXPECTED_COMMA;
    if (int e = get_string_or_symbol(b)) return e;
    equal = ignoreCase ? equal_nocase(a, b) : (a == b || compare_bytes(a, b) == 0);
    return 0;
}

}  // namespace

ConditionalSnapshot conditional_save() {
    return ConditionalSnapshot{g_frames, g_state.cond_depth, g_state.cond_lexical_depth};
}

void conditional_restore(const ConditionalSnapshot& snapshot) {
    g_frames = snapshot.frames;
    g_state.cond_depth = snapshot.depth;
    g_state.cond_lexical_depth = snapshot.lexical_depth;
    publish();
}

void conditional_pass_reset() {
    g_frames = nullptr;
    g_state.cond_depth = 0;
    g_state.cond_lexical_depth = 0;
    publish();
}

// Every opening test: the frame is opened whatever happens, so that its
// .endif still matches; a failed test counts as false.
int dir_if(const StatementLabel&, DirectiveEntry* entry) {
    bool result = false;
    int error = 0;
    uint8_t test = 0;
    switch (entry->id) {
    case 50: {
        next_token();
        int32_t value = 0;
        error = get_logical(value);
        result = value != 0;
        break;
    }
    case 52: case 57:
        test = 1;
        error = definedTest(result);
        if (entry->id == 57) result = !result;
        break;
    case 51: case 56:
        test = 2;
        error = blankTest(result);
        if (entry->id == 56) result = !result;
        break;
    case 55:
        test = 2;
        error = argumentTest(result);
        break;
    default: {
        test = 3;
        bool equal = false;
        error = compareTest(equal, entry->id == 54 || entry->id == 59);
        result = (entry->id == 53 || entry->id == 54) ? equal : !equal;
        break;
    }
    }
    if (error) {
        result = false;
        skip_to_statement_end();
    }
    pushFrame(test, result);
    return error;
}

int dir_elseif(const StatementLabel&, DirectiveEntry*) {
    if (!g_frames || g_frames->test != 0) {
        skip_to_statement_end();
        return ERR_COND_ALTERNATE;
    }
    if (g_frames->flags & FRAME_ELSE) {
        skip_to_statement_end();
        return ERR_COND_ALTERNATE_LATE;
    }
    if (g_frames->flags & FRAME_TAKEN) {
        g_frames->flags &= uint8_t(~FRAME_ASSEMBLING);
        skip_to_statement_end();
        publish();
        return 0;
    }
    next_token();
    int32_t value = 0;
    int error = get_logical(value);
    if (error) {
        value = 0;
        skip_to_statement_end();
    }
    g_frames->flags = uint8_t(value ? (g_frames->flags | FRAME_ASSEMBLING | FRAME_TAKEN) : (g_frames->flags & ~FRAME_ASSEMBLING));
    publish();
    return error;
}

int dir_else(const StatementLabel&, DirectiveEntry*) {
    next_token();
    if (!g_frames) return ERR_COND_DEFAULT;
    if (g_frames->flags & FRAME_ELSE) return ERR_COND_SECOND_DEFAULT;
    g_frames->flags |= FRAME_ELSE;
    if (g_frames->flags & FRAME_TAKEN) g_frames->flags &= uint8_t(~FRAME_ASSEMBLING);
    else g_frames->flags |= FRAME_ASSEMBLING | FRAME_TAKEN;
    publish();
    return 0;
}

int dir_endif(const StatementLabel&, DirectiveEntry*) {
    next_token();
    if (!g_frames) return ERR_COND_END;
    g_frames = g_frames->outer;
    --g_state.cond_depth;
    --g_state.cond_lexical_depth;
    publish();
    return 0;
}

}  // namespace tarnasm
