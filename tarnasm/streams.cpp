// Input streams and the statement reader.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tarnasm/streams.h"

#include "platform/path.h"
#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/macro.h"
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

int read_source_line(Assembler& a, AsmStream& s, char* buf) {
    // The buffer starts small and doubles at each refill that follows a
    // read that filled it: a short source then touches (and zero-fills) one
    // page instead of sixteen. It always holds more than the longest line.
    constexpr size_t kFirstBufferBytes = size_t(1) << 12;
    constexpr size_t kBufferBytes = size_t(1) << 16;
    static_assert(kFirstBufferBytes > size_t(kLineMax));
    for (;;) {
        const size_t left = s.end - s.at;
        const char* p = s.buffer.data() + s.at;
        const size_t span = std::min(left, size_t(kLineMax));
        const auto* feed = span ? static_cast<const char*>(std::memchr(p, '\n', span)) : nullptr;
        if (feed || left >= size_t(kLineMax) || (s.at_eof && left > 0)) {
            // A line, the first kLineMax characters of a longer one, or the
            // last line of a file that does not end in a line feed.
            size_t n = feed ? size_t(feed - p) : span;
            std::memcpy(buf, p, n);
            s.at += feed ? n + 1 : n;
            if (feed && n > 0 && buf[n - 1] == '\r') --n;
            buf[n++] = '\n';
            buf[n] = '\0';
            return int(n);
        }
        if (s.at_eof) return -1;
        if (s.buffer.size() < kBufferBytes && s.end == s.buffer.size())
            s.buffer.resize(std::max(kFirstBufferBytes, 2 * s.buffer.size()));
        if (left) std::memmove(s.buffer.data(), s.buffer.data() + s.at, left);
        s.at = 0;
        s.end = left;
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
        int n = s.file ? read_source_line(a, s, a.streams.line) : -1;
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
    if (!a.streams.end_of_source && !fetchLine(a)) {
        a.streams.end_of_source = true;
        a.streams.line[0] = '\n';
        a.streams.line[1] = '\0';
        a.streams.line_length = 1;
    }
    scanner_start_line(a, a.streams.line);
    next_token(a);
}

}  // namespace tarnasm
