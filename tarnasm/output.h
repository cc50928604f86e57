// The outputs written after an error-free pass 2: the object module, or with
// -a the HEX image and the symbol file.
#pragma once

#include <string>

namespace tarnasm {

void asm_write_output(const std::string& source_path, const std::string& object_name);
// Closes whatever output file is open (after a fatal error).
void output_close_all();

}  // namespace tarnasm
