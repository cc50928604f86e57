// Input streams and the statement reader.
#include "tarnasm/streams.h"

#include "platform/path.h"
#include "tarnasm/asm.h"
#include "tarnasm/macro.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/sections.h"
#include "tarnasm/state.h"
#include "tarnasm/tokens.h"
#include "tarnrt/pool.h"

namespace tarnasm {

using namespace tarnrt;

AsmStream g_streams[kMaxStreams];
int g_include_depth = 0;
AsmStream* g_stream = nullptr;
char g_line[kLineMax + 2] = "\n";
int g_line_length = 1;
bool g_end_of_source = false;
int32_t g_statement_count = 0;

void streams_reset() {
    for (auto& s : g_streams) s = AsmStream{};
    g_include_depth = 0;
    g_stream = &g_streams[0];
    g_line[0] = '\n';
    g_line[1] = '\0';
    g_line_length = 1;
    g_end_of_source = false;
    g_statement_count = 0;
}

void stream_set_main(std::FILE* file, const std::string& path) {
    AsmStream& s = g_streams[0];
    s.file = file;
    s.line = 0;
    s.path = path;
    s.display_name = platform::path::fileName(path);
    s.type[0] = 'A';
    s.type[1] = ' ';
    s.type[2] = ' ';
}

bool stream_push_include(std::FILE* file, const std::string& path) {
    if (g_include_depth + 1 >= kMaxStreams) return false;
    AsmStream& s = g_streams[++g_include_depth];
    s = AsmStream{};
    s.file = file;
    s.path = path;
    s.display_name = platform::path::fileName(path);
    s.type[0] = char('A' + g_include_depth);
    s.type[1] = ' ';
    s.type[2] = ' ';
    return true;
}

void streams_close_all() {
    for (auto& s : g_streams) {
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
    }
    g_include_depth = 0;
}

int read_source_line(std::FILE* file, char* buf) {
    int n = 0;
    int c = EOF;
    while (n < kLineMax) {
        c = std::getc(file);
        if (c == EOF) break;
        if (c == '\n') {
            if (n > 0 && buf[n - 1] == '\r') --n;
            break;
        }
        buf[n++] = char(c);
    }
    if (c == EOF && std::ferror(file)) asm_report_fatal(FATAL_READ_SOURCE);
    if (c == EOF && n == 0) return -1;
    buf[n++] = '\n';
    buf[n] = '\0';
    return n;
}

namespace {

// Fetches the next line into g_line from the active source; false at the end
// of the main source.
bool fetchLine() {
    for (;;) {
        if (g_state.structured_generating) {
            int n = structured_next_line(g_line);
            if (n >= 0) {
                g_line_length = n;
                g_stream->type[2] = '*';
                return true;
            }
            g_state.structured_generating = false;
        }
        if (g_state.macro_expanding) {
            int n = macro_next_line(g_line);
            if (n >= 0) {
                g_line_length = n;
                g_stream = macro_stream();
                g_stream->type[2] = ' ';
                return true;
            }
            continue;  // the expansion ended; read from the outer stream
        }
        AsmStream& s = g_streams[g_include_depth];
        g_stream = &s;
        int n = s.file ? read_source_line(s.file, g_line) : -1;
        if (n >= 0) {
            g_line_length = n;
            ++s.line;
            s.type[2] = ' ';
            return true;
        }
        if (g_include_depth == 0) return false;
        std::fclose(s.file);
        s.file = nullptr;
        --g_include_depth;
    }
}

}  // namespace

void asm_read_statement() {
    g_scan = ScanFlags{};
    ++g_statement_count;
    g_statement_units = 0;
    if (!g_state.structured_generating) {
        pool_release(POOL_STATEMENT);
        if (!g_state.macro_expanding && !g_state.cond_open && !g_state.structured_open) pool_release(POOL_CONSTRUCT);
    }
    if (!g_end_of_source && !fetchLine()) {
        g_end_of_source = true;
        g_line[0] = '\n';
        g_line[1] = '\0';
        g_line_length = 1;
    }
    scanner_start_line(g_line);
    next_token();
}

}  // namespace tarnasm
