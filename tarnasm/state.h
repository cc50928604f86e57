// Per-pass state that the statement loop and the scanner read, set by the
// macro, conditional, structured-assembly and structure directives.
#pragma once

namespace tarnasm {

struct AsmPassState {
    bool macro_capture = false;          // a macro body is being captured
    bool macro_expanding = false;        // a macro expansion is active
    bool cond_open = false;              // a conditional frame is open
    bool cond_assembling = true;         // the innermost frame is assembling
    int cond_depth = 0;                  // open conditional frames
    int cond_lexical_depth = 0;          // frames plus conditionals in skipped text
    bool structured_open = false;        // a structured construct is open
    bool structured_generating = false;  // structured lines are being generated
    bool struct_definition = false;      // a structure definition is open
    bool function_open = false;          // a function definition is open
    bool tag_open = false;               // a tag definition is open
    // An error left the current statement's operands unreadable (a syntax
    // error, a missing comma or parenthesis, a failed expression) or gave an
    // operand a stand-in for its value (an undefined symbol, an illegal
    // relocatable combination): what the statement's readers would say after
    // it is its echo, and is not reported. Cleared when the next statement
    // is read.
    bool operands_lost = false;
};
inline bool cond_branch_false(const AsmPassState& s) { return s.cond_open && !s.cond_assembling; }

}  // namespace tarnasm
