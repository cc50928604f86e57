/*
 * Fills a colour scheme with its defaults and converts it to the 80-byte record and back. The two
 * conversions share one set of offsets, so a change in either must be made in both: colours from
 * 0, bold flags from 40, italic from 50, underline from 60, reserved bytes at 70, background at 72
 * and gutter at 76. Two helpers move the colours byte by byte, which keeps the record
 * little-endian on any host.
 */
#include "qelmo/shell/options.h"

namespace qelmo {
namespace {

struct DefaultElement {
    ColorRef colour;
    bool bold;
    bool italic;
};

constexpr std::array<DefaultElement, kColourElements> kDefaults = {{
    {0x808080, false, true},   // Asm Code, gray
    {0x808080, false, false},  // Comment, gray
    {0x000000, false, false},  // Directive, black
    {0xFF0000, false, false},  // Identifier, blue
    {0xFF0000, false, false},  // Invalid, blue
    {0xFF0000, true, false},   // Keyword, blue
    {0x0000FF, false, false},  // Number, red
    {0x800000, true, false},   // String, navy
    {0x800080, true, false},   // Symbol, purple
    {0x008000, false, false},  // Function, green
}};

void PutColour(std::string& out, size_t at, ColorRef c) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((c >> (8 * i)) & 0xFF);
}

ColorRef GetColour(std::string_view in, size_t at) {
    ColorRef c = 0;
    // The cast to unsigned char comes first: where char is signed, a byte such as 0x80 would
    // otherwise widen with its sign and set the higher bits too.
    for (int i = 0; i < 4; ++i) c |= static_cast<ColorRef>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return c;
}

}  // namespace

void ColourScheme::SetDefaultColours() {
    for (int i = 0; i < kColourElements; ++i) {
        Colour[i] = kDefaults[i].colour;
        Bold[i] = kDefaults[i].bold;
        Italic[i] = kDefaults[i].italic;
        Underline[i] = false;
    }
    Reserved = {};
    Background = kDefaultBackground;
    Gutter = kDefaultGutter;
}

std::string ColourScheme::ToRecord() const {
    std::string out(kRecordSize, '\0');
    for (int i = 0; i < kColourElements; ++i) {
        PutColour(out, 4 * i, Colour[i]);
        out[40 + i] = Bold[i] ? 1 : 0;
        out[50 + i] = Italic[i] ? 1 : 0;
        out[60 + i] = Underline[i] ? 1 : 0;
    }
    out[70] = static_cast<char>(Reserved[0]);
    out[71] = static_cast<char>(Reserved[1]);
    PutColour(out, 72, Background);
    PutColour(out, 76, Gutter);
    return out;
}

bool ColourScheme::FromRecord(std::string_view bytes) {
    if (bytes.size() != kRecordSize) return false;
    for (int i = 0; i < kColourElements; ++i) {
        Colour[i] = GetColour(bytes, 4 * i);
        // Any non-zero byte counts as set, and ToRecord writes it back as 1.
        Bold[i] = bytes[40 + i] != 0;
        Italic[i] = bytes[50 + i] != 0;
        Underline[i] = bytes[60 + i] != 0;
    }
    Reserved = {static_cast<std::uint8_t>(bytes[70]), static_cast<std::uint8_t>(bytes[71])};
    Background = GetColour(bytes, 72);
    Gutter = GetColour(bytes, 76);
    return true;
}

}  // namespace qelmo
