#include "tarnrt/diag.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <vector>

namespace tarnrt {

namespace {

// The banner lines, the same in every program of the tool set.
constexpr Banner<const char*, const char*> BANNER_VERSION{0};
constexpr Banner<> BANNER_TOOL_SET{1};
constexpr Banner<> BANNER_WARRANTY{2};
constexpr Banner<const char*, const char*> BANNER_REPORT_LOST{3};

constexpr MessageRow kBannerRows[] = {
    row(BANNER_VERSION, "%s Version %s."),
    row(BANNER_TOOL_SET, "Part of the Qelmo tool set for Zentrel QV controllers."),
    row(BANNER_WARRANTY, "Provided as is, without warranty of any kind."),
    row(BANNER_REPORT_LOST, "%s: the report could not be written to standard output: %s"),
};
constexpr MessageTable kBanner = message_table(kBannerRows);

std::atomic<MessageObserver> observer{nullptr};

}  // namespace

MessageRange message_range(const MessageTable& table, MessageKind kind) {
    size_t i = 0;
    while (i < table.count && table.rows[i].kind != kind) ++i;
    size_t end = i;
    while (end < table.count && table.rows[end].kind == kind) ++end;
    return MessageRange{table.rows + i, int(end - i)};
}

int message_number(const MessageTable& table, MessageKind kind, int number) {
    MessageRange r = message_range(table, kind);
    return (number < 0 || number >= r.count) ? 0 : number;
}

const MessageRow* message_row(const MessageTable& table, MessageKind kind, int number) {
    MessageRange r = message_range(table, kind);
    if (r.count == 0) return nullptr;
    return &r.first[message_number(table, kind, number)];
}

const char* message_text(const MessageTable& table, MessageKind kind, int number) {
    const MessageRow* row = message_row(table, kind, number);
    return row ? row->text : "";
}

void set_message_observer(MessageObserver o) { observer = o; }

namespace detail {

void observe(const MessageTable& table, MessageKind kind, int number) {
    if (MessageObserver o = observer) o(table, kind, number);
}

std::string message_string_n(const MessageTable& table, MessageKind kind, int number, ...) {
    observe(table, kind, number);
    va_list args;
    va_start(args, number);
    std::string s = format_string_v(message_text(table, kind, number), args);
    va_end(args);
    return s;
}

}  // namespace detail

std::optional<std::string> bare_message_text(const MessageTable& table, MessageKind kind, int number) {
    detail::observe(table, kind, number);
    const MessageRow* row = message_row(table, kind, number);
    if (row && row->arguments != 0) return std::nullopt;
    return std::string(row ? row->text : "");
}

std::string diag_line(const MessageTable& table, const char* program, MessageKind kind, int number,
                      std::string_view text) {
    std::string line = diag_prefix(kind, program, message_number(table, kind, number));
    line.append(text);
    line += '\n';
    return line;
}

std::string diag_prefix(MessageKind kind, const char* program, int number) {
    switch (kind) {
    case MessageKind::Error: return format_string("%s-E%04d Error: ", program, number);
    case MessageKind::Warning: return format_string("%s-W%04d Warning: ", program, number);
    default: break;
    }
    return format_string("%s-F%04d Fatal: ", program, number);
}

std::string format_string_v(const char* format, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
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
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    const int reason = errno ? errno : EIO;
    const std::string line = message_string(kBanner, BANNER_REPORT_LOST, program, std::strerror(reason)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return code != 0 ? code : failed;
}

std::string banner_text(const char* product, const char* version) {
    return message_string(kBanner, BANNER_VERSION, product, version) + "\n" +
           message_string(kBanner, BANNER_TOOL_SET) + "\n" + message_string(kBanner, BANNER_WARRANTY) + "\n";
}

}  // namespace tarnrt
