/*
 * Looks messages up in a program's table, fills in their values and builds the diagnostic, banner
 * and console text. A lookup finds the block of rows of one kind and uses the message number as an
 * index into it, which relies on the order message_table() enforces. Texts with values pass
 * through message_string_n, which notifies the observer, checks that the row belongs to the table
 * and formats with format_string_v. Console output may fail unnoticed until console_end, which
 * must therefore come after the last write.
 */
#include "tarnrt/diag.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <functional>
#include <vector>

namespace tarnrt {

namespace {

// The banner lines, the same in every program of the tool set, and the text
// printed for a constant of another program's list.
#define TARNRT_OWN_MESSAGES(MESSAGE)                                                                       \
    MESSAGE(BANNER_VERSION, Banner, 0, "%s Version %s.", const char*, const char*)                       \
    MESSAGE(BANNER_TOOL_SET, Banner, 1, "Part of the Qelmo tool set for Zentrel QV controllers.")         \
    MESSAGE(BANNER_WARRANTY, Banner, 2, "Provided as is, without warranty of any kind.")                 \
    MESSAGE(BANNER_REPORT_LOST, Banner, 3, "%s: the report could not be written to standard output: %s", \
            const char*, const char*)                                                                    \
    MESSAGE(TEXT_FOREIGN_MESSAGE, Text, 0, "Internal error: a message of another program's table")

// The list is expanded twice, rows first, because each constant made below points at its row in
// this array.
constexpr MessageRow kOwnRows[] = {TARNRT_OWN_MESSAGES(TARNRT_MESSAGE_ROW)};
#define OWN_CONSTANT(...) TARNRT_MESSAGE_CONSTANT(kOwnRows, __VA_ARGS__)
TARNRT_OWN_MESSAGES(OWN_CONSTANT)
#undef OWN_CONSTANT
constexpr MessageTable kOwn = message_table(kOwnRows);

// Atomic, so one thread may set it while others print; null means nobody is told.
std::atomic<MessageObserver> observer{nullptr};

}  // namespace

// Both scans stop at the table's end, so an absent kind gives an empty range. In kOwnRows, Text
// starts after four Banner rows and yields rows + 4 with count 1.
MessageRange message_range(const MessageTable& table, MessageKind kind) {
    size_t i = 0;
    while (i < table.count && table.rows[i].kind != kind) ++i;
    size_t end = i;
    while (end < table.count && table.rows[end].kind == kind) ++end;
    return MessageRange{table.rows + i, int(end - i)};
}

const MessageRow* message_row(const MessageTable& table, MessageKind kind, int number) {
    MessageRange r = message_range(table, kind);
    return (number < 0 || number >= r.count) ? nullptr : &r.first[number];
}

const char* message_text(const MessageTable& table, MessageKind kind, int number) {
    const MessageRow* row = message_row(table, kind, number);
    return row ? row->text : "";
}

void set_message_observer(MessageObserver o) { observer = o; }

namespace detail {

void observe(const MessageTable& table, MessageKind kind, int number) {
    // Reads the observer once, so a reset to null between the test and the call has no effect.
    if (MessageObserver o = observer) o(table, kind, number);
}

const char* row_text(const MessageTable& table, const MessageRow& row) {
    // Built-in < on pointers into different arrays has no specified result; std::less gives a
    // total order, which a foreign row needs.
    const bool ours = std::less_equal<const MessageRow*>()(table.rows, &row) &&
                      std::less<const MessageRow*>()(&row, table.rows + table.count);
    return ours ? row.text : message_text(kOwn, TEXT_FOREIGN_MESSAGE);
}

std::string message_string_n(const MessageTable& table, const MessageRow* row, ...) {
    observe(table, row->kind, row->number);
    const char* text = row_text(table, *row);
    // A different pointer means the internal error text was substituted. It is returned
    // unformatted, since the arguments belong to the other row.
    if (text != row->text) return text;
    va_list args;
    va_start(args, row);
    std::string s = format_string_v(text, args);
    va_end(args);
    return s;
}

}  // namespace detail

std::optional<std::string> bare_message_text(const MessageTable& table, MessageKind kind, int number) {
    detail::observe(table, kind, number);
    const MessageRow* row = message_row(table, kind, number);
    if (!row || row->arguments != 0) return std::nullopt;
    return std::string(row->text);
}

std::string diag_line(const char* program, MessageKind kind, int number, std::string_view text) {
    std::string line = diag_prefix(kind, program, number);
    line.append(text);
    line += '\n';
    return line;
}

std::string diag_prefix(MessageKind kind, const char* program, int number) {
    switch (kind) {
    case MessageKind::Error: return format_string("%s-E%04d Error: ", program, number);
    case MessageKind::Warning: return format_string("%s-W%04d Warning: ", program, number);
    // Every kind but Error and Warning takes the Fatal form.
    default: break;
    }
    return format_string("%s-F%04d Fatal: ", program, number);
}

std::string format_string_v(const char* format, va_list args) {
    char small[512];
    va_list copy;
    // The first pass uses up its argument list, so it works on a copy and leaves args for the
    // second.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the terminator: 511 characters still fit in small, while 512 need the second
    // pass with 513 bytes.
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), size_t(n));
}

std::string format_string(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = format_string_v(format, args);
    va_end(args);
    return s;
}

void console_write(std::string* capture, std::string_view text) {
    if (capture) capture->append(text);
    else std::fwrite(text.data(), 1, text.size(), stdout);
}

int console_end(const char* program, int code, int failed) {
    // Clears a stale errno. If an earlier write failed but this flush succeeds, errno may stay 0
    // and EIO is reported instead.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    const int reason = errno ? errno : EIO;
    const std::string line = message_string(kOwn, BANNER_REPORT_LOST, program, std::strerror(reason)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return code != 0 ? code : failed;
}

std::string banner_text(const char* product, const char* version) {
    return message_string(kOwn, BANNER_VERSION, product, version) + "\n" +
           message_string(kOwn, BANNER_TOOL_SET) + "\n" + message_string(kOwn, BANNER_WARRANTY) + "\n";
}

}  // namespace tarnrt
