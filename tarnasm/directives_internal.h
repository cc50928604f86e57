// The directive handlers and what they share: each family lives in its own
// file (targets and sections, data, symbols, listing and sources; macros,
// conditionals and structured assembly in their own modules) and the
// dispatcher in directives.cpp routes the ids to them.
#pragma once

#include <cstdint>

#include "tarnasm/directives.h"
#include "tarnasm/expr.h"

namespace tarnasm {

struct Assembler;

using Handler = DirectiveHandler;

// True when the directive `id` defines the statement label.
bool directive_takes_label(Assembler& a, int32_t id);

// Steps over the rest of the statement.
void skip_to_statement_end(Assembler& a);
// True when multi-byte fields inside byte data are stored low byte first.
bool data_low_byte_first(Assembler& a);
// The unit width of the current section (1 when there is none).
uint16_t current_unit_width(Assembler& a);

// Processor, sections and location.
int dir_cpu(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_target(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_text_data(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_sect(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_section(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_asect(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_define(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_usect(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_bss(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_sblock(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_mmregs(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_frame(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_fcall(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_org(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_align(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_even(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_romsize(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_vector(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Data.
int dir_byte(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_word(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_trio(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_long(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_blong(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_float(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_fixed(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_bfixed(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_lfixed(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_string(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_ds(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_blk(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_block_data(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_space(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Symbols.
int dir_asg(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_eval(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_global(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_def(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_extern(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_globals(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_newblock(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Listing, messages and sources.
int dir_comment(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_listing_switch(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_print(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_page(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_length(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_width(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_tab(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_title(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_emsg(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_wmsg(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_exit(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_mmsg(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_include(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_end(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Macros and repeat blocks (macro.cpp).
int dir_macro(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_endm(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_var(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_maccntr(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_mexit(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_rept(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_irp(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_irpc(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Conditional assembly (conditional.cpp).
int dir_if(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_elseif(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_else(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_endif(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Structured assembly (structured.cpp).
int dir_structured(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Structures (structures.cpp): inside a structure the member directives lay
// out members instead of emitting data.
bool structure_member_directive(int32_t id);
int dir_struct(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_struct_member(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_tag(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_endstruct(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Debugging information (dir_debug.cpp); .block reserves data under -P.
int dir_sym(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_member(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_tag_begin(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_eos(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_func(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_endfunc(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_block(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_endblock(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_line(Assembler& a, const StatementLabel&, const DirectiveEntry*);
int dir_file(Assembler& a, const StatementLabel&, const DirectiveEntry*);

}  // namespace tarnasm
