// Runs the linker inside the test process in a fresh folder, and evaluates
// single link expressions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tarnlink/cmdexpr.h"

namespace tarnlink::test {

// A fresh folder, current for the life of the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file into the folder (bytes as given) and returns its name.
    std::string write(const std::string& name, const std::string& bytes) const;
    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::string path_;
    std::string previous_;
};

struct RunResult {
    int exit = 0;
    std::string output;
    // The diagnostic lines ("TARNLINK-..."), without their line ends.
    std::vector<std::string> diagnostics() const;
    // Whether some line of the output equals `line`.
    bool hasLine(const std::string& line) const;
};

// When `inspect` runs: after the run (before the pools are released), or
// right after the placement commands, before any section is placed.
enum class Inspect { AtEnd, AfterCommands };

// Runs the linker with argv {"tarnlink", args...} in the current folder.
RunResult run_linker(const std::vector<std::string>& args, const std::function<void()>& inspect = {},
                     Inspect when = Inspect::AtEnd);

// Evaluates one expression with fresh linker state (no spaces or symbols
// unless `setup` makes them); the messages are in `output`.
struct EvalResult {
    int status = 0;
    LnkValue value;
    std::string output;
};
EvalResult evaluate(const std::string& expression, const std::function<void()>& setup = {});

}  // namespace tarnlink::test
