// Macros, repeat blocks, conditional and structured assembly are not built
// yet: no expansion is ever active, no structured line is generated, and a
// macro call cannot occur because no macro can be defined.
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"

namespace tarnasm {

AsmPassState g_state;

const MacroFormal* macro_find_formal(const char*) { return nullptr; }
AsmSymbol* macro_local_symbol(const char*, bool) { return nullptr; }
int structured_next_line(char*) { return -1; }
int macro_next_line(char*) {
    g_state.macro_expanding = false;
    return -1;
}
AsmStream* macro_stream() { return g_stream; }

void macro_capture_line() {
    while (g_token.code != TOK_EOL && g_token.code != TOK_END) next_token();
}

void macro_expand(const StatementLabel& label, AsmSymbol*) {
    if (label.name) define_label(label.name_space, label.name);
    while (g_token.code != TOK_EOL && g_token.code != TOK_END) next_token();
}

void macro_pass_begin() { g_state = AsmPassState{}; }
void macro_pass_end() {
    g_state.cond_open = false;
    g_state.cond_assembling = true;
    g_state.cond_depth = g_state.cond_lexical_depth = 0;
    g_state.structured_open = false;
    g_state.structured_generating = false;
}

}  // namespace tarnasm
