// Runs tarnasm inside the test process and scans single lines.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tarnasm/context.h"
#include "tarnasm/targets/backends.h"
#include "tarnasm/tokens.h"
#include "tests/support/testsupport.h"

namespace tarnasm::test {

// A fresh folder, current for the life of the object.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("tarnasm-test", true) {}
};

struct RunResult {
    int exit = 0;
    std::string output;
};

// An assembler run for a test that drives the core's parts directly: the
// console output goes to `output`, and the pools are released when it ends.
struct TestAssembler : Assembler {
    explicit TestAssembler(const BackendTable& backends = kBackends);
    ~TestAssembler();
    std::string output;
};

// Ends `a`'s run and starts a new one in its place (asm_run_start):
// references to `a` stay valid.
void restart(TestAssembler& a, const BackendTable& backends = kBackends);
// The target kind of a built-in target.
const TargetKind* kind_of(Assembler& a, const char* target);
// A copy of `table` in which the back-ends that `replace` picks run `select`
// instead of their own (null: not built); `storage` holds their changed
// descriptors and must outlive the copy.
BackendTable backends_with_select(const BackendTable& table, const std::function<bool(const BackendDesc&)>& replace,
                                  SelectRoutine select, std::vector<BackendDesc>& storage);

// Looks at a run after it, before the pools are released.
using Inspect = std::function<void(Assembler& a)>;

// Runs the assembler with argv {"tarnasm", args...}; `inspect` runs after the
// run and before the pools are released, so it may look at symbols.
RunResult run_assembler(const std::vector<std::string>& args, const Inspect& inspect = {},
                        const BackendTable& backends = kBackends);
// Writes `source` as "t.asm" in a fresh folder and assembles it with -q and
// `options` before the source name.
RunResult assemble(const std::string& source, const std::vector<std::string>& options = {}, const Inspect& inspect = {},
                   const BackendTable& backends = kBackends);

// A section after pass 2, as the object writer would see it.
struct RelocationImage {
    uint32_t address;
    uint8_t operation;
    int width;
    std::string symbol;  // empty for operation 5
    int32_t addend;      // operation 5
    bool operator==(const RelocationImage&) const = default;
};
struct SectionImage {
    std::string name;
    uint8_t space = 0;
    uint8_t kind = 0;
    uint32_t start = 0;
    uint32_t size = 0;
    uint32_t highest = 0;
    std::vector<uint8_t> bytes;
    std::vector<RelocationImage> relocations;
    std::vector<std::pair<uint32_t, uint32_t>> pieces;  // start, length (after merging)
    std::vector<std::pair<uint32_t, int32_t>> lines;     // address, line
};
struct AssemblyImage {
    RunResult run;
    std::vector<SectionImage> sections;  // in layout order
    const SectionImage* section(const std::string& name) const;
    // The bytes of ".text" (empty when it was not used).
    std::vector<uint8_t> text() const;
};
// Assembles `source` (as "t.asm", with -q and `options`) and captures every
// section of the layout; `inspect` runs before the pools are released.
AssemblyImage assemble_image(const std::string& source, const std::vector<std::string>& options = {},
                             const Inspect& inspect = {});
// Bytes as "3A 05 00".
std::string hex(const std::vector<uint8_t>& bytes);
// Address and byte of every data record (type 00) under the extended
// linear address records of an Intel HEX text.
std::map<uint32_t, uint8_t> hex_data_bytes(const std::string& hex);
// The value of a label of name space 4 after the run (inside `inspect`).
uint32_t label_value(Assembler& a, const char* name);

// The diagnostic lines of an output (those naming "TARNASM-").
std::vector<std::string> diagnostics(const std::string& output);
// The message codes of an output ("E0073", "W0010"), in order.
std::vector<std::string> message_codes(const std::string& output);

// Whether rows are in strictly ascending byte order of their names, as the
// binary searches over the installed tables need them.
template <class Row>
bool names_ascending(const Row* rows, int count) {
    for (int i = 1; i < count; ++i) {
        if (std::string(rows[i - 1].name) >= std::string(rows[i].name)) return false;
    }
    return true;
}

// One instruction encoding to check: the source (one or more statements),
// the processor, the bytes of the section and the message codes.
struct EncodingCase {
    const char* source;
    const char* processor;
    const char* bytes;
    std::vector<std::string> messages;
    std::vector<std::string> options = {};
};
// Assembles each case (-p<processor> and its options) and compares the
// bytes of `section` and the message codes.
void check_encodings(const std::vector<EncodingCase>& cases, const char* section = ".text");
// The bytes of a file, or "(missing <path>)" when it cannot be read.
std::string readText(const std::string& path);
// A message line about line `line` of "t.asm": "t.asm: line 0007: " and `text`.
std::string at(int line, const std::string& text);

// Pass-1 scanner state for scanning single lines directly.
class ScanSession {
public:
    // `target`: the processor installed (the default target when null).
    explicit ScanSession(uint32_t options = 0, const char* target = nullptr);
    ~ScanSession();
    // Starts afresh with a new run in the same place (references to `a`
    // stay valid).
    void restart(uint32_t options = 0, const char* target = nullptr);
    TestAssembler a;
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
    void begin(uint32_t options, const char* target);
    void end();
    std::FILE* tokens_ = nullptr;
};

}  // namespace tarnasm::test
