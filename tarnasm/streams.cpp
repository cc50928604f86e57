// Input streams and the statement reader.
#include <cstdio>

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

int read_source_line(Assembler& a, std::FILE* file, char* buf) {
    int n = 0;
    int c = EOF;
    while (n < kLineMax) {
        c = getc_unlocked(file);  // the run's own stream: no lock needed
        if (c == EOF) break;
        if (c == '\n') {
            if (n > 0 && buf[n - 1] == '\r') --n;
            break;
        }
        buf[n++] = char(c);
    }
    if (c == EOF && std::ferror(file)) asm_report_fatal(a, FATAL_READ_SOURCE);
    if (c == EOF && n == 0) return -1;
    buf[n++] = '\n';
    buf[n] = '\0';
    return n;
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
        int n = s.file ? read_source_line(a, s.file, a.streams.line) : -1;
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
