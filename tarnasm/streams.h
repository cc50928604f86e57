// Input streams: the main source at depth 0 and up to 15 nested include
// files, plus the streams of macro expansions (owned by the macro module).
// The statement reader reads one line at a time into the line buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tarnasm {

constexpr int kMaxStreams = 16;
// At most this many characters of one physical line are read at a time; a
// longer line is read as several statements.
constexpr int kLineMax = 664;

struct AsmStream {
    std::FILE* file = nullptr;
    int32_t line = 0;          // lines read from this stream
    std::string display_name;  // file name and extension, without folders
    std::string path;          // full path as given
    // Listing type characters: the stream's letter ('A' for the main source),
    // ' ' or '+' (macro expansion), and the per-line mark ' ' or '*'.
    char type[3] = {' ', ' ', ' '};
};

extern AsmStream g_streams[kMaxStreams];
// Index of the innermost open include stream (0: the main source).
extern int g_include_depth;
// The stream the statement reader last used; messages name it.
extern AsmStream* g_stream;

// The current statement's text: at most kLineMax characters, always ending
// in a line feed, followed by a zero byte.
extern char g_line[kLineMax + 2];
extern int g_line_length;  // characters before the terminating zero
// Set when the main source has ended (the current token is then -1).
extern bool g_end_of_source;
// Statements read in the current pass.
extern int32_t g_statement_count;

void streams_reset();
// Sets the main source (stream 0).
void stream_set_main(std::FILE* file, const std::string& path);
// Opens an include stream above the current one; false when 15 are open.
bool stream_push_include(std::FILE* file, const std::string& path);
// Closes every open stream file.
void streams_close_all();

// Reads one line of at most kLineMax characters from `file` into `buf`
// (ending in a line feed, zero-terminated; a CR before the line feed is
// dropped). Returns the length, or -1 at the end of the file. A read error
// is fatal error 13.
int read_source_line(std::FILE* file, char* buf);

// Reads the next statement and makes its first token current.
void asm_read_statement();

}  // namespace tarnasm
