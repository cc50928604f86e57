// Runs the linker inside the test process in a fresh folder, and evaluates
// single link expressions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tarnlink/cmdexpr.h"
#include "tarnlink/linker.h"
#include "tests/support/testsupport.h"

namespace tarnlink::test {

// A fresh folder, current for the life of the object.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("tarnlink-test", true) {}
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

// Looks at a run, before the pools are released.
using Look = std::function<void(Linker& lk)>;

// Runs the linker with argv {"tarnlink", args...} in the current folder.
RunResult run_linker(const std::vector<std::string>& args, const Look& inspect = {}, Inspect when = Inspect::AtEnd);

// The display names of the input modules in link order (inside `inspect`).
std::vector<std::string> inputNames(Linker& lk);

// Evaluates one expression with fresh linker state (no spaces or symbols
// unless `setup` makes them); the messages are in `output`.
struct EvalResult {
    int status = 0;
    LnkValue value;
    std::string output;
};
EvalResult evaluate(const std::string& expression, const Look& setup = {});

}  // namespace tarnlink::test
