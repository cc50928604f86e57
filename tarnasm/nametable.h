// Compile-time checks of a table of names that a search finds with the input
// lower-cased (the directive table): a name written with a capital letter
// could never be found, and a name on two rows would be found on one of them
// only. `require_findable_names` refuses such a table when it compiles; the
// two finders say which row, for the checks' own tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace tarnasm {

constexpr std::ptrdiff_t kNoRow = -1;

// The first row whose name holds a capital letter, or kNoRow.
template <class Row, std::size_t N>
constexpr std::ptrdiff_t first_name_with_capital(const std::array<Row, N>& rows) {
    for (std::size_t i = 0; i < N; ++i) {
        for (const char* c = rows[i].name; *c; ++c) {
            if (*c >= 'A' && *c <= 'Z') return std::ptrdiff_t(i);
        }
    }
    return kNoRow;
}

// Compares two names byte by byte as unsigned characters: negative, 0 or
// positive (the order of the table's binary search).
constexpr int compare_names(const char* x, const char* y) {
    for (; *x && *x == *y; ++x, ++y) {
    }
    return static_cast<unsigned char>(*x) - static_cast<unsigned char>(*y);
}

// The first row whose name an earlier row already has, or kNoRow. The rows
// are sorted by name (then by row) so that equal names stand side by side.
template <class Row, std::size_t N>
constexpr std::ptrdiff_t first_repeated_name(const std::array<Row, N>& rows) {
    std::array<std::size_t, N> order{};
    for (std::size_t i = 0; i < N; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        int c = compare_names(rows[x].name, rows[y].name);
        return c != 0 ? c < 0 : x < y;
    });
    std::ptrdiff_t first = kNoRow;
    for (std::size_t k = 1; k < N; ++k) {
        if (compare_names(rows[order[k - 1]].name, rows[order[k]].name) != 0) continue;
        if (first == kNoRow || std::ptrdiff_t(order[k]) < first) first = std::ptrdiff_t(order[k]);
    }
    return first;
}

namespace detail {
// Reached with a row only for a faulty table: a throw is no constant
// expression, so the compilation stops there, under the function's name, and
// the compiler's note on the call shows the name and its row.
constexpr void a_name_with_a_capital_letter_can_never_be_found(const char*, std::ptrdiff_t row) {
    if (row != kNoRow) throw "refused";
}
constexpr void a_name_stands_on_two_rows(const char*, std::ptrdiff_t row) {
    if (row != kNoRow) throw "refused";
}
}  // namespace detail

// Use as `static_assert(require_findable_names(table));`.
template <class Row, std::size_t N>
consteval bool require_findable_names(const std::array<Row, N>& rows) {
    std::ptrdiff_t capital = first_name_with_capital(rows);
    detail::a_name_with_a_capital_letter_can_never_be_found(capital == kNoRow ? "" : rows[capital].name, capital);
    std::ptrdiff_t repeated = first_repeated_name(rows);
    detail::a_name_stands_on_two_rows(repeated == kNoRow ? "" : rows[repeated].name, repeated);
    return true;
}

// The same of a plain array.
template <class Row, std::size_t N>
constexpr std::ptrdiff_t first_name_with_capital(const Row (&rows)[N]) {
    return first_name_with_capital(std::to_array(rows));
}
template <class Row, std::size_t N>
constexpr std::ptrdiff_t first_repeated_name(const Row (&rows)[N]) {
    return first_repeated_name(std::to_array(rows));
}
template <class Row, std::size_t N>
consteval bool require_findable_names(const Row (&rows)[N]) {
    return require_findable_names(std::to_array(rows));
}

}  // namespace tarnasm
