// The bitmap reader: pictures of every depth and compression built here, the
// text written for a picture, and the files it refuses.
#include <gtest/gtest.h>

#include "qvladder/bmp.h"

namespace {

using namespace qvladder;

// A bitmap file: the two headers, the colour table and the pixel bytes.
struct Bmp {
    int32_t width = 8;
    // A positive height means the file stores its bottom row first; a negative one stands for
    // top-down rows, which the reader refuses.
    int32_t height = 1;
    uint16_t bits = 1;
    // 0 is uncompressed, 1 is RLE8 (with 8 bits), 2 is RLE4 (with 4 bits), and 3 is bit fields,
    // used only as a refused case.
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    // 0 means the full table for the depth, 2 entries at 1 bit and 16 at 4 bits. It is written
    // apart from the palette's real size, so a test can make the two disagree.
    uint32_t coloursUsed = 0;
    // Colours are 0xRRGGBB, so 0x0000FF is pure blue.
    std::vector<uint32_t> palette = {0x000000, 0xFFFFFF};  // entry 0 black
    // Stored as given: each test pads its uncompressed rows to a multiple of 4 bytes itself.
    std::string pixels;

    // Lays the file out by byte offset in a zeroed 54-byte block, so the fields not set here stay
    // 0. The pixels start after the palette: with the default two colours the offset is 54 + 4 * 2
    // = 62.
    std::string Bytes() const {
        std::string b(54, '\0');
        // Header numbers are little-endian, written byte by byte so that the result does not
        // depend on the host.
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        const auto offset = static_cast<uint32_t>(54 + 4 * palette.size());
        b[0] = 'B';
        b[1] = 'M';
        put32(2, static_cast<uint32_t>(offset + pixels.size()));
        put32(10, offset);
        put32(14, infoSize);
        put32(18, static_cast<uint32_t>(width));
        put32(22, static_cast<uint32_t>(height));
        b[26] = 1;
        b[28] = static_cast<char>(bits);
        put32(30, compression);
        put32(34, static_cast<uint32_t>(pixels.size()));
        put32(46, coloursUsed);
        for (uint32_t colour : palette) {
            std::string entry(4, '\0');
            // The low byte goes first, giving the file's order of blue, green, red; the fourth
            // byte of the entry stays 0.
            for (int i = 0; i < 3; ++i) entry[i] = static_cast<char>((colour >> (8 * i)) & 0xFF);
            b += entry;
        }
        return b + pixels;
    }
};

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buf[4];
    for (uint8_t v : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", v);
        out += out.empty() ? "" : " ";
        out += buf;
    }
    return out;
}

// The rows of a decoded picture.
std::string Rows(const Bmp& bmp) {
    BmpResult r = DecodeBmp(bmp.Bytes(), true);
    // The refusal becomes part of the compared text, so a failing case shows the reader's reason
    // instead of an empty row.
    if (r.status != BmpResult::Ok) return "refused: " + r.problem;
    return Hex(r.picture.rows);
}

