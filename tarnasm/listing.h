// The listing file written during pass 2 with -l.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnasm {

struct Assembler;
struct AsmSymbol;

constexpr const char* kStatementHeading = "Location Object              Type  Line Source";

struct QueuedMessage {
    bool user;
    std::string text;
};

// The object code of the statement being listed.
struct ObjectCapture {
    bool location_shown = false;
    uint32_t location = 0;
    uint16_t unit_width = 1;
    int32_t count = 0;  // units; -1 in value mode
    const uint8_t* units = nullptr;
    std::string value;
};

struct ListingState {
    bool open = false;
    std::string path;
    std::string text;
    int page = 0;
    int lines = 0;
    int32_t page_length = 57;
    int32_t page_width = 0;  // 0: no limit
    int32_t tab_width = 4;
    std::string header;  // holds one %4d for the page number
    std::string heading = kStatementHeading;
    ObjectCapture object;
    std::vector<QueuedMessage> messages;
    size_t message_bytes = 0;
};

// Start of a pass: every listing switch on, page length 57, no width limit.
void listing_reset(Assembler& a);
// The listing's file: `name`, or the source's with ".lst" when it is empty.
std::string listing_file_name(const std::string& source, const std::string& name);
void listing_open(Assembler& a, const std::string& source_path, const std::string& listing_name);
void listing_close(Assembler& a, bool aborted);
void listing_write_line(Assembler& a);
void listing_add_message(Assembler& a, const char* text);
void listing_add_text(Assembler& a, const char* text);
void listing_set_location(Assembler& a, uint32_t location);
void listing_set_value(Assembler& a, const AsmSymbol* symbol);
// The units of one statement (or of one captured instruction) at their
// location, `count` units of `unit_width` bytes each, low byte first.
void listing_add_units(Assembler& a, uint32_t location, const uint8_t* data, uint32_t count, uint16_t unit_width);
// Instruction encoders capture their units so that the listing shows them
// on one line (kept by the section model).
void listing_capture_begin(Assembler& a);
void listing_capture_end(Assembler& a);
// The statement's byte count: its first line shows only that many bytes
// and the rest follow on continuation lines, whatever "data" says (a
// back-end that emits prefix bytes ahead of an instruction sets it).
void listing_set_byte_count(Assembler& a, int bytes);
// Page layout set by the directives.
void listing_new_page(Assembler& a);
void listing_set_page_length(Assembler& a, int32_t lines);
void listing_set_width(Assembler& a, int32_t columns);
void listing_set_tab(Assembler& a, int32_t columns);

}  // namespace tarnasm
