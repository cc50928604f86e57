// The phases of a link after loading: allocation, relocation, the outputs
// and the link map. Each is one entry point over the run-wide records.
#pragma once

#include <functional>
#include <string>

namespace tarnlink {

// Allocation: groups, frame overlay, the placement commands (pass 3 over the
// command text file), placement of every space, final symbol values and the
// define commands. Afterwards no section base or fragment address changes.
void lnk_allocate();
// A seam for tests: when set, runs after the placement commands, before any
// section is placed.
extern std::function<void()> g_lnk_commands_done;

// Relocation of every module and the entry point. Afterwards the fragments'
// data are final.
void lnk_relocate_modules();

// The HEX image, symbol file and linked object (only when no error counted).
void lnk_write_output();

// The link map: opened after pass 1 with its front page, the command list
// in pass 2, every error and warning where it occurs, and the body at the end.
// The map's name: the -m name, with ".map" when it has none.
std::string lnk_map_file_name(const char* outputName);
void lnk_map_open(const char* outputName);
void lnk_map_command_line(const std::string& text);
void lnk_map_diagnostic(const std::string& line);
// Writes the body unless `aborted`, then closes the map.
void lnk_map_close(bool aborted);
// Closes the map as it stands (a fatal error): no body.
void lnk_map_abort();
// Forgets the outputs not yet put in place (a fatal error).
void lnk_outputs_abandon();

}  // namespace tarnlink
