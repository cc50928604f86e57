// Message reporting shared by tarnasm and tarnlink: each program keeps every
// text it prints in one table of rows {kind, number, text}, and its reporter
// looks a message up there by kind and number and prints it in the fixed
// line forms "<PROGRAM>-E0012 Error: ", "-W", "-F". The programs keep their
// own tables, counts and limits; this module holds the row layout, the
// typed message names, the lookup, the line forms and the console.
//
// A message is named by a constant of type Message<kind, argument types...>
// (for instance ERR_UNDEFINED, an Error<const char*>), made only from its row
// of the program's list: list_row() refuses at compile time a text whose
// printf conversions do not take exactly the row's types, and a constant is
// made only for a row of its kind and number with its own types; the
// reporters take the arguments as those types and print the constant's own
// row. So the compiler checks every call against its text, with no cast at
// the call and no C varargs in sight of a caller, and no constant prints
// another row's text.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarnrt {

// What a message is: a numbered diagnostic, a line of the usage or banner
// text, a command-file syntax error, a text that a "%s" message carries, an
// error line a program prints whole in its own form, or a line it prints as
// it stands (a run's progress and summary).
enum class MessageKind : uint8_t { Error, Warning, Fatal, Usage, Banner, CommandFile, Text, ErrorLine, Line };
constexpr int kMessageKindCount = 9;

struct MessageRow;
namespace detail {
struct MessageList;
}

// A message of a program's table: its kind and the types of the values its
// text takes, in order; it stands for one row of its program's list, whose
// number and text it carries. Only the list makes one (the constructor is
// private to detail::MessageList, which makes a constant only for a row of
// that kind and number whose value types are the constant's), so no
// constant is without its row or takes other values than its text.
template <MessageKind K, typename... A>
class Message {
public:
    constexpr int number() const;
    constexpr const MessageRow& row() const { return *row_; }
    // Routines that fail answer the number of a message without arguments
    // for their caller to report; a message with arguments cannot become one.
    constexpr operator int() const
        requires(sizeof...(A) == 0)
    {
        return number();
    }

private:
    friend struct detail::MessageList;
    constexpr explicit Message(const MessageRow* row) : row_(row) {}
    const MessageRow* row_;
};
template <typename... A> using Error = Message<MessageKind::Error, A...>;
template <typename... A> using Warning = Message<MessageKind::Warning, A...>;
template <typename... A> using Fatal = Message<MessageKind::Fatal, A...>;
template <typename... A> using Usage = Message<MessageKind::Usage, A...>;
template <typename... A> using Banner = Message<MessageKind::Banner, A...>;
template <typename... A> using CommandFile = Message<MessageKind::CommandFile, A...>;
template <typename... A> using Text = Message<MessageKind::Text, A...>;
template <typename... A> using ErrorLine = Message<MessageKind::ErrorLine, A...>;
template <typename... A> using Line = Message<MessageKind::Line, A...>;

namespace detail {

// The argument types a message may take, each with the conversions that
// print it.
enum class ArgType : uint8_t { None, Int, Char, Long, UnsignedLong, Double, String, Bad };

template <typename T>
constexpr ArgType arg_type() {
    if constexpr (std::is_same_v<T, int>) return ArgType::Int;
    else if constexpr (std::is_same_v<T, char>) return ArgType::Char;
    else if constexpr (std::is_same_v<T, long>) return ArgType::Long;
    else if constexpr (std::is_same_v<T, unsigned long>) return ArgType::UnsignedLong;
    else if constexpr (std::is_same_v<T, double>) return ArgType::Double;
    else if constexpr (std::is_same_v<T, const char*>) return ArgType::String;
    else return ArgType::Bad;
}

// The type that printf conversion `c` with length modifier `length` ("",
// "l") takes.
constexpr ArgType conversion_type(std::string_view length, char c) {
    if (length.empty()) {
        switch (c) {
        case 'd': case 'i': return ArgType::Int;
        case 'c': return ArgType::Char;
        case 's': return ArgType::String;
        case 'f': case 'g': case 'e': case 'G': case 'E': return ArgType::Double;
        default: return ArgType::Bad;
        }
    }
    if (length == "l") {
        switch (c) {
        case 'd': case 'i': return ArgType::Long;
        case 'u': case 'x': case 'X': return ArgType::UnsignedLong;
        case 'f': case 'g': case 'e': case 'G': case 'E': return ArgType::Double;
        default: return ArgType::Bad;
        }
    }
    return ArgType::Bad;
}

// Whether the conversions of `format` take `types[0..count)`, one per
// conversion in order; a conversion this checker does not read (a '*' width,
// an unknown letter, a lone '%') refuses the format.
constexpr bool format_takes(std::string_view format, const ArgType* types, int count) {
    int at = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i < format.size() && format[i] == '%') continue;
        while (i < format.size() && (format[i] == '-' || format[i] == '+' || format[i] == ' ' || format[i] == '#' ||
                                     format[i] == '0'))
            ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        }
        size_t lengthStart = i;
        while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) ++i;
        if (i >= format.size()) return false;
        ArgType wanted = conversion_type(format.substr(lengthStart, i - lengthStart), format[i]);
        if (wanted == ArgType::Bad || at >= count || types[at] != wanted) return false;
        ++at;
    }
    return at == count;
}

}  // namespace detail