TEST(Bitmap, EveryDepthAndCompressionDecodesToBlackPixels) {
    struct Case {
        const char* name;
        Bmp bmp;
        const char* rows;  // top row first
    };
    Bmp one;  // black, white, black ... : pixel values 0 1 0 1 ...
    // The explicit length keeps the zero bytes, at which a plain literal would end. 0x55 is
    // 01010101; index 0 is black and black is a set bit, so the row comes out inverted as AA.
    one.pixels = std::string("\x55\0\0\0", 4);

    Bmp ten;  // a 10-pixel row: every pixel black, the padding bits stay 0
    ten.width = 10;
    ten.pixels = std::string("\0\0\0\0", 4);

    Bmp two;  // two rows, the bottom one first in the file
    two.height = 2;
    // The bottom row 0F inverts to F0 and the top row F0 to 0F, giving "0F F0" with the top row
    // first.
    two.pixels = std::string("\x0F\0\0\0\xF0\0\0\0", 8);

    Bmp four;  // 16 colours, entry 0 black: only the pixels of index 0 are set
    four.bits = 4;
    four.width = 4;
    four.palette = std::vector<uint32_t>(16, 0x808080);
    four.palette[0] = 0;
    // The nibbles are 0, 1, 2, 0, so the first and last pixels are set: 1001 and four padding
    // bits, 90.
    four.pixels = std::string("\x01\x20\0\0", 4);

    Bmp eight;  // colour table of 3 used entries; an index beyond it is clear
    eight.bits = 8;
    eight.width = 4;
    eight.coloursUsed = 3;
    eight.palette = {0xFFFFFF, 0x000000, 0x0000FF};
    // Only index 1 is black here, so the pixels 1, 2, 9, 1 give 1001, again 90.
    eight.pixels = std::string("\x01\x02\x09\x01", 4);

    Bmp rgb;  // 24 bits: black only when blue, green and red are all 0
    rgb.bits = 24;
    rgb.width = 3;
    rgb.palette = {};
    // Three pixels take 9 bytes, padded to 12. The middle one has red 1 and is clear: 101, or A0.
    rgb.pixels = std::string("\0\0\0\0\0\x01\0\0\0\0\0\0", 12);

    Bmp rle8;  // a run, a delta that skips pixels (they stay clear), a run
    rle8.bits = 8;
    rle8.compression = 1;
    rle8.coloursUsed = 2;
    rle8.width = 8;
    rle8.height = 2;
    // Two black pixels start the bottom row (C0). The delta moves 3 right and 1 up from x = 2 to x
    // = 5 in the top row, where two more set bits 5 and 6 (06).
    rle8.pixels = std::string("\x02\x00" "\x00\x02\x03\x01" "\x02\x00" "\x00\x01", 10);

    Bmp rle8abs;  // an absolute run of 3 (padded to 4 bytes) and a full row that runs on
    rle8abs.bits = 8;
    rle8abs.compression = 1;
    rle8abs.coloursUsed = 2;
    rle8abs.width = 4;
    rle8abs.height = 2;
    // The absolute run writes 0, 1, 0 into the bottom row. The run of 3 then fills its last pixel
    // (1011, B0) and goes on with two pixels of the top row (C0).
    rle8abs.pixels = std::string("\x00\x03\x00\x01\x00\x00" "\x03\x00" "\x00\x01", 10);

    Bmp rle4;  // nibbles alternate, high first; an absolute run of 3 nibbles
    rle4.bits = 4;
    rle4.compression = 2;
    rle4.width = 8;
    rle4.palette = std::vector<uint32_t>(16, 0xFFFFFF);
    rle4.palette[0] = 0;
    // The run of 4 gives 0, 1, 0, 1 and the absolute run 1, 0, 1. The eighth pixel is never
    // written and stays clear: 10100100, A4.
    rle4.pixels = std::string("\x04\x01" "\x00\x03\x10\x10" "\x00\x01", 8);

    const Case cases[] = {
        {"1 bit", one, "AA"},
        {"a 10-pixel row", ten, "FF C0"},
        {"rows bottom up", two, "0F F0"},
        {"4 bits", four, "90"},
        {"8 bits with fewer colours", eight, "90"},
        {"24 bits", rgb, "A0"},
        {"RLE8 with a delta", rle8, "06 C0"},
        {"RLE8 absolute run", rle8abs, "C0 B0"},
        {"RLE4", rle4, "A4"},
    };
    for (const Case& k : cases) EXPECT_EQ(Rows(k.bmp), k.rows) << k.name;
}

TEST(Bitmap, TheSizeIsKnownFromTheHeaders) {
    Bmp b;
    b.width = 100;
    b.height = 20;
    // 100 pixels need 13 bytes, which the file pads to 16 a row.
    b.pixels = std::string(16 * 20, '\xFF');
    BmpResult r = DecodeBmp(b.Bytes(), false);
    EXPECT_EQ(r.status, BmpResult::Ok);
    // The size counts unpadded rows, 13 * 20 = 260, plus 5 bytes, which matches the two DW and one
    // DB that PictureText writes ahead of the rows.
    EXPECT_EQ(r.size, 13 * 20 + 5);
    EXPECT_TRUE(r.picture.rows.empty()) << "measuring decodes nothing";
    EXPECT_EQ(DecodeBmp("MB and so on", false).status, BmpResult::NotBitmap);
    EXPECT_EQ(DecodeBmp("", false).status, BmpResult::NotBitmap);
}

