// One pass over the source: the statement loop, the statement dispatcher and
// the checks at the end of the source.
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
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

void defineAndShow(const StatementLabel& label) {
    if (!label.name) return;
    define_label(label.name_space, label.name);
    listing_set_location(g_section ? g_section->location : 0);
}

void endOfSourceChecks() {
    if (g_state.cond_open) {
        asm_report_error(ERR_UNBALANCED_COND);
        g_state.cond_open = false;
        g_state.cond_assembling = true;
    }
    if (g_state.structured_open) {
        asm_report_error(ERR_UNBALANCED_STRUCTURED);
        g_state.structured_open = false;
    }
    if (g_state.macro_capture) {
        asm_report_error(ERR_UNBALANCED_MACRO);
        g_state.macro_capture = false;
    }
    if (g_state.struct_definition) {
        asm_report_error(ERR_UNBALANCED_STRUCT);
        g_state.struct_definition = false;
    }
    if (g_state.function_open) {
        asm_report_error(ERR_UNBALANCED_FUNC);
        g_state.function_open = false;
    }
    if (g_state.tag_open) {
        asm_report_error(ERR_UNBALANCED_TAG);
        g_state.tag_open = false;
    }
    if (g_state.macro_expanding) {
        asm_report_warning(WARN_END_IN_MACRO);
        g_state.macro_expanding = false;
    }
}

}  // namespace

void assemble_pass() {
    scope_enter();
    symtab_pass_begin();
    decoder_reset();
    reset_definition_state();
    macro_pass_begin();
    g_all_labels_public = false;
    g_scan = ScanFlags{};
    g_options &= ~(OPT_BLOCK_COMMENT | OPT_CONDITIONS_FIRST);

    asm_read_statement();
    while (g_token.code > 0) {
        g_options &= ~OPT_BYTE_COUNT;
        if (g_state.macro_capture) macro_capture_line();
        else if (cond_branch_false()) skip_false_statement();
        else if (g_state.struct_definition) structure_body_statement();
        else {
            assemble_statement();
            skip_statement_tokens();
        }
        if (g_pass == 2 && opt(OPT_LISTING)) {
            if (g_stream && g_stream->type[2] == '*') g_options |= OPT_STATE_GENERATED;
            else g_options &= ~OPT_STATE_GENERATED;
            if (cond_branch_false()) g_options |= OPT_STATE_FALSE;
            else g_options &= ~OPT_STATE_FALSE;
            listing_write_line();
        }
        asm_read_statement();
        if (g_state.macro_expanding) g_options |= OPT_STATE_MACRO;
        else g_options &= ~OPT_STATE_MACRO;
    }

    endOfSourceChecks();
    macro_pass_end();
    scope_leave();
    decoder_check();
}

void assemble_statement() {
    StatementLabel label;
    for (int ns; (ns = labelSpace(g_token.code)) >= 0; next_token()) {
        if (label.name) {
            asm_report_error(ERR_MULTIPLE_LABELS);
            continue;
        }
        label.name_space = uint32_t(ns);
        label.name = g_token.text();
    }
    switch (g_token.code) {
    case TOK_MNEMONIC: assemble_instruction(label, static_cast<MnemonicEntry*>(const_cast<void*>(g_token.ptr))); return;
    case TOK_DIRECTIVE: directive_dispatch(label, static_cast<DirectiveEntry*>(const_cast<void*>(g_token.ptr))); return;
    case TOK_MACRO: macro_expand(label, g_token.symbol()); return;
    case TOK_EOL: defineAndShow(label); return;
    default:
        defineAndShow(label);
        asm_report_error(ERR_EXPECTED_STATEMENT);
        return;
    }
}

void skip_false_statement() {
    while (g_token.code == TOK_LABEL || g_token.code == TOK_LOCAL_LABEL) next_token();
    if (g_token.code != TOK_DIRECTIVE) return;
    auto* d = static_cast<DirectiveEntry*>(const_cast<void*>(g_token.ptr));
    bool level = g_state.cond_lexical_depth == g_state.cond_depth;
    if (d->id >= DIR_IF && d->id <= DIR_IF_LAST) {
        ++g_state.cond_lexical_depth;
    } else if (d->id == DIR_ELSE || d->id == DIR_ELSEIF) {
        if (level) directive_dispatch(StatementLabel{}, d);
    } else if (d->id == DIR_ENDIF) {
        if (level) directive_dispatch(StatementLabel{}, d);
        else --g_state.cond_lexical_depth;
    }
}

void structure_body_statement() {
    StatementLabel label;
    for (; g_token.code == TOK_LABEL || g_token.code == TOK_LOCAL_LABEL; next_token()) {
        if (!label.name) {
            label.name_space = uint32_t(labelSpace(g_token.code));
            label.name = g_token.text();
        }
    }
    if (g_token.code == TOK_EOL) return;
    if (g_token.code == TOK_DIRECTIVE) {
        auto* d = static_cast<DirectiveEntry*>(const_cast<void*>(g_token.ptr));
        switch (d->id) {
        case 3: case 19: case 21: case 24: case 25: case 30: case 43: case 44: case 50: case 103: case 104:
            directive_dispatch(label, d);
            return;
        default: break;
        }
    }
    asm_report_error(ERR_ILLEGAL_STRUCT_DEF);
}

}  // namespace tarnasm
