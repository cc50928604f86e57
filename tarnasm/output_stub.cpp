// The object module, HEX image and symbol file writers are not built yet.
#include "tarnasm/output.h"

namespace tarnasm {

void asm_write_output(const std::string&, const std::string&) {}
void output_close_all() {}

}  // namespace tarnasm