// The most values a message's text takes.
constexpr int kMaxMessageValues = 6;

struct MessageRow {
    MessageKind kind;
    int number;
    const char* text;  // exactly as printed; placeholders filled in order
    int arguments;     // how many values the text takes
    detail::ArgType types[kMaxMessageValues];  // their types, in order
};

template <MessageKind K, typename... A>
constexpr int Message<K, A...>::number() const {
    return row_->number;
}

// Whether `format`'s printf conversions take exactly the types A..., in
// order. Accepted: %d %i (int), %c (char), %ld (long), %lu %lx %lX
// (unsigned long), %f %g %e %lf %lg (double), %s (const char*), with flags,
// width and precision; "%%" takes nothing.
template <typename... A>
constexpr bool format_takes(std::string_view format) {
    constexpr detail::ArgType types[] = {detail::arg_type<A>()..., detail::ArgType::None};
    for (int i = 0; i < int(sizeof...(A)); ++i)
        if (types[i] == detail::ArgType::Bad) return false;
    return detail::format_takes(format, types, int(sizeof...(A)));
}

namespace detail {
// Reached only for a faulty list or a constant made outside it: a throw is
// no constant expression, so the compilation stops there, under the
// function's name, and the compiler's notes show the call.
constexpr void a_text_does_not_take_its_rows_value_types(bool takes) {
    if (!takes) throw "refused";
}
constexpr void a_message_constant_has_no_row_of_its_list(bool found) {
    if (!found) throw "refused";
}
constexpr void a_message_constant_takes_other_values_than_its_row(bool same) {
    if (!same) throw "refused";
}

// Where the rows of kind K begin in a list (its end when it has none).
template <const auto& Rows, MessageKind K>
inline constexpr size_t kKindStart = [] {
    size_t i = 0;
    while (i < std::size(Rows) && Rows[i].kind != K) ++i;
    return i;
}();

// Makes the constants of a list (TARNRT_MESSAGE_CONSTANT): the one way to a
// Message, and only for a row of the list of its kind and number whose value
// types are the constant's. The row is looked for where a sound list has it
// (its kind's rows stand together, numbered from 0), else everywhere.
struct MessageList {
    template <const auto& Rows, MessageKind K, typename... A>
    static consteval Message<K, A...> constant(std::type_identity<Message<K, A...>>, int number) {
        const MessageRow* r = nullptr;
        const size_t at = kKindStart<Rows, K> + size_t(number);
        if (number >= 0 && at < std::size(Rows) && Rows[at].kind == K && Rows[at].number == number) r = &Rows[at];
        for (size_t i = 0; !r && i < std::size(Rows); ++i)
            if (Rows[i].kind == K && Rows[i].number == number) r = &Rows[i];
        a_message_constant_has_no_row_of_its_list(r != nullptr);
        constexpr ArgType types[] = {arg_type<A>()..., ArgType::None};
        bool same = r->arguments == int(sizeof...(A));
        for (int i = 0; same && i < r->arguments; ++i) same = r->types[i] == types[i];
        a_message_constant_takes_other_values_than_its_row(same);
        return Message<K, A...>(r);
    }
};
}  // namespace detail

// A row of a list: message `number` of kind K taking values A...; a text
// whose conversions do not take those types does not compile.
template <MessageKind K, typename... A>
consteval MessageRow list_row(std::type_identity<Message<K, A...>>, int number, const char* text) {
    static_assert(sizeof...(A) <= kMaxMessageValues, "a message takes at most kMaxMessageValues values");
    detail::a_text_does_not_take_its_rows_value_types(format_takes<A...>(text));
    return MessageRow{K, number, text, int(sizeof...(A)), {detail::arg_type<A>()...}};
}

// A program keeps its messages in one list, a .def file of lines
// MESSAGE(constant, kind, number, text, value types...). Its header reads the
// list twice: with MESSAGE as TARNRT_MESSAGE_ROW into its array of rows, then
// with MESSAGE as TARNRT_MESSAGE_CONSTANT naming that array, which makes each
// constant from its row. Two constants of one number are two rows of it,
// which message_table() refuses.
#define TARNRT_MESSAGE_ROW(name, kind, number, text, ...) \
    ::tarnrt::list_row(std::type_identity<::tarnrt::kind<__VA_ARGS__>>{}, number, text),
