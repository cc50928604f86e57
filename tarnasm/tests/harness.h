// Runs tarnasm inside the test process and scans single lines.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tarnasm/tokens.h"

namespace tarnasm::test {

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

private:
    std::string path_;
    std::string previous_;
};

struct RunResult {
    int exit = 0;
    std::string output;
};

// Runs the assembler with argv {"tarnasm", args...}; `inspect` runs after the
// run and before the pools are released, so it may look at symbols.
RunResult run_assembler(const std::vector<std::string>& args, const std::function<void()>& inspect = {});
// Writes `source` as "t.asm" in a fresh folder and assembles it with -q and
// `options` before the source name.
RunResult assemble(const std::string& source, const std::vector<std::string>& options = {},
                   const std::function<void()>& inspect = {});

// The diagnostic lines of an output (those naming "TARNASM-").
std::vector<std::string> diagnostics(const std::string& output);

// Pass-1 scanner state for scanning single lines directly.
class ScanSession {
public:
    explicit ScanSession(uint32_t options = 0);
    ~ScanSession();
    // Every token of the line (scanned from `mode`) up to the line end; a
    // token that ends the line is not included.
    std::vector<AsmToken> scan(const std::string& line, int mode = SCAN_OPERANDS);
    AsmToken first(const std::string& line, int mode = SCAN_OPERANDS);
    // Sets `line` as the statement and makes its first token current with
    // next_token (scanned and recorded in pass 1, replayed in pass 2).
    void start_statement(const std::string& line, int mode = SCAN_OPERANDS);
    // Ends pass 1 and replays the recorded tokens from their start in pass 2.
    void begin_pass_two();

private:
    std::FILE* tokens_;
};

}  // namespace tarnasm::test
