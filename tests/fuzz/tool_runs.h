// tarnasm and tarnlink run in this process as their programs would run them,
// each run starting clean and releasing what it made; the console output is
// kept, not printed.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

// What a run printed (kept, not shown) and its exit code.
struct ToolRun {
    int exit = 0;
    std::string console;
};

// Runs tarnasm with argv {"tarnasm", args...}.
ToolRun RunTarnasm(const std::vector<std::string>& args);
// Runs tarnlink with argv {"tarnlink", args...}.
void RunTarnlink(const std::vector<std::string>& args);

}  // namespace fuzz
