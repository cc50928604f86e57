// The outputs of an error-free link: the HEX image files of the processor
// with the symbol file, and the linked TCOFF object. Each output is built in
// memory and put in place whole when it is closed (a new file renamed over
// the old one), so a failed link never leaves a half-written output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tarnlink/link.h"

namespace tarnlink {

struct Linker;

// The names of the two HEX image files of a magic for an -o name ("" for a
// file the processor does not have).
struct LnkImageNames {
    std::string first;
    std::string second;
};
LnkImageNames lnk_image_names(uint16_t magic, const std::string& outputName);
// Which of the two files (0 or 1) takes the sections of a space code.
int lnk_image_file_of(uint16_t magic, uint8_t spaceCode);
// The linked object's name: the -o name, with ".ld" when it has no
// extension (or when that would be the name of a HEX image file too).
std::string lnk_linked_object_name(Linker& lk, const std::string& outputName);
std::string lnk_symbol_file_name(const std::string& outputName);

// Opens output file 0 or 1 under `name` (nothing is written to disk before
// it is closed) and makes it current.
void lnk_open_output(Linker& lk, int slot, const std::string& name);
// The file of a space code's HEX records becomes current.
void lnk_hex_select_file(Linker& lk, uint8_t spaceCode);
// Writes to the current output file; with none, fatal 3.
void lnk_out_write(Linker& lk, const void* bytes, size_t count);
void lnk_out_printf(Linker& lk, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Puts every open output in place (fatal 14 when one cannot be written).
void lnk_close_outputs(Linker& lk);

void lnk_open_image_files(Linker& lk);
void lnk_write_hex(Linker& lk);
void lnk_open_sym_file(Linker& lk);
void lnk_write_sym_file(Linker& lk);

// The linked object: its symbol numbering (needed by relocation for the
// line numbers), its layout and its bytes.
void lnk_number_linked_symbols(Linker& lk);
void lnk_prepare_coff(Linker& lk);
void lnk_write_coff(Linker& lk);

}  // namespace tarnlink
