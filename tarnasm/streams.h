// Input streams: the main source at depth 0 and up to 15 nested include
// files, plus the streams of macro expansions (owned by the macro module).
// The statement reader reads one line at a time into the line buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarnasm {

struct Assembler;

constexpr int kMaxStreams = 16;
// A line holds at most this many characters. A longer line is refused
// whole (error 138, the statement is empty): neither its start nor its rest
// is ever assembled, and the line counts once.
constexpr int kLineMax = 664;

struct AsmStream {
    std::FILE* file = nullptr;
    // The file's bytes not yet read as lines: read_source_line takes them
    // from here, and reads the file into it 64 KB at a time.
    std::vector<char> buffer;
    size_t at = 0, end = 0;
    bool at_eof = false;
    bool skipping = false;  // inside a line that is too long, up to its line feed
    int32_t line = 0;          // lines read from this stream
    std::string display_name;  // file name and extension, without folders
    std::string path;          // full path as given
    // Listing type characters: the stream's letter ('A' for the main source),
    // ' ' or '+' (macro expansion), and the per-line mark ' ' or '*'.
    char type[3] = {' ', ' ', ' '};
};

struct StreamState {
    AsmStream stack[kMaxStreams];
    // Index of the innermost open include stream (0: the main source).
    int include_depth = 0;
    // The stream the statement reader last used; messages name it.
    AsmStream* current = stack;
    // The current statement's text: at most kLineMax characters, always
    // ending in a line feed, followed by a zero byte.
    char line[kLineMax + 2] = "\n";
    int line_length = 1;  // characters before the terminating zero
    // The line read was longer than kLineMax characters (it stands empty in
    // `line`); the statement reader reports it.
    bool line_too_long = false;
    // Set when the main source has ended (the current token is then -1).
    bool end_of_source = false;
    // Statements read in the current pass.
    int32_t statement_count = 0;
};

// Sets the main source (stream 0).
void stream_set_main(Assembler& a, std::FILE* file, const std::string& path);
// Opens an include stream above the current one; false when 15 are open.
bool stream_push_include(Assembler& a, std::FILE* file, const std::string& path);
// Closes every open stream file.
void streams_close_all(Assembler& a);
// Reads the main source again from its first line.
void stream_rewind_main(Assembler& a);

// Reads one line of the stream's file into `buf` (at most kLineMax
// characters, ending in a line feed, zero-terminated; a CR before the line
// feed is dropped). A longer line is read whole and given as an empty line
// with `tooLong` set. Returns the length, or -1 at the end of the file. A
// read error is fatal error 13.
int read_source_line(Assembler& a, AsmStream& s, char* buf, bool& tooLong);

// Reads the next statement and makes its first token current.
void asm_read_statement(Assembler& a);

}  // namespace tarnasm
