// One pass over the source: the statement loop, the statement dispatcher and
// the checks at the end of the source.
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives.h"
#include "tarnasm/driver.h"
#include "tarnasm/listing.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

// The name space of a label token, or -1 for other tokens.
int labelSpace(int code) {
    switch (code) {
    case TOK_LABEL_PUBLIC: return NS_PUBLIC;
    case TOK_LABEL: return NS_ORDINARY;
    case TOK_LOCAL_LABEL: return NS_LOCAL;
    case TOK_TEMP_LABEL: return NS_TEMPORARY;
    default: return -1;
    }
}

// Does nothing for a statement without a label. The listing takes the location after define_label
// has run, and 0 when no section is current yet.
void defineAndShow(Assembler& a, const StatementLabel& label) {
    if (!label.name) return;
    define_label(a, label.name_space, label.name);
    listing_set_location(a, a.sections.current ? a.sections.current->location : 0);
}

// Runs at the end of either pass. The reports can print in pass 2 only, but each flag is cleared
// in both, so a block left open at the end of pass 1 is not still marked open when pass 2 begins.
void endOfSourceChecks(Assembler& a) {
    if (a.state.cond_open) {
        asm_report_error(a, ERR_UNBALANCED_COND);
        a.state.cond_open = false;
        a.state.cond_assembling = true;
    }
    if (a.state.structured_open) {
        asm_report_error(a, ERR_UNBALANCED_STRUCTURED);
        a.state.structured_open = false;
    }
    if (a.state.macro_capture) {
        asm_report_error(a, ERR_UNBALANCED_MACRO);
        a.state.macro_capture = false;
    }
    if (a.state.struct_definition) {
        asm_report_error(a, ERR_UNBALANCED_STRUCT);
        a.state.struct_definition = false;
    }
    if (a.state.function_open) {
        asm_report_error(a, ERR_UNBALANCED_FUNC);
        a.state.function_open = false;
    }
    if (a.state.tag_open) {
        asm_report_error(a, ERR_UNBALANCED_TAG);
        a.state.tag_open = false;
    }
    if (a.state.macro_expanding) {
        asm_report_warning(a, WARN_END_IN_MACRO);
        a.state.macro_expanding = false;
    }
    definitions_pass_end(a);
}

}  // namespace

void assemble_pass(Assembler& a) {
    scope_enter(a);
    symtab_pass_begin(a);
    decoder_reset(a);
    reset_definition_state(a);
    macro_pass_begin(a);
    a.symbols.all_labels_public = false;
    a.scan = ScanFlags{};
    // Both are states of the reading that would outlive a pass. An unclosed block comment would
    // swallow the first lines of the next one, and a name that is both a register and a condition
    // would be read there as the condition.
    a.options &= ~(OPT_BLOCK_COMMENT | OPT_CONDITIONS_FIRST);

    asm_read_statement(a);
    while (a.token.code > 0) {
        a.options &= ~OPT_BYTE_COUNT;
        statement_sizes_begin(a);
        // The order matters. Lines of a macro being captured are stored even when they hold
        // conditionals, and the false-branch test comes before the structure test so that a
        // conditional inside a structure body can leave members out.
        if (a.state.macro_capture) macro_capture_line(a);
        else if (cond_branch_false(a)) skip_false_statement(a);
        else if (a.state.struct_definition) structure_body_statement(a);
        else {
            assemble_statement(a);
            skip_statement_tokens(a);
        }
        statement_sizes_end(a);
        if (a.pass == 2 && opt(a, OPT_LISTING)) {
            if (a.streams.current && a.streams.current->type[2] == '*') a.options |= OPT_STATE_GENERATED;
            else a.options &= ~OPT_STATE_GENERATED;
            // Asked again after the statement was handled, so a directive that switches the branch
            // is listed with the state it leaves behind, not the one it met.
            if (cond_branch_false(a)) a.options |= OPT_STATE_FALSE;
            else a.options &= ~OPT_STATE_FALSE;
            listing_write_line(a);
        }
        asm_read_statement(a);
        // Set after the read, so it belongs to the statement about to be handled. The source line
        // that calls a macro is therefore listed without it.
        if (a.state.macro_expanding) a.options |= OPT_STATE_MACRO;
        else a.options &= ~OPT_STATE_MACRO;
    }

    endOfSourceChecks(a);
    macro_pass_end(a);
    scope_leave(a);
    decoder_check(a);
}

