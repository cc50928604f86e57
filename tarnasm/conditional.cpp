// Conditional assembly: each test opens a frame that tells whether its
// current branch is assembled. Statements of a false branch are skipped by
// the statement loop, which counts the tests nested in skipped text in the
// lexical depth so that their ends are told apart from the frame's own.
#include "tarnasm/asm.h"
#include "tarnasm/context.h"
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

namespace {

// FRAME_ASSEMBLING says the current branch is assembled, FRAME_TAKEN that some branch of the frame
// has been, FRAME_ELSE that .else was met. FRAME_ASSEMBLING is never set without FRAME_TAKEN,
// which stays set until the frame closes, so at most one branch is assembled.
constexpr uint8_t FRAME_ASSEMBLING = 1;
constexpr uint8_t FRAME_TAKEN = 2;
constexpr uint8_t FRAME_ELSE = 4;

// Copies the innermost frame into the pass state. Whatever changes `conditionals` or its flags
// must call this, or cond_open and cond_assembling go stale. With no frame open, text is
// assembled.
void publish(Assembler& a) {
    a.state.cond_open = a.conditionals != nullptr;
    a.state.cond_assembling = !a.conditionals || (a.conditionals->flags & FRAME_ASSEMBLING);
}

// Only the frame's own result counts, not that of the outer frames: this holds because tests
// inside skipped text are counted by the statement loop and open no frame. `test` is 0 for .if,
// the one kind that accepts .elseif.
void pushFrame(Assembler& a, uint8_t test, bool result) {
    auto* f = pool_new<ConditionalFrame>(POOL_CONSTRUCT);
    f->outer = a.conditionals;
    f->test = test;
    f->flags = result ? (FRAME_ASSEMBLING | FRAME_TAKEN) : 0;
    a.conditionals = f;
    ++a.state.cond_depth;
    ++a.state.cond_lexical_depth;
    publish(a);
}

// .ifdef/.ifndef: whether the named symbol is defined in this pass.
int definedTest(Assembler& a, bool& result) {
    next_token_plain_name(a);
    int code = a.token.code;
    AsmSymbol* s = nullptr;
    if (code == TOK_IDENT || code == TOK_IDENT_PUBLIC) {
        s = asm_symbol_lookup(a, NS_ORDINARY, a.token.text());
    } else if (code == TOK_LOCAL_IDENT) {
        // Inside an expansion the macro's own local symbol hides one of the same name in NS_LOCAL.
        if (a.state.macro_expanding) s = macro_local_symbol(a, a.token.text(), false);
        if (!s) s = asm_symbol_lookup(a, NS_LOCAL, a.token.text());
    } else if (code == TOK_SYMBOL) {
        s = a.token.symbol();
    } else {
        return ERR_EXPECTED_LABEL;
    }
    next_token(a);
    // A symbol that exists but has not been defined yet in this pass counts as undefined, so pass
    // 2 does not choose a branch by a definition that pass 1 had not reached.
    result = s && symbol_defined_this_pass(a, s);
    return 0;
}

// ifb/.ifnb: whether a parameter of the innermost expansion is blank.
int blankTest(Assembler& a, bool& result) {
    if (!a.state.macro_expanding) return ERR_OPEN_CODE;
    next_token_plain_name(a);
    if (a.token.code != TOK_IDENT && a.token.code != TOK_LOCAL_IDENT) return ERR_EXPECTED_LABEL;
    const char* name = a.token.text();
    next_token(a);
    const MacroFormal* f = macro_find_formal(a, name);
    // A formal marked local takes no argument, so asking whether it is blank is the same error as
    // an unknown name. The -1 tells the caller that the error is already reported.
    if (!f || (f->flags & MACRO_FORMAL_LOCAL)) {
        asm_report_error(a, ERR_NOT_FORMAL, name);
        return -1;
    }
    result = (f->flags & MACRO_FORMAL_BLANK) != 0;
    return 0;
}

// .ifma N: no argument at all (0), or the N-th argument given.
int argumentTest(Assembler& a, bool& result) {
    if (!a.state.macro_expanding) return ERR_OPEN_CODE;
    next_token(a);
    int32_t n = 0;
    if (int e = get_defined_int(a, n)) return e;
    result = n == 0 ? !macro_any_argument(a) : macro_argument_given(a, n);
    return 0;
}

// .ifeq/.ifneq/.ifeqi/.ifneqi: two string operands.
int compareTest(Assembler& a, bool& equal, bool ignoreCase) {
    const char* first = nullptr;
    const char* second = nullptr;
    if (int e = get_string_or_symbol(a, first)) return e;
    if (a.token.code != TOK_COMMA) return ERR_EXPECTED_COMMA;
    if (int e = get_string_or_symbol(a, second)) return e;
    // Equal pointers settle the exact comparison without reading the bytes.
    equal = ignoreCase ? equal_nocase(first, second) : (first == second || compare_bytes(first, second) == 0);
    return 0;
}

}  // namespace