TEST(Bitmap, FilesTheReaderRefuses) {
    struct Case {
        const char* name;
        Bmp bmp;
        const char* problem;
    };
    Bmp base;
    base.pixels = std::string(4, '\0');
    // Each case changes a fresh copy of an 8 by 1 picture, so the change alone accounts for the
    // refusal.
    auto with = [&](auto change) {
        Bmp b = base;
        change(b);
        return b;
    };
    Bmp rleBase;
    rleBase.bits = 8;
    rleBase.compression = 1;
    rleBase.coloursUsed = 2;
    rleBase.width = 4;
    rleBase.height = 2;
    auto rle = [&](std::string data) {
        Bmp b = rleBase;
        b.pixels = std::move(data);
        return b;
    };
    // The limits are tight: 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32 bits, and a run
    // of 9 is one more than the 4 by 2 picture holds. In the absolute run past the top, two
    // end-of-line codes first move beyond both rows.
    const Case cases[] = {
        {"width 0", with([](Bmp& b) { b.width = 0; }), "the width or the height is 0"},
        {"height 0", with([](Bmp& b) { b.height = 0; }), "the width or the height is 0"},
        {"top-down rows", with([](Bmp& b) { b.height = -1; }), "top-down rows (negative height) are not supported"},
        {"negative width", with([](Bmp& b) { b.width = -8; }), "negative width"},
        {"a product beyond 32 bits", with([](Bmp& b) { b.width = 0x10000; b.height = 0x10000; }),
         "the picture is too large"},
        {"16 bits", with([](Bmp& b) { b.bits = 16; }), "16 bits per pixel (1, 4, 8 and 24 are read)"},
        {"bit fields", with([](Bmp& b) { b.compression = 3; }),
         "compression 3 with 1 bits per pixel (none, RLE8 and RLE4 are read)"},
        {"RLE8 on 4 bits", with([](Bmp& b) { b.bits = 4; b.compression = 1; }),
         "compression 1 with 4 bits per pixel (none, RLE8 and RLE4 are read)"},
        {"a larger info header", with([](Bmp& b) { b.infoSize = 124; }),
         "info header of 124 bytes (only the 40-byte form is read)"},
        {"a colour table beyond 256", with([](Bmp& b) { b.coloursUsed = 1000; }), "a colour table of 1000 entries"},
        {"pixels cut short", with([](Bmp& b) { b.height = 2; }), "the pixel data is cut short"},
        {"a run past the top", rle(std::string("\x09\x00", 2)), "a run goes beyond the top of the picture"},
        {"a delta past the right", rle(std::string("\x00\x02\x05\x00", 4)), "a delta moves outside the picture"},
        {"a delta past the top", rle(std::string("\x00\x02\x00\x03", 4)), "a delta moves outside the picture"},
        {"an absolute run past the top", rle(std::string("\x00\x00\x00\x00\x00\x03\x01\x01\x01\x00", 10)),
         "a run goes beyond the top of the picture"},
        {"an absolute run cut short", rle(std::string("\x00\x05\x01", 3)), "an absolute run is cut short"},
        {"a delta cut short", rle(std::string("\x00\x02\x01", 3)), "a delta is cut short"},
    };
    for (const Case& k : cases) {
        BmpResult r = DecodeBmp(k.bmp.Bytes(), true);
        EXPECT_EQ(r.status, BmpResult::Invalid) << k.name;
        EXPECT_EQ(r.problem, k.problem) << k.name;
    }
    // A file cut inside its headers or its colour table.
    std::string bytes = base.Bytes();
    EXPECT_EQ(DecodeBmp(bytes.substr(0, 30), false).problem, "the file ends inside its headers");
    // 58 bytes hold the 54 of the headers and only one of the two 4-byte colour entries.
    EXPECT_EQ(DecodeBmp(bytes.substr(0, 58), false).problem, "the colour table is cut short");
}

TEST(Bitmap, PictureTextRunsOnAcrossRows) {
    Picture p;
    p.width = 16;
    p.height = 8;
    // Two bytes a row for 8 rows, with the values 00, 11 up to FF.
    for (int i = 0; i < 16; ++i) p.rows.push_back(static_cast<uint8_t>(i * 0x11));
    // A DB line takes 13 bytes, so the break falls inside a row. Values that start with a letter
    // get a leading 0, as assemblers need to tell a number from a name.
    EXPECT_EQ(PictureText("LOGO.BMP", p),
              ";Image file: LOGO.BMP\n"
              "\tDW\t8\t;Height\n"
              "\tDW\t16\t;Width\n"
              "\tDB\t1\t;Bits per pixel\n"
              "\tDB\t 00H, 11H, 22H, 33H, 44H, 55H, 66H, 77H, 88H, 99H,0aaH,0bbH,0ccH\n"
              "\tDB\t0ddH,0eeH,0ffH\n");
}

}  // namespace
