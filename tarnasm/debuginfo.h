// A symbolic debugging record of a symbol, made in pass 1 and reused in
// pass 2; the object writer turns it into auxiliary entries.
#pragma once

#include <cstdint>

#include "tarnasm/symbols.h"

namespace tarnasm {

struct DebugRecord {
    const char* name = nullptr;
    AsmSymbol* symbol = nullptr;
    DebugRecord* next_member = nullptr;
    DebugRecord* locals = nullptr;
    DebugRecord* tags = nullptr;
    DebugRecord* blocks = nullptr;
    AsmValueBits value{};
    uint32_t type = 0;  // the upper half goes to the auxiliary entry
    uint8_t storage = 0;
    int32_t size = 0;
    DebugRecord* tag = nullptr;
    uint16_t dimensions[4] = {0, 0, 0, 0};
    uint32_t start_address = 0, end_address = 0;
    int32_t start_line = 0, end_line = 0;
    int32_t first_line_entry = 0;
    int32_t entry_count = 0;  // symbol-table entries the record adds
};

}  // namespace tarnasm
