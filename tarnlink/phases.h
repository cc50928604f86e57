// The phases of a link after loading: allocation, relocation, the outputs
// and the link map. Each is one entry point over the run-wide records.
#pragma once

#include <string>

namespace tarnlink {

// Allocation: groups, frame overlay, the placement commands (pass 3 over the
// command text file), placement of every space, final symbol values and the
// define commands. Afterwards no section base or fragment address changes.
void lnk_allocate();

// Relocation of every module and the entry point. Afterwards the fragments'
// data are final.
void lnk_relocate_modules();

// The HEX image, symbol file and linked object (only when no error counted).
void lnk_write_output();

// The link map: opened after pass 1 with its front page, the command list
// in pass 2, every error and warning where it occurs, and the body at the end.
void lnk_map_open(const char* outputName);
void lnk_map_command_line(const std::string& text);
void lnk_map_diagnostic(const std::string& line);
void lnk_map_close(bool aborted);

}  // namespace tarnlink
