// The link map is not built yet: -m is accepted and nothing is written.
#include "tarnlink/phases.h"

namespace tarnlink {

void lnk_map_open(const char*) {}
void lnk_map_command_line(const std::string&) {}
void lnk_map_diagnostic(const std::string&) {}
void lnk_map_close(bool) {}

}  // namespace tarnlink
