// Checks and lookups of the back-ends' table rows: the name lookups are
// binary searches, so each table must stay sorted by name, one row per
// name; the forms dispatch through tables in form order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarnasm/backend.h"

namespace tarnasm {

// Compares two names byte by byte, as the sorted tables are ordered.
constexpr int row_name_compare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        if (!*a) return 0;
    }
}

// Whether the rows are in strictly ascending order of their names.
template <class Row, size_t N>
constexpr bool rows_sorted_by_name(const Row (&rows)[N]) {
    for (size_t i = 1; i < N; ++i) {
        if (row_name_compare(rows[i - 1].name, rows[i].name) >= 0) return false;
    }
    return true;
}

// Whether a form's dispatch table lists one row per form, in the order of
// the forms from `first` on (each row's `form`).
template <class Row, size_t N, class Form>
constexpr bool rows_in_form_order(const Row (&rows)[N], Form first) {
    for (size_t i = 0; i < N; ++i) {
        if (rows[i].form != Form(first + i)) return false;
    }
    return true;
}

// The row of a table keyed by opcode (each row's `opcode`), or null.
template <class Row, size_t N>
constexpr const Row* row_for_opcode(const Row (&rows)[N], uint16_t opcode) {
    for (const Row& r : rows) {
        if (r.opcode == opcode) return &r;
    }
    return nullptr;
}

// The HEX layouts that several target kinds share: one file named after
// the object; one file of words named after the object; or the data (".dat": byte sections and the program space 1
// of word sections) and the program (".pgm": the rest) named after the source.
inline constexpr HexLayout kHexOneFile = {{{".hex", true}, {nullptr, false}},
                                          {{SPACE_ANY, 0, 0}, {SPACE_ANY, 1, 1}, {SPACE_ANY, 1, 1}}};
// One file of the word sections, ".ihx" named after the object.
inline constexpr HexLayout kHexWordsBesideObject = {{{nullptr, false}, {".ihx", true}},
                                                    {{SPACE_ANY, 0, 0}, {SPACE_ANY, 1, 1}, {SPACE_ANY, 1, 1}}};
inline constexpr HexLayout kHexDataAndProgram = {{{".dat", false}, {".pgm", false}},
                                                 {{SPACE_ANY, 0, 0}, {1, 0, 1}, {SPACE_ANY, 1, 1}}};

}  // namespace tarnasm
