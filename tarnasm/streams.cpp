// Input streams and the statement reader.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tarnasm/streams.h"

#include "platform/path.h"
#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/macro.h"
#include "tarnasm/output.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

void stream_set_main(Assembler& a, std::FILE* file, const std::string& path) {
    AsmStream& s = a.streams.stack[0];
    s = AsmStream{};
    s.file = file;
    s.line = 0;
    s.path = path;
    s.display_name = platform::path::fileName(path);
    s.type[0] = 'A';
    s.type[1] = ' ';
    s.type[2] = ' ';
    a.output.inputs.add(path, fileno(file));
}

bool stream_push_include(Assembler& a, std::FILE* file, const std::string& path) {
    if (a.streams.include_depth + 1 >= kMaxStreams) return false;
    AsmStream& s = a.streams.stack[++a.streams.include_depth];
    s = AsmStream{};
    s.file = file;
    s.path = path;
    s.display_name = platform::path::fileName(path);
    s.type[0] = char('A' + a.streams.include_depth);
    s.type[1] = ' ';
    s.type[2] = ' ';
    a.output.inputs.add(path, fileno(file));
    return true;
}

void streams_close_all(Assembler& a) {
    for (auto& s : a.streams.stack) {
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
    }
    a.streams.include_depth = 0;
}

void stream_rewind_main(Assembler& a) {
    AsmStream& s = a.streams.stack[0];
    std::rewind(s.file);
    s.at = s.end = 0;
    s.at_eof = false;
}

namespace {

// An empty line in `buf`.
int emptyLine(char* buf) {
    buf[0] = '\n';
    buf[1] = '\0';
    return 1;
}

}  // namespace

int read_source_line(Assembler& a, AsmStream& s, char* buf, bool& tooLong) {
    // The buffer starts small and doubles at each refill that follows a
    // read that filled it: a short source then touches (and zero-fills) one
    // page instead of sixteen. It always holds more than the longest line
    // with its CR LF.
    constexpr size_t kFirstBufferBytes = size_t(1) << 12;
    constexpr size_t kBufferBytes = size_t(1) << 16;
    constexpr size_t kLineWithEnd = size_t(kLineMax) + 2;
    static_assert(kFirstBufferBytes > kLineWithEnd);
    tooLong = false;
    for (;;) {
        const size_t left = s.end - s.at;
        const char* p = s.buffer.data() + s.at;
        if (s.skipping) {
            // The rest of a line that is too long, up to its line feed.
            const auto* feed = left ? static_cast<const char*>(std::memchr(p, '\n', left)) : nullptr;
            if (feed || s.at_eof) {
                s.at = feed ? s.at + size_t(feed - p) + 1 : s.end;
                s.skipping = false;
                tooLong = true;
                return emptyLine(buf);
            }
            s.at = s.end;
        } else {
            const size_t span = std::min(left, kLineWithEnd);
            const auto* feed = span ? static_cast<const char*>(std::memchr(p, '\n', span)) : nullptr;
            if (feed || (s.at_eof && left > 0)) {
                // A line, or the last line of a file that does not end in a
                // line feed.
                size_t n = feed ? size_t(feed - p) : left;
                s.at += feed ? n + 1 : n;
                if (feed && n > 0 && p[n - 1] == '\r') --n;
                if (n > size_t(kLineMax)) {
                    tooLong = true;
                    return emptyLine(buf);
                }
                // Pass 2 reads its tokens back from pass 1's records, so
                // only the listing reads the line's text there. (Its option
                // is fixed for the run: a line read without its text is
                // never listed.)
                if (a.pass != 2 || opt(a, OPT_LISTING)) {
                    std::memcpy(buf, p, n);
                    buf[n] = '\n';
                    buf[n + 1] = '\0';
                }
                return int(n + 1);
            }
            if (left >= kLineWithEnd) {
                s.skipping = true;
                continue;
            }
        }
        if (s.at_eof) return -1;
        const size_t kept = s.end - s.at;
        if (s.buffer.size() < kBufferBytes && s.end == s.buffer.size())
            s.buffer.resize(std::max(kFirstBufferBytes, 2 * s.buffer.size()));
        if (kept) std::memmove(s.buffer.data(), s.buffer.data() + s.at, kept);
        s.at = 0;
        s.end = kept;
        size_t got = std::fread(s.buffer.data() + s.end, 1, s.buffer.size() - s.end, s.file);
        if (got == 0 && std::ferror(s.file)) asm_report_fatal(a, FATAL_READ_SOURCE);
        s.end += got;
        if (got == 0) s.at_eof = true;
    }
}

namespace {

// Fetches the next line into a.streams.line from the active source; false at the end
// of the main source.
bool fetchLine(Assembler& a) {
    for (;;) {
        if (a.state.structured_generating) {
            int n = structured_next_line(a, a.streams.line);
            if (n >= 0) {
                a.streams.line_length = n;
                a.streams.current->type[2] = '*';
                return true;
            }
            a.state.structured_generating = false;
        }
        if (a.state.macro_expanding) {
            int n = macro_next_line(a, a.streams.line);
            if (n >= 0) {
                a.streams.line_length = n;
                a.streams.current = macro_stream(a);
                a.streams.current->type[2] = ' ';
                return true;
            }
            continue;  // the expansion ended; read from the outer stream
        }
        AsmStream& s = a.streams.stack[a.streams.include_depth];
        a.streams.current = &s;
        int n = -1;
        if (s.file) {
            // Through a local: a store to the flag itself would make every
            // field read after it be read again.
            bool tooLong = false;
            n = read_source_line(a, s, a.streams.line, tooLong);
            a.streams.line_too_long = tooLong;
        }
        if (n >= 0) {
            a.streams.line_length = n;
            ++s.line;
            s.type[2] = ' ';
            return true;
        }
        if (a.streams.include_depth == 0) return false;
        std::fclose(s.file);
        s.file = nullptr;
        --a.streams.include_depth;
    }
}

}  // namespace

void asm_read_statement(Assembler& a) {
    a.scan = ScanFlags{};
    ++a.streams.statement_count;
    a.sections.statement_units = 0;
    a.sections.statement_overflow = false;
    a.state.operands_lost = false;
    if (!a.state.structured_generating) {
        pool_release(POOL_STATEMENT);
        if (!a.state.macro_expanding && !a.state.cond_open && !a.state.structured_open) pool_release(POOL_CONSTRUCT);
    }
    a.streams.line_too_long = false;
    if (!a.streams.end_of_source && !fetchLine(a)) {
        a.streams.end_of_source = true;
        a.streams.line[0] = '\n';
        a.streams.line[1] = '\0';
        a.streams.line_length = 1;
    }
    // Errors are printed in pass 2, which reads the same lines.
    if (a.streams.line_too_long) asm_report_error(a, ERR_LINE_TOO_LONG, kLineMax);
    scanner_start_line(a, a.streams.line);
    next_token(a);
}

}  // namespace tarnasm