void assemble_statement(Assembler& a) {
    StatementLabel label;
    for (int ns; (ns = labelSpace(a.token.code)) >= 0; next_token(a)) {
        // The first label wins. The continue still runs next_token, so three labels in a row give
        // two reports and the statement after them is assembled as usual.
        if (label.name) {
            asm_report_error(a, ERR_MULTIPLE_LABELS);
            continue;
        }
        label.name_space = uint32_t(ns);
        label.name = a.token.text();
    }
    switch (a.token.code) {
    case TOK_MNEMONIC:
        // Casting const away is legal because the scanner stored this pointer from a non-const
        // MnemonicEntry. As for directives and macros, the label is handed over undefined, and
        // defining it is left to the callee.
        assemble_instruction(a, label, static_cast<MnemonicEntry*>(const_cast<void*>(a.token.ptr)));
        return;
    case TOK_DIRECTIVE: directive_dispatch(a, label, static_cast<const DirectiveEntry*>(a.token.ptr)); return;
    case TOK_MACRO: macro_expand(a, label, a.token.symbol()); return;
    case TOK_EOL: defineAndShow(a, label); return;
    default:
        // The label comes first because ERR_EXPECTED_STATEMENT sets operands_lost, which would
        // hide anything define_label has to report.
        defineAndShow(a, label);
        asm_report_error(a, ERR_EXPECTED_STATEMENT);
        return;
    }
}

void skip_false_statement(Assembler& a) {
    while (a.token.code == TOK_LABEL || a.token.code == TOK_LOCAL_LABEL) next_token(a);
    if (a.token.code != TOK_DIRECTIVE) return;
    auto* d = static_cast<const DirectiveEntry*>(a.token.ptr);
    // True when no conditional has been opened inside the skipped text. With both depths at 1, a
    // nested DIR_IF raises the lexical depth to 2, its DIR_ELSE is ignored and its DIR_ENDIF
    // brings the depth back to 1; the next DIR_ENDIF is then the one that is dispatched.
    bool level = a.state.cond_lexical_depth == a.state.cond_depth;
    // Only counted, never evaluated, so the condition of a skipped block cannot cause errors. The
    // test needs the ids from DIR_IF to DIR_IF_LAST to hold conditionals only.
    if (d->id >= DIR_IF && d->id <= DIR_IF_LAST) {
        ++a.state.cond_lexical_depth;
    } else if (d->id == DIR_ELSE || d->id == DIR_ELSEIF) {
        if (level) directive_dispatch(a, StatementLabel{}, d);
    } else if (d->id == DIR_ENDIF) {
        if (level) directive_dispatch(a, StatementLabel{}, d);
        else --a.state.cond_lexical_depth;
    }
}

// Accepts only the directives listed below and passes them the label without defining it here.
// Further labels are dropped without a report, unlike in assemble_statement.
void structure_body_statement(Assembler& a) {
    StatementLabel label;
    for (; a.token.code == TOK_LABEL || a.token.code == TOK_LOCAL_LABEL; next_token(a)) {
        if (!label.name) {
            label.name_space = uint32_t(labelSpace(a.token.code));
            label.name = a.token.text();
        }
    }
    if (a.token.code == TOK_EOL) return;
    if (a.token.code == TOK_DIRECTIVE) {
        auto* d = static_cast<const DirectiveEntry*>(a.token.ptr);
        switch (d->id) {
        case DIR_ASCII:
        case DIR_BYTE:
        case DIR_LONG:
        case DIR_WORD:
        case DIR_ELSE:
        case DIR_ENDIF:
        case DIR_FIELD:
        case DIR_FLOAT:
        case DIR_IF:
        case DIR_ENDSTRUCT:
        case DIR_TAG: directive_dispatch(a, label, d); return;
        default: break;
        }
    }
    asm_report_error(a, ERR_ILLEGAL_STRUCT_DEF);
}

}  // namespace tarnasm
