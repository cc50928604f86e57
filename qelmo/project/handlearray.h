// One element per handle of an enum that ends with `Count`: the size follows
// the enum, an appended handle grows it, and it is indexed by the handle
// alone. A value outside the enum (its `Count`, a handle appended after it,
// a number cast to the enum) is refused: in a constant expression the build
// fails, at run time the program stops before it reads or writes past the end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace qelmo {

// The number of handles of an enum that ends with `Count`.
template <class Handle>
inline constexpr std::size_t kHandleCount = std::size_t(Handle::Count);

namespace detail {
// Not constexpr: reached while compiling, it stops the constant evaluation.
[[noreturn]] inline void HandleOutOfRange(std::size_t i, std::size_t count) {
    std::fprintf(stderr, "handle %zu is past the last of its %zu\n", i, count);
    std::abort();
}
}  // namespace detail

// The place of a handle, refused when it is outside the enum (a negative
// value turns into a large one and is refused with the rest).
template <class Handle>
constexpr std::size_t HandleIndex(Handle h) {
    const auto i = std::size_t(h);
    if (i >= kHandleCount<Handle>) detail::HandleOutOfRange(i, kHandleCount<Handle>);
    return i;
}

template <class Handle, class T>
class HandleArray {
public:
    constexpr T& operator[](Handle h) { return items_[HandleIndex(h)]; }
    constexpr const T& operator[](Handle h) const { return items_[HandleIndex(h)]; }
    static constexpr std::size_t size() { return kHandleCount<Handle>; }
    constexpr auto begin() { return items_.begin(); }
    constexpr auto end() { return items_.end(); }
    constexpr auto begin() const { return items_.begin(); }
    constexpr auto end() const { return items_.end(); }

private:
    std::array<T, kHandleCount<Handle>> items_{};
};

// The row of a handle in a table that holds one row per handle, in the
// handles' order; the table's length is checked against the enum's.
template <class Handle, class Row, std::size_t N>
constexpr const Row& HandleRow(const Row (&rows)[N], Handle h) {
    static_assert(N == kHandleCount<Handle>, "the table needs one row per handle");
    return rows[HandleIndex(h)];
}

}  // namespace qelmo
