// The state of one assembly run. The driver makes one Assembler for a run and
// hands it to every step, so each step's signature shows that it works on the
// run, and a second run in the same process (in-process tests, fuzzing, the
// benchmarks) starts clean from a new object. Each module keeps its part in a
// struct of its own, declared in its header. Only the core includes this
// file; a back-end sees the run through its BackendContext (backend.h).
// The run's pools and names are its own too (tarnrt::RunMemory, bound to
// the thread that made the Assembler for the Assembler's life): two runs in
// one process share nothing but the constant tables.
#pragma once

#include <cstdint>
#include <string>

#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/debuginfo.h"
#include "tarnasm/directives.h"
#include "tarnasm/driver.h"
#include "tarnasm/expr.h"
#include "tarnasm/listing.h"
#include "tarnasm/macro.h"
#include "tarnasm/output.h"
#include "tarnasm/scanner.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"
#include "tarnasm/tokens.h"
#include "tarnrt/diag.h"
#include "tarnrt/pool.h"

namespace tarnasm {

struct Assembler {
    explicit Assembler(const BackendTable& table) : backends(&table), backend_data(table.rows.size(), nullptr) {}
    Assembler(const Assembler&) = delete;
    Assembler& operator=(const Assembler&) = delete;

    // First, so that it outlives every other member.
    tarnrt::RunMemory memory;
    tarnrt::RunMemoryScope memoryInUse{memory};

    const BackendTable* backends;  // the back-ends the program was built with

    // Command line and diagnostics.
    uint32_t options = 0;  // option and listing flags (asm.h)
    int pass = 0;          // 1 during pass 1, 2 during pass 2, 0 before
    AsmNames names;
    IncludePath* include_paths = nullptr;  // newest first
    tarnrt::DiagCounts diag;
    // When set, console output is appended here instead of standard output.
    std::string* console_capture = nullptr;
    TempFiles temps;

    // Sources, tokens and the statement.
    StreamState streams;
    ScannerState scanner;
    AsmToken token;  // the current token
    ScanFlags scan;
    TokenStreamState tokens;
    AsmPassState state;

    // Symbols, targets, sections and expressions.
    SymbolState symbols;
    TargetState targets;
    SectionState sections;
    RelaxState relax;
    ExprState expr;

    // The processor back-end.
    ProcessorDesc processor;
    NameClassTables name_classes;  // the tables the names' notes come from
    uint32_t decoder_flags = 0;
    std::vector<void*> backend_data;  // each back-end's own state for the run, in table order
    void* no_backend_data = nullptr;
    void** backend_slot = &no_backend_data;  // the running back-end's entry of backend_data
    BackendContext backend{*this, token, pass, options, processor, decoder_flags, sections.current, backend_slot};

    // Directives, macros, conditional and structured assembly.
    DirectiveState directives;
    MacroState macros;
    ConditionalFrame* conditionals = nullptr;  // the innermost open frame
    StructuredState structured;
    StructureState structures;  // the structure being defined
    DebugState debug;           // the debugging records

    // Outputs.
    ListingState listing;
    OutputState output;
    ObjectState object;
};

inline bool opt(const Assembler& a, uint32_t bits) { return (a.options & bits) != 0; }
inline bool cond_branch_false(const Assembler& a) { return cond_branch_false(a.state); }

}  // namespace tarnasm
