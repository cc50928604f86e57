// tarnasm and tarnlink run in this process as their programs would run them,
// each run starting clean and releasing what it made; the console output is
// kept, not printed.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

// Runs tarnasm with argv {"tarnasm", args...}.
void RunTarnasm(const std::vector<std::string>& args);
// Runs tarnlink with argv {"tarnlink", args...}.
void RunTarnlink(const std::vector<std::string>& args);

}  // namespace fuzz
