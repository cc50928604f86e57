// tarnasm's option and listing flag bits, the names given on the command
// line, and the pools' roles.
#pragma once

#include <cstdint>
#include <string>

namespace tarnasm {

// Bits of a.options. The low three bits hold the statement's byte count for
// the listing; bits 19 to 26 are the listing switches and 28 to 30 the
// statement's listing state; bits 27 and 31 steer the scanner.
constexpr uint32_t OPT_BYTE_COUNT = 0x7;
constexpr uint32_t OPT_OUTPUT = 0x08;          // -o
constexpr uint32_t OPT_ABSOLUTE = 0x10;        // -a
constexpr uint32_t OPT_DEBUG = 0x20;           // -g
constexpr uint32_t OPT_LINE_NUMBERS = 0x40;    // -g (line-number request)
constexpr uint32_t OPT_NO_WARNINGS = 0x80;     // -w
constexpr uint32_t OPT_QUIET = 0x100;          // -q
constexpr uint32_t OPT_WARNING_ERROR = 0x200;  // -W
constexpr uint32_t OPT_PROCESSOR = 0x400;      // -p given
constexpr uint32_t OPT_COMPAT = 0x800;         // -P
constexpr uint32_t OPT_RELAX = 0x1000;         // -J
constexpr uint32_t OPT_DIRECTIVE_13 = 0x2000;  // directive state
constexpr uint32_t OPT_LISTING = 0x4000;       // -l
constexpr uint32_t OPT_SYMBOL_TABLE = 0x8000;  // -t
constexpr uint32_t OPT_XREF = 0x10000;         // -x
constexpr uint32_t OPT_REF_COUNTS = 0x20000;   // -r
constexpr uint32_t OPT_DIRECTIVE_18 = 0x40000; // directive state
constexpr uint32_t OPT_LIST_ON = 1u << 19;
constexpr uint32_t OPT_LIST_DATA = 1u << 20;
constexpr uint32_t OPT_LIST_MDATA = 1u << 21;
constexpr uint32_t OPT_LIST_MACRO = 1u << 22;
constexpr uint32_t OPT_LIST_LOGIC = 1u << 23;
constexpr uint32_t OPT_LIST_MLOGIC = 1u << 24;
constexpr uint32_t OPT_LIST_STRUCT = 1u << 25;
constexpr uint32_t OPT_LIST_MSTRUCT = 1u << 26;
constexpr uint32_t OPT_LIST_SWITCHES = 0xFFu << 19;
constexpr uint32_t OPT_CONDITIONS_FIRST = 1u << 27;
constexpr uint32_t OPT_STATE_MACRO = 1u << 28;
constexpr uint32_t OPT_STATE_FALSE = 1u << 29;
constexpr uint32_t OPT_STATE_GENERATED = 1u << 30;
constexpr uint32_t OPT_BLOCK_COMMENT = 1u << 31;

// Pools: 0 for the whole run, 1 per pass, 2 across the statements of an open
// macro expansion, conditional or structured construct, 3 per statement.
constexpr int POOL_RUN = 0;
constexpr int POOL_PASS = 1;
constexpr int POOL_CONSTRUCT = 2;
constexpr int POOL_STATEMENT = 3;

// Names from the command line and the listing directives.
struct AsmNames {
    std::string object;    // -o<name>
    std::string listing;   // -l<name>
    std::string title;     // at most 100 characters
    std::string subtitle;  // at most 100 characters
};

constexpr const char* kProgramName = "TARNASM";
constexpr const char* kProductName = "Tarn Macro Assembler";
constexpr const char* kProductVersion = "K2.14";

}  // namespace tarnasm
