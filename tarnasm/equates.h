// The equate directives: label .equ expression and label .set expression.
#pragma once

#include "tarnasm/directives.h"

namespace tarnasm {

struct Assembler;

int equ_directive(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry);
int set_directive(Assembler& a, const StatementLabel& label, const DirectiveEntry* entry);

}  // namespace tarnasm
