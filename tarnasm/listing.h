// The listing file written during pass 2 with -l.
#pragma once

#include <cstdint>
#include <string>

namespace tarnasm {

struct AsmSymbol;

// Start of a run: the tab width, which the passes do not reset.
void listing_init();
// Start of a pass: every listing switch on, page length 57, no width limit.
void listing_reset();
void listing_open(const std::string& source_path, const std::string& listing_name);
void listing_close(bool aborted);
void listing_write_line();
void listing_add_message(const char* text);
void listing_add_text(const char* text);
void listing_set_location(uint32_t location);
void listing_set_value(const AsmSymbol* symbol);
// The units of one statement (or of one captured instruction) at their
// location, `count` units of `unit_width` bytes each, low byte first.
void listing_add_units(uint32_t location, const uint8_t* data, uint32_t count, uint16_t unit_width);
// Instruction encoders capture their units so that the listing shows them
// on one line (kept by the section model).
void listing_capture_begin();
void listing_capture_end();
// Page layout set by the directives.
void listing_new_page();
void listing_set_page_length(int32_t lines);
void listing_set_width(int32_t columns);
void listing_set_tab(int32_t columns);

}  // namespace tarnasm
