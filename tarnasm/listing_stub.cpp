// The listing file is not built yet: -l is accepted and writes nothing.
#include "tarnasm/listing.h"

namespace tarnasm {

void listing_reset() {}
void listing_open(const std::string&, const std::string&) {}
void listing_close(bool) {}
void listing_write_line() {}
void listing_add_message(const char*) {}
void listing_add_text(const char*) {}
void listing_set_location(uint32_t) {}
void listing_set_value(const AsmSymbol*) {}
void listing_add_units(uint32_t, const uint8_t*, uint32_t, uint16_t) {}
void listing_new_page() {}
void listing_set_page_length(int32_t) {}
void listing_set_width(int32_t) {}
void listing_set_tab(int32_t) {}

}  // namespace tarnasm
