// The phases of a link after loading: allocation, relocation, the outputs
// and the link map. Each is one entry point over the run-wide records.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/outputset.h"
#include "platform/path.h"
#include "tarnlink/link.h"
#include "tarnrt/hexrec.h"

namespace tarnlink {

struct Linker;

// The linked object being laid out.
using LnkCoffEntry = std::vector<uint8_t>;  // one symbol entry with its auxiliary entries
struct CoffLayout {
    std::vector<LnkSection*> sections;                 // in number order
    std::vector<std::array<uint8_t, 8>> sectionNames;  // name fields, as in their symbols
    std::vector<LnkCoffEntry> symbols;
    uint32_t symbolCount = 0;  // entries, auxiliary ones included
    std::string strings;       // names after the length word
    uint32_t symbolTableOffset = 0;
};

// The output files of a run, built in memory.
struct OutputFile {
    std::string name;
    std::string bytes;
    bool open = false;
    // Each HEX file remembers its own upper address bits.
    std::unique_ptr<tarnrt::HexRecordWriter> hex;
};

struct LnkOutputs {
    OutputFile files[2];
    OutputFile* current = nullptr;
    // The closed outputs and the finished map, put in place together at the
    // end of the link (lnk_commit_outputs).
    platform::OutputSet set;
    // Every input file of the link, which no output may replace.
    platform::path::InputFiles inputs;
};

// The link map being written.
struct MapState {
    std::FILE* file = nullptr;
    // The map is written beside its name (an output of the link's set) and
    // takes it when it is complete, so that a failed run leaves the
    // previous map as it was.
    std::string path;
    std::string header;  // with one "%4d" for the page number
    int page = 0;
    int lines = 9999;  // the first line opens page 1
    std::string title;
    std::string underline;
    int commandLines = 0;
    std::string line;  // the line being built, kept for its storage
    std::string out;   // written text not yet given to the file
    int writeError = 0;  // errno of the first write to the file that failed
};

// Allocation: groups, frame overlay, the placement commands (pass 3 over the
// command text file), placement of every space, final symbol values and the
// define commands. Afterwards no section base or fragment address changes.
void lnk_allocate(Linker& lk);

// Relocation of every module and the entry point. Afterwards the fragments'
// data are final.
void lnk_relocate_modules(Linker& lk);

// The HEX image, symbol file and linked object (only when no error counted).
void lnk_write_output(Linker& lk);

// The link map: opened after pass 1 with its front page, the command list
// in pass 2, every error and warning where it occurs, and the body at the end.
// The map's name: the -m name, with ".map" when it has none.
std::string lnk_map_file_name(Linker& lk, const char* outputName);
void lnk_map_open(Linker& lk, const char* outputName);
void lnk_map_command_line(Linker& lk, const std::string& text);
void lnk_map_diagnostic(Linker& lk, const std::string& line);
// Writes the body unless `aborted`, then closes the map; a finished map is
// staged with the outputs, to take its place with them.
void lnk_map_close(Linker& lk, bool aborted);
// Closes the map as it stands (a fatal error): no body.
// Ends the map of a failed run: with `keepWritten` it takes its name with what
// was written so far (a fatal error in the input); without, the previous map
// stays as it was (a write that failed, as on a full disk).
void lnk_map_abort(Linker& lk, bool keepWritten = false);
// Forgets the outputs not yet put in place (a fatal error).
void lnk_outputs_abandon(Linker& lk);
// Fatal 23 naming both when `name`, an output of the run, is one of its
// inputs (before anything of the output is written).
void lnk_refuse_input_as_output(Linker& lk, const std::string& name);
// Claims every output of the link before anything is written (after pass 1,
// when the processor and the names are known): two outputs that are one
// file are fatal 24 naming both, one that cannot be made fatal 12 or 14
// with its reason; while another living run writes one of them, this one
// waits and says so.
void lnk_claim_outputs(Linker& lk);
// Puts the run's staged outputs and its map in place together (fatal 13 or
// 15 when one cannot take its place).
void lnk_commit_outputs(Linker& lk);

}  // namespace tarnlink