#define TARNRT_MESSAGE_CONSTANT(rows, name, kind, number, text, ...)                                          \
    inline constexpr ::tarnrt::kind<__VA_ARGS__> name = ::tarnrt::detail::MessageList::constant<rows>(       \
        std::type_identity<::tarnrt::kind<__VA_ARGS__>>{}, number);

// A program's message table: the rows of each kind stand together, numbered
// from 0 without a gap (message_table() checks it at compile time).
struct MessageTable {
    const MessageRow* rows;
    size_t count;
};

constexpr bool message_table_valid(const MessageRow* rows, size_t count) {
    bool seen[kMessageKindCount] = {};
    for (size_t i = 0; i < count; ++i) {
        int kind = int(rows[i].kind);
        bool continues = i > 0 && rows[i - 1].kind == rows[i].kind;
        if (continues ? rows[i].number != rows[i - 1].number + 1 : (rows[i].number != 0 || seen[kind])) return false;
        seen[kind] = true;
    }
    return true;
}

template <size_t N>
consteval MessageTable message_table(const MessageRow (&rows)[N]) {
    if (!message_table_valid(rows, N)) throw "each kind's rows must stand together, numbered from 0 without a gap";
    return MessageTable{rows, N};
}

// The rows of one kind.
struct MessageRange {
    const MessageRow* first;
    int count;
};
MessageRange message_range(const MessageTable& table, MessageKind kind);
// The row of message `number` of `kind`, or null when the kind has no such
// row (never another row in its place).
const MessageRow* message_row(const MessageTable& table, MessageKind kind, int number);
// The text of message `number` of `kind` ("" when the kind has no such row).
const char* message_text(const MessageTable& table, MessageKind kind, int number);

// Test instrumentation: a function told of every message whose text a
// program fills in to print it (by its constant or by a bare number). Only
// tests set one, to see which messages their runs printed; the programs
// leave it empty.
using MessageObserver = void (*)(const MessageTable& table, MessageKind kind, int number);
void set_message_observer(MessageObserver observer);

namespace detail {
void observe(const MessageTable& table, MessageKind kind, int number);
// The text of `row` for printing: the row's own when it is one of `table`'s
// rows, else an internal error's (a constant of another program's list).
const char* row_text(const MessageTable& table, const MessageRow& row);
// The text of `row` with its values filled in; the values must be those the
// row takes (the typed front end guarantees it).
std::string message_string_n(const MessageTable& table, const MessageRow* row, ...);
}  // namespace detail

// The text of a message that takes no values.
template <MessageKind K>
const char* message_text(const MessageTable& table, Message<K> m) {
    detail::observe(table, K, m.number());
    return detail::row_text(table, m.row());
}

// The text of message `m` with its values filled in.
template <MessageKind K, typename... A>
std::string message_string(const MessageTable& table, Message<K, A...> m, std::type_identity_t<A>... args) {
    return detail::message_string_n(table, &m.row(), args...);
}

// The text of a message known only by its number (a routine's answer), or
// nothing when the kind has no such row or that message takes values, which
// a bare number cannot give (the caller reports an internal error instead).
std::optional<std::string> bare_message_text(const MessageTable& table, MessageKind kind, int number);

// The line a program prints for a diagnostic: "<PROGRAM>-E0012 Error: ",
// "-W0012 Warning: " or "-F0012 Fatal: ", the text, a newline.
std::string diag_line(const char* program, MessageKind kind, int number, std::string_view text);

// "%s-E%04d Error: ", "%s-W%04d Warning: " or "%s-F%04d Fatal: " (for the
// kinds Error, Warning and Fatal).
std::string diag_prefix(MessageKind kind, const char* program, int number);

// printf-style formatting into a string (any length).
std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format_string_v(const char* format, va_list args);

// Text for the console: appended to `capture` when a caller (a test, the
// fuzzer, an embedding program) collects it, else written to standard output.
void console_write(std::string* capture, std::string_view text);

// The three banner lines both programs print before their usage or their run:
// "<product> Version <version>.", the tool set and the warranty.
std::string banner_text(const char* product, const char* version);
// The end of a program's run: its report on standard output is written out;
// when it could not be (a full disk, a closed pipe), a line on standard
// error says so and the run ends with `failed` unless its `code` already
// says it failed.
int console_end(const char* program, int code, int failed);

// Errors and warnings counted by a program, with their limits.
struct DiagCounts {
    int32_t errors = 0;
    int32_t warnings = 0;
    int32_t errorLimit = 500;
    int32_t warningLimit = 500;
};

}  // namespace tarnrt
