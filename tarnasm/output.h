// The outputs written after an error-free pass 2: the object module, or with
// -a the HEX image and the symbol file. Every output file is written into a
// staging file of the run's output set as it is made and staged when it is
// closed; the run's outputs (the listing too) are put in place together at
// its end, so a failed or interrupted run leaves the outputs of the run
// before as they were and no file of its own behind.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/outputset.h"
#include "platform/path.h"
#include "tarnrt/tcoff.h"

namespace tarnasm {

struct Assembler;
struct AsmSymbol;
struct AsmSection;

// One output file, written into its staging file as it is made: a large
// object held whole in memory until its end would be as large again as the
// section data it is made of.
struct OutputFile {
    bool open = false;
    std::string path;
    int fd = -1;        // the staging file (OutputSet::begin)
    std::string bytes;  // written, not yet passed to the file
};
struct OutputState {
    OutputFile current;
    platform::OutputSet set;  // the closed outputs (and the listing), staged
    // The source and every included file, which no output may replace.
    platform::path::InputFiles inputs;
};

void asm_write_output(Assembler& a, const std::string& source_path, const std::string& object_name);
// Drops every output that is being built or staged (after a fatal error).
void output_close_all(Assembler& a);
// Stages a finished output file (the listing's when `listing`); fatal 10
// or 12 with the file and the system's reason when it cannot be written,
// fatal 16 naming both when it is one of the run's inputs (nothing of the
// run is then written).
void output_stage(Assembler& a, const std::string& path, const std::string& bytes, bool listing = false);
// Claims every output the run will write (after pass 1, when the names are
// known) before anything is written: two outputs that are one file are
// fatal 17 naming both, an output that cannot be made fatal 9 or 11 with
// its reason; while another living run writes one of them, this one waits
// and says so.
void output_claim(Assembler& a, const std::string& source_path);
// Puts every staged output of the run in place (fatal 10 or 12 when one
// cannot take its place).
void output_commit(Assembler& a);

// The file of an output: an empty `name` means the source's folder and base
// name with `extension`; a given name is used unchanged. Fatal 9 when the
// file cannot be created there.
std::string asm_output_name(const std::string& source_path, const std::string& name, const char* extension);
// Begins an output file of the run; fatal 10 with the file and the system's
// reason when its staging file cannot be made, fatal 16 when it is one of
// the run's inputs.
void asm_open_output(Assembler& a, const std::string& path);
void asm_out_printf(Assembler& a, const char* format, ...) __attribute__((format(printf, 2, 3)));
void asm_out_write(Assembler& a, const void* bytes, size_t count);
// Ends the current output file and stages it; it takes its place with the
// others of the run at the end (output_commit).
void asm_close_output(Assembler& a);

// The object module (objwriter.cpp).
// Pass 1: a new file header with the time stamp of the start of the run.
// Pass 2 (after the layout): the symbols in the order of the object, each
// with its symbol-table index, for line numbers and call pairs.
void object_pass_begin(Assembler& a, int pass);
// What an entry of the symbol table stands for besides a symbol.
enum ObjectEntryRole : uint8_t {
    ENTRY_SYMBOL = 0,          // ".file", a section or a symbol
    ENTRY_RECORD = 1,          // a debugging record (a local, a tag, a member, ".eos")
    ENTRY_FUNCTION_BEGIN = 2,  // ".bf"
    ENTRY_FUNCTION_END = 3,    // ".ef"
    ENTRY_BLOCK_BEGIN = 4,     // ".bb"
    ENTRY_BLOCK_END = 5,       // ".eb"
};
struct DebugRecord;
// The symbol-table entries in object order: the symbol (null for ".file"),
// the section of a section symbol, and the entry's index.
struct ObjectSymbol {
    AsmSymbol* symbol;
    AsmSection* section;  // for a section symbol
    int32_t index;
    uint8_t storage;
    int16_t section_number;
    uint32_t value;
    uint8_t aux_count;
    uint8_t role = ENTRY_SYMBOL;
    DebugRecord* debug = nullptr;  // the record of the other roles
};
// The object module of a run: its header, symbol order and records.
struct PreparedObject {
    std::vector<uint8_t> sectionHeaders;
    std::vector<uint8_t> relocations;
    std::vector<uint8_t> lines;
    std::vector<uint8_t> symbols;
    std::vector<uint8_t> strings;
    std::vector<AsmSection*> sections;
};
struct ObjectState {
    // The ".file" name of the object (the last .file directive, else the
    // source's name and extension).
    std::string file_name;
    bool file_directive_given = false;  // set by .file: -g then writes no symbol file
    tarnrt::TcoffFileHeader header;
    std::vector<ObjectSymbol> order;
    PreparedObject prepared;
};
const std::vector<ObjectSymbol>& object_symbols(Assembler& a);
void asm_prepare_coff(Assembler& a);
void asm_write_coff(Assembler& a);

// The HEX image and the symbol file (hexout.cpp).
void resolve_relocations(Assembler& a);
void asm_write_hex(Assembler& a, const std::string& source_path, const std::string& object_name);
// The names of the HEX image files (one or two; an empty second for none).
std::pair<std::string, std::string> asm_hex_names(Assembler& a, const std::string& source_path,
                                                  const std::string& object_name);
void asm_write_sym_file(Assembler& a, const std::string& source_path);

}  // namespace tarnasm
