// What the watch list offers of the project's define tables.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

class DefineLookups;

// The names of define table `kind` by entry number - 1, every entry of the
// table (1 to its length); free or unnamed entries give an empty name. Empty
// for a kind without a table.
std::vector<std::string> MonitorDefineNames(DefineLookups& lookups, int kind);

}  // namespace qelmo
