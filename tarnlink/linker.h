// The state of one link. The driver makes one Linker for a run and hands it
// to every phase, so each phase's signature shows that it works on the run,
// and a second link in the same process (in-process tests, the benchmarks)
// starts clean from a new object. Each module keeps its part in a struct of
// its own, declared in its header.
// The run's pools and names are its own too (tarnrt::RunMemory, bound to
// the thread that made the Linker for the Linker's life): two links in one
// process share nothing but the constant tables.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tarnlink/cmdscan.h"
#include "tarnlink/commands.h"
#include "tarnlink/driver.h"
#include "tarnlink/link.h"
#include "tarnlink/phases.h"
#include "tarnlink/spaces.h"
#include "tarnrt/pool.h"
#include "tarnrt/ptrmap.h"

namespace tarnlink {

struct Linker {
    Linker() = default;
    Linker(const Linker&) = delete;
    Linker& operator=(const Linker&) = delete;

    // First, so that it outlives every other member.
    tarnrt::RunMemory memory;
    tarnrt::RunMemoryScope memoryInUse{memory};

    LnkState run;  // options, names, magic, counts, the input list
    LnkCommandText commands;
    // When set, console output is appended here instead of standard output.
    std::string* console_capture = nullptr;

    // Symbols: the global table (symbols and section names), the table of
    // referenced names, and the static symbols of all modules, newest first
    // (found by no lookup).
    LnkSymbolTable globals{};
    LnkSymbolTable referenced{.in_tag = true};
    LnkSymbol* statics = nullptr;
    // The library member that defines each name: the first in input order,
    // archive order and name order, made once when the search first asks.
    tarnrt::PoolPtrMap<LnkMember> memberOf{};
    bool memberIndexMade = false;

    // The command language.
    LnkToken token;
    LnkScanState scan;
    int expr_parentheses = 0;      // opened in the current expression
    LnkDefine* defines = nullptr;  // define commands in command order

    // Spaces, sections and groups.
    LnkSpace* spaces = nullptr;  // by code, then the group containers
    LnkBankArea* bank_areas = nullptr;
    LnkGroup* groups = nullptr;
    LnkAssign* assigns = nullptr;
    LnkSpecialNames special{};

    // A seam for tests: when set, runs after the placement commands, before
    // any section is placed.
    std::function<void(Linker&)> commands_done;

    // The relocated line-number entries of every fragment, in the order
    // relocation made them (a fragment's linenoPointer is its offset here).
    std::vector<uint8_t> lineNumbers;

    // Outputs.
    CoffLayout coff;
    LnkOutputs outputs;
    MapState map;
};

inline bool lnk_opt(const Linker& lk, uint32_t bit) { return (lk.run.options & bit) != 0; }
// Whether the current token is the single character `c`.
inline bool lnk_token_is(const Linker& lk, char c) { return lk.token.kind == TOK_CHAR && lk.token.ch == c; }

}  // namespace tarnlink