// The snapshot keeps the pointer to the innermost frame, not a copy of its flags: a branch change
// made in that frame after the save remains after the restore.
ConditionalSnapshot conditional_save(Assembler& a) {
    return ConditionalSnapshot{a.conditionals, a.state.cond_depth, a.state.cond_lexical_depth};
}

void conditional_restore(Assembler& a, const ConditionalSnapshot& snapshot) {
    a.conditionals = snapshot.frames;
    a.state.cond_depth = snapshot.depth;
    a.state.cond_lexical_depth = snapshot.lexical_depth;
    publish(a);
}

// Drops frames still open from the pass before, which would otherwise decide what the new pass
// assembles.
void conditional_pass_reset(Assembler& a) {
    a.conditionals = nullptr;
    a.state.cond_depth = 0;
    a.state.cond_lexical_depth = 0;
    publish(a);
}

// Every opening test: the frame is opened whatever happens, so that its
// .endif still matches; a failed test counts as false.
int dir_if(Assembler& a, const StatementLabel&, const DirectiveEntry* entry) {
    bool result = false;
    int error = 0;
    uint8_t test = 0;
    switch (entry->id) {
    case DIR_IF: {
        next_token(a);
        int32_t value = 0;
        error = get_logical(a, value);
        result = value != 0;
        break;
    }
    case DIR_IFDEF:
    case DIR_IFNDEF:
        test = 1;
        error = definedTest(a, result);
        if (entry->id == DIR_IFNDEF) result = !result;
        break;
    case DIR_IFB:
    case DIR_IFNB:
        test = 2;
        error = blankTest(a, result);
        if (entry->id == DIR_IFNB) result = !result;
        break;
    case DIR_IFMA:
        test = 2;
        error = argumentTest(a, result);
        break;
    default: {
        test = 3;
        bool equal = false;
        error = compareTest(a, equal, entry->id == DIR_IFEQI || entry->id == DIR_IFNEQI);
        result = (entry->id == DIR_IFEQ || entry->id == DIR_IFEQI) ? equal : !equal;
        break;
    }
    }
    // Must come after the inversions above: a failed .ifndef or .ifnb has already turned its false
    // into true, and would be assembled.
    if (error) {
        result = false;
        skip_to_statement_end(a);
    }
    pushFrame(a, test, result);
    return error;
}

// Only .if frames take it, and only before .else. A frame that has had its branch skips the
// condition unread, so an error in that expression goes unreported.
int dir_elseif(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    if (!a.conditionals || a.conditionals->test != 0) {
        skip_to_statement_end(a);
        return ERR_COND_ALTERNATE;
    }
    if (a.conditionals->flags & FRAME_ELSE) {
        skip_to_statement_end(a);
        return ERR_COND_ALTERNATE_LATE;
    }
    if (a.conditionals->flags & FRAME_TAKEN) {
        a.conditionals->flags &= uint8_t(~FRAME_ASSEMBLING);
        skip_to_statement_end(a);
        publish(a);
        return 0;
    }
    next_token(a);
    int32_t value = 0;
    int error = get_logical(a, value);
    if (error) {
        value = 0;
        skip_to_statement_end(a);
    }
    // For .if 0 then .elseif 1 the flags go from 0 to 3. A false or failed condition leaves
    // FRAME_TAKEN clear, so a later .elseif or .else can still be chosen.
    a.conditionals->flags = uint8_t(value ? (a.conditionals->flags | FRAME_ASSEMBLING | FRAME_TAKEN)
                                          : (a.conditionals->flags & ~FRAME_ASSEMBLING));
    publish(a);
    return error;
}

int dir_else(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    if (!a.conditionals) return ERR_COND_DEFAULT;
    if (a.conditionals->flags & FRAME_ELSE) return ERR_COND_SECOND_DEFAULT;
    a.conditionals->flags |= FRAME_ELSE;
    if (a.conditionals->flags & FRAME_TAKEN) a.conditionals->flags &= uint8_t(~FRAME_ASSEMBLING);
    else a.conditionals->flags |= FRAME_ASSEMBLING | FRAME_TAKEN;
    publish(a);
    return 0;
}

// Uncovers the outer frame, whose flags were untouched meanwhile, and lowers both depths that
// pushFrame raised. With no frame open it returns before the counts could fall below zero.
int dir_endif(Assembler& a, const StatementLabel&, const DirectiveEntry*) {
    next_token(a);
    if (!a.conditionals) return ERR_COND_END;
    a.conditionals = a.conditionals->outer;
    --a.state.cond_depth;
    --a.state.cond_lexical_depth;
    publish(a);
    return 0;
}

}  // namespace tarnasm
