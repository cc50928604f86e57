// The directive handlers and what they share: each family lives in its own
// file (targets and sections, data, symbols, listing and sources; macros,
// conditionals, structured assembly, structures and debugging information
// in their own modules) and the dispatcher in directives.cpp routes the ids
// to them through the rows of directives.def.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tarnasm/directives.h"
#include "tarnasm/expr.h"

namespace tarnasm {

struct Assembler;

using Handler = DirectiveHandler;

// Every handler a line of directives.def names (one handler may serve
// several ids). A line without one declares nothing here and is refused by
// the table.
#define DIRECTIVE(id, handler, label, ...) DirectiveHandlerFunction handler;
#include "tarnasm/directives.def"
#undef DIRECTIVE

// True when the directive `id` defines the statement label.
bool directive_takes_label(Assembler& a, int32_t id);

// Steps over the rest of the statement.
void skip_to_statement_end(Assembler& a);
// True when multi-byte fields inside byte data are stored low byte first.
bool data_low_byte_first(Assembler& a);
// The unit width of the current section (1 when there is none).
uint16_t current_unit_width(Assembler& a);

// The data .block reserves under -P, for .block's handler (dir_debug.cpp).
int dir_block_data(Assembler& a, const StatementLabel&, const DirectiveEntry*);

// Inside a structure the member directives lay out members instead of
// emitting data (structures.cpp).
bool structure_member_directive(int32_t id);

// Whether a directive defines the statement's label (else the label draws
// warning 5 and is discarded).
enum LabelRule : uint8_t { LABEL_DISCARDED, LABEL_TAKEN, LABEL_UNDER_P };

// The most names one directive is written with.
constexpr size_t kMostDirectiveNames = 6;

// A line of directives.def as the table reads it.
struct DirectiveRow {
    int32_t id;
    Handler handler;
    LabelRule label;
    std::array<const char*, kMostDirectiveNames> names;  // null after the last
};
// The handler of a row, null for a row that names none (refused by
// require_sound_rows).
constexpr Handler directive_handler(Handler handler) { return handler; }
constexpr Handler directive_handler() { return nullptr; }
#define DIRECTIVE_ROW(id, handler, label, ...) \
    DirectiveRow{id, directive_handler(handler), LABEL_##label, {__VA_ARGS__}},

namespace detail {
// Reached with a row only for a faulty table: a throw is no constant
// expression, so the compilation stops there, under the function's name, and
// the compiler's note on the call shows the row (from 0) and its id.
constexpr void directive_ids_not_numbered_in_line_order(std::ptrdiff_t row, int32_t id) {
    if (id != row + 1) throw "refused";
}
constexpr void a_directive_has_no_name(std::ptrdiff_t, bool named) {
    if (!named) throw "refused";
}
constexpr void a_directive_has_no_handler(std::ptrdiff_t, bool handled) {
    if (!handled) throw "refused";
}
constexpr void a_conditional_stands_apart_from_the_run_of_conditionals(std::ptrdiff_t, bool apart) {
    if (apart) throw "refused";
}
}  // namespace detail

// Use as `static_assert(require_sound_rows(rows));`: the rows number the ids
// from 1 in order, each has a name and a handler, and the rows of dir_if are
// those from DIR_IF to DIR_IF_LAST (a false branch skips that run). Names are
// checked on the flat list (require_findable_names).
template <std::size_t N>
consteval bool require_sound_rows(const DirectiveRow (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        const DirectiveRow& row = rows[i];
        detail::directive_ids_not_numbered_in_line_order(std::ptrdiff_t(i), row.id);
        detail::a_directive_has_no_name(std::ptrdiff_t(i), row.names[0] != nullptr);
        detail::a_directive_has_no_handler(std::ptrdiff_t(i), row.handler != nullptr);
        bool inRun = row.id >= DIR_IF && row.id <= DIR_IF_LAST;
        detail::a_conditional_stands_apart_from_the_run_of_conditionals(std::ptrdiff_t(i),
                                                                        inRun != (row.handler == &dir_if));
    }
    return true;
}

// The number of names of the rows.
template <std::size_t N>
constexpr std::size_t directive_name_count(const DirectiveRow (&rows)[N]) {
    std::size_t count = 0;
    for (const DirectiveRow& row : rows)
        for (const char* name : row.names) count += name != nullptr;
    return count;
}

// Every name of the rows with its id, in the rows' order (`M` the count).
template <std::size_t M, std::size_t N>
constexpr std::array<DirectiveEntry, M> directive_names(const DirectiveRow (&rows)[N]) {
    std::array<DirectiveEntry, M> names{};
    std::size_t k = 0;
    for (const DirectiveRow& row : rows)
        for (const char* name : row.names)
            if (name) {
                copy_row_name(names[k].name, name);
                names[k++].id = row.id;
            }
    return names;
}

}  // namespace tarnasm
