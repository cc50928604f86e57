// The equate directives: label .equ expression and label .set expression.
#pragma once

#include "tarnasm/directives.h"

namespace tarnasm {

int equ_directive(const StatementLabel& label, DirectiveEntry* entry);
int set_directive(const StatementLabel& label, DirectiveEntry* entry);

}  // namespace tarnasm
