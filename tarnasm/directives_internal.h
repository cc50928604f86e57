// The directive handlers and what they share: each family lives in its own
// file (targets and sections, data, symbols, listing and sources; macros,
// conditionals and structured assembly in their own modules) and the
// dispatcher in directives.cpp routes the ids to them.
#pragma once

#include <cstdint>

#include "tarnasm/directives.h"
#include "tarnasm/expr.h"

namespace tarnasm {

using Handler = DirectiveHandler;

// State of the directives across the statements of a pass.
struct DirectiveState {
    int romsize_pass = 0;        // the pass of the last .romsize (0: none)
    int32_t romsize_value = 0;   // its size in KB
    int vector_pass = 0;         // the pass of the last .vector (0: none)
    bool mmregs_done = false;    // .mmregs ran in this pass
    bool entry_given = false;    // .end named an entry address
};
extern DirectiveState g_directive_state;

// True when the directive `id` defines the statement label.
bool directive_takes_label(int32_t id);

// Steps over the rest of the statement.
void skip_to_statement_end();
// True when multi-byte fields inside byte data are stored low byte first.
bool data_low_byte_first();
// The unit width of the current section (1 when there is none).
uint16_t current_unit_width();

// Processor, sections and location.
int dir_cpu(const StatementLabel&, DirectiveEntry*);
int dir_target(const StatementLabel&, DirectiveEntry*);
int dir_text_data(const StatementLabel&, DirectiveEntry*);
int dir_sect(const StatementLabel&, DirectiveEntry*);
int dir_section(const StatementLabel&, DirectiveEntry*);
int dir_asect(const StatementLabel&, DirectiveEntry*);
int dir_define(const StatementLabel&, DirectiveEntry*);
int dir_usect(const StatementLabel&, DirectiveEntry*);
int dir_bss(const StatementLabel&, DirectiveEntry*);
int dir_sblock(const StatementLabel&, DirectiveEntry*);
int dir_mmregs(const StatementLabel&, DirectiveEntry*);
int dir_frame(const StatementLabel&, DirectiveEntry*);
int dir_fcall(const StatementLabel&, DirectiveEntry*);
int dir_org(const StatementLabel&, DirectiveEntry*);
int dir_align(const StatementLabel&, DirectiveEntry*);
int dir_even(const StatementLabel&, DirectiveEntry*);
int dir_romsize(const StatementLabel&, DirectiveEntry*);
int dir_vector(const StatementLabel&, DirectiveEntry*);

// Data.
int dir_byte(const StatementLabel&, DirectiveEntry*);
int dir_word(const StatementLabel&, DirectiveEntry*);
int dir_trio(const StatementLabel&, DirectiveEntry*);
int dir_long(const StatementLabel&, DirectiveEntry*);
int dir_blong(const StatementLabel&, DirectiveEntry*);
int dir_float(const StatementLabel&, DirectiveEntry*);
int dir_fixed(const StatementLabel&, DirectiveEntry*);
int dir_bfixed(const StatementLabel&, DirectiveEntry*);
int dir_lfixed(const StatementLabel&, DirectiveEntry*);
int dir_string(const StatementLabel&, DirectiveEntry*);
int dir_ds(const StatementLabel&, DirectiveEntry*);
int dir_blk(const StatementLabel&, DirectiveEntry*);
int dir_block_data(const StatementLabel&, DirectiveEntry*);
int dir_space(const StatementLabel&, DirectiveEntry*);

// Symbols.
int dir_asg(const StatementLabel&, DirectiveEntry*);
int dir_eval(const StatementLabel&, DirectiveEntry*);
int dir_global(const StatementLabel&, DirectiveEntry*);
int dir_def(const StatementLabel&, DirectiveEntry*);
int dir_extern(const StatementLabel&, DirectiveEntry*);
int dir_globals(const StatementLabel&, DirectiveEntry*);
int dir_newblock(const StatementLabel&, DirectiveEntry*);

// Listing, messages and sources.
int dir_comment(const StatementLabel&, DirectiveEntry*);
int dir_listing_switch(const StatementLabel&, DirectiveEntry*);
int dir_print(const StatementLabel&, DirectiveEntry*);
int dir_page(const StatementLabel&, DirectiveEntry*);
int dir_length(const StatementLabel&, DirectiveEntry*);
int dir_width(const StatementLabel&, DirectiveEntry*);
int dir_tab(const StatementLabel&, DirectiveEntry*);
int dir_title(const StatementLabel&, DirectiveEntry*);
int dir_emsg(const StatementLabel&, DirectiveEntry*);
int dir_wmsg(const StatementLabel&, DirectiveEntry*);
int dir_exit(const StatementLabel&, DirectiveEntry*);
int dir_mmsg(const StatementLabel&, DirectiveEntry*);
int dir_include(const StatementLabel&, DirectiveEntry*);
int dir_end(const StatementLabel&, DirectiveEntry*);

// Macros and repeat blocks (macro.cpp).
int dir_macro(const StatementLabel&, DirectiveEntry*);
int dir_endm(const StatementLabel&, DirectiveEntry*);
int dir_var(const StatementLabel&, DirectiveEntry*);
int dir_maccntr(const StatementLabel&, DirectiveEntry*);
int dir_mexit(const StatementLabel&, DirectiveEntry*);
int dir_rept(const StatementLabel&, DirectiveEntry*);
int dir_irp(const StatementLabel&, DirectiveEntry*);
int dir_irpc(const StatementLabel&, DirectiveEntry*);

// Conditional assembly (conditional.cpp).
int dir_if(const StatementLabel&, DirectiveEntry*);
int dir_elseif(const StatementLabel&, DirectiveEntry*);
int dir_else(const StatementLabel&, DirectiveEntry*);
int dir_endif(const StatementLabel&, DirectiveEntry*);

// Structured assembly (structured.cpp).
int dir_structured(const StatementLabel&, DirectiveEntry*);

}  // namespace tarnasm
