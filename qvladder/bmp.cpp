/*
 * Reads an uncompressed or run-length coded BMP file and turns it into the DW and DB lines of an
 * image module, one bit per pixel with black as 1. ReadBmp loads the file and reports problems,
 * and DecodeBmp checks the headers, the colour table and the data size before a pixel is touched.
 * The two pixel decoders rely on those checks and draw through Canvas, which turns the file's
 * bottom-up rows into top-down ones. When only measuring, the work stops after the checks and just
 * the size is returned.
 */
#include "qvladder/bmp.h"

#include <algorithm>
#include <cstdio>

#include "qvladder/asmout.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "platform/path.h"

namespace qvladder {

namespace {

// The file header and the 40-byte info header; the colour table is read from directly behind them.
constexpr size_t kHeadersSize = 14 + 40;
// A picture is written into one image module, which holds less than 32 KB;
// larger ones are only measured (the image's declaration refuses them).
constexpr int64_t kLargestDecodedPicture = 0x8000;
// No bitmap that fits an image module comes near this size.
constexpr long kLargestFile = 16L << 20;

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int. The result does not depend on the machine's byte order.
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The problem text names no file; ReadBmp puts the path in front of it.
BmpResult Refused(std::string problem) {
    BmpResult r;
    r.status = BmpResult::Invalid;
    r.problem = std::move(problem);
    return r;
}

// The pixels of the picture, addressed from the bottom row as the file
// stores them.
class Canvas {
public:
    // Rows are padded to whole bytes, so a width of 9 takes 2 bytes. The picture's width and
    // height must be set before this runs, and the picture must outlive the canvas. All pixels
    // start as 0, so only black ones need drawing.
    explicit Canvas(Picture& p) : p_(p), stride_(static_cast<size_t>((p.width + 7) / 8)) {
        p_.rows.assign(stride_ * static_cast<size_t>(p.height), 0);
    }
    // Does no range check: callers keep x below the width and yFromBottom below the height.
    void SetBlack(int64_t x, int64_t yFromBottom) {
        size_t row = static_cast<size_t>(p_.height - 1 - yFromBottom);
        // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with mask 0x20.
        p_.rows[row * stride_ + static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }

private:
    Picture& p_;
    size_t stride_;
};

struct Header {
    uint32_t dataOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    std::vector<bool> black;  // per colour-table entry
};

// Reads without bounds checks, as DecodeBmp has already made sure that every full row lies inside
// the file.
void DecodeUncompressed(std::string_view bytes, const Header& h, Canvas& canvas) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + h.dataOffset;
    // File rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which take 8 words or 32
    // bytes.
    const int64_t fileRow = (static_cast<int64_t>(h.width) * h.bitsPerPixel + 31) / 32 * 4;
    const unsigned mask = (1u << std::min<unsigned>(h.bitsPerPixel, 8)) - 1;
    for (int64_t y = 0; y < h.height; ++y) {
        const unsigned char* row = data + y * fileRow;
        for (int64_t x = 0; x < h.width; ++x) {
            bool black;
            if (h.bitsPerPixel == 24) {
                black = row[3 * x] == 0 && row[3 * x + 1] == 0 && row[3 * x + 2] == 0;
            } else {
                int64_t bit = x * h.bitsPerPixel;
                // The first pixel of a byte sits in its highest bits. With 4 bits per pixel, x = 0
                // shifts by 4 and x = 1 by 0.
                unsigned shift = 8 - h.bitsPerPixel - static_cast<unsigned>(bit % 8);
                size_t index = (row[bit / 8] >> shift) & mask;
                // An index beyond a short colour table counts as not black.
                black = index < h.black.size() && h.black[index];
            }
            if (black) canvas.SetBlack(x, y);
        }
    }
}

// RLE8 and RLE4: runs, absolute runs, row ends, deltas and the end mark.
// Drawing starts at the bottom left; a full row continues on the next row up.
std::string DecodeRunLength(std::string_view bytes, const Header& h, Canvas& canvas) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool rle8 = h.compression == 1;
    size_t pos = h.dataOffset;
    size_t end = bytes.size();
    // An image size of 0 sets no limit of its own, so the data runs to the end of the file.
    if (h.imageSize != 0) end = std::min<size_t>(end, pos + h.imageSize);
    int64_t x = 0, y = 0;
    auto draw = [&](size_t index) {
        // The wrap waits for the next pixel. With a width of 4, a run of 4 leaves x at 4, and a
        // row-end mark then moves up one row; wrapping at once would make that mark skip a row.
        if (x >= h.width) {
            x = 0;
            ++y;
        }
        if (y >= h.height) return false;
        if (index < h.black.size() && h.black[index]) canvas.SetBlack(x, y);
        ++x;
        return true;
    };
    while (pos + 1 < end) {
        unsigned n = d[pos], value = d[pos + 1];
        pos += 2;
        if (n > 0) {
            for (unsigned i = 0; i < n; ++i) {
                // In RLE4 a run alternates the two halves of its byte, high half first: count 5
                // with value 0x12 draws 1, 2, 1, 2, 1.
                size_t index = rle8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F);
                if (!draw(index)) return "a run goes beyond the top of the picture";
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            // Data that stops without the end mark is accepted as well; pixels not reached stay 0.
            break;
        } else if (value == 2) {
            if (pos + 1 >= end) return "a delta is cut short";
            x += d[pos];
            y += d[pos + 1];
            pos += 2;
            // Standing exactly on the right or top edge is allowed, because nothing is drawn there
            // yet; draw wraps or refuses when a pixel follows.
            if (x > h.width || y > h.height) return "a delta moves outside the picture";
        } else {
            // RLE4 packs two pixels in a byte, so 5 pixels take 3 bytes.
            size_t length = rle8 ? value : (value + 1) / 2;
            if (pos + length > end) return "an absolute run is cut short";
            for (unsigned i = 0; i < value; ++i) {
                size_t index = rle8 ? d[pos + i] : (i % 2 == 0 ? d[pos + i / 2] >> 4 : d[pos + i / 2] & 0x0F);
                if (!draw(index)) return "a run goes beyond the top of the picture";
            }
            // Absolute runs are padded to an even length: 3 bytes move the position by 4. Without
            // this the next pair would be read one byte off.
            pos += length + length % 2;
        }
    }
    return {};
}

}  // namespace

BmpResult DecodeBmp(std::string_view bytes, bool decodePixels) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 2 || b[0] != 'B' || b[1] != 'M') {
        BmpResult r;
        r.status = BmpResult::NotBitmap;
        return r;
    }
    // The fixed offsets below reach up to byte 49, so the whole header block must be present
    // first.
    if (bytes.size() < kHeadersSize) return Refused("the file ends inside its headers");
    Header h;
    h.dataOffset = Le32(b + 10);
    uint32_t infoSize = Le32(b + 14);
    h.width = static_cast<int32_t>(Le32(b + 18));
    // Read as signed, so that the negative height of a top-down picture is recognised.
    h.height = static_cast<int32_t>(Le32(b + 22));
    h.bitsPerPixel = Le16(b + 28);
    h.compression = Le32(b + 30);
    h.imageSize = Le32(b + 34);
    uint32_t coloursUsed = Le32(b + 46);

    if (infoSize != 40) return Refused(Format("info header of %u bytes (only the 40-byte form is read)", infoSize));
    if (h.width == 0 || h.height == 0) return Refused("the width or the height is 0");
    if (h.width < 0) return Refused("negative width");
    if (h.height < 0) return Refused("top-down rows (negative height) are not supported");
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8 && h.bitsPerPixel != 24)
        return Refused(Format("%u bits per pixel (1, 4, 8 and 24 are read)", h.bitsPerPixel));
    bool supported = h.compression == 0 || (h.compression == 1 && h.bitsPerPixel == 8) ||
                     (h.compression == 2 && h.bitsPerPixel == 4);
    if (!supported)
        return Refused(Format("compression %u with %u bits per pixel (none, RLE8 and RLE4 are read)", h.compression,
                              h.bitsPerPixel));
    // The size of the data PictureText writes: two words and one byte in front, then the packed
    // rows. A picture 10 wide and 8 high takes 2 * 8 + 5 = 21 bytes. The sum is done in 64 bits,
    // as it can exceed the 32-bit result.
    const int64_t size = (static_cast<int64_t>(h.width) + 7) / 8 * h.height + 5;
    if (size > 0x7FFFFFFF || static_cast<int64_t>(h.width) * h.height > 0x7FFFFFFF)
        return Refused("the picture is too large");

    if (h.bitsPerPixel < 24 || h.compression != 0) {
        // A count of 0 means the full table for the depth: 2, 16 or 256 entries.
        uint64_t count = coloursUsed != 0 ? coloursUsed : uint64_t{1} << std::min<unsigned>(h.bitsPerPixel, 8);
        if (count > 256) return Refused(Format("a colour table of %u entries", coloursUsed));
        if (kHeadersSize + 4 * count > bytes.size()) return Refused("the colour table is cut short");
        for (uint64_t i = 0; i < count; ++i) {
            const unsigned char* e = b + kHeadersSize + 4 * i;
            // Entries are 4 bytes long; the fourth is not a colour and is ignored. Only pure black
            // counts, so a very dark grey stays white.
            h.black.push_back(e[0] == 0 && e[1] == 0 && e[2] == 0);
        }
    }
    // Must precede the row check below, whose unsigned subtraction would wrap for an offset past
    // the end.
    if (h.dataOffset > bytes.size()) return Refused("the pixel data lies outside the file");
    if (h.compression == 0) {
        int64_t fileRow = (static_cast<int64_t>(h.width) * h.bitsPerPixel + 31) / 32 * 4;
        if (static_cast<int64_t>(bytes.size() - h.dataOffset) / fileRow < h.height)
            return Refused("the pixel data is cut short");
    }

    BmpResult r;
    r.status = BmpResult::Ok;
    r.size = static_cast<int32_t>(size);
    // Measuring returns before the module limit is applied, so the size of a larger picture still
    // reaches the caller.
    if (!decodePixels) return r;
    // Tested before the canvas is made, which keeps its memory small whatever the header claims.
    if (size > kLargestDecodedPicture) return Refused("the picture is too large for an image module");
    r.picture.width = h.width;
    r.picture.height = h.height;
    Canvas canvas(r.picture);
    if (h.compression == 0) {
        DecodeUncompressed(bytes, h, canvas);
    } else if (std::string problem = DecodeRunLength(bytes, h, canvas); !problem.empty()) {
        return Refused(problem);
    }
    return r;
}

std::string PictureText(std::string_view fileNameText, const Picture& picture) {
    std::string text = ";Image file: " + std::string(fileNameText) + "\n";
    text += Format("\tDW\t%d\t;Height\n", picture.height);
    text += Format("\tDW\t%d\t;Width\n", picture.width);
    text += "\tDB\t1\t;Bits per pixel\n";
    std::string line;
    for (uint8_t byte : picture.rows) {
        // Each byte takes 4 characters and a comma, so a line is closed at 13 bytes (64
        // characters). Line breaks do not follow the picture's rows.
        if (line.size() > 60) {
            text += "\tDB\t" + line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ",";
        // From 0xA0 on the first hex digit is a letter, so a 0 goes in front to make it a number:
        // 0xA0 gives 0a0H, 0x9F gives 9fH after a blank.
        line += Format("%s%02xH", byte >= 0xA0 ? "0" : " ", byte);
    }
    if (!line.empty()) text += "\tDB\t" + line + "\n";
    return text;
}

int32_t ReadBmp(Compiler& c, const std::string& path, bool measure) {
    // A FIFO or a device would hold the build waiting: refused as a file
    // that cannot be opened.
    bool notRegular = false;
    FilePtr f(platform::path::openRegularFile(path, notRegular));
    // A file that cannot be opened gives -1 with no message from here.
    if (!f) return -1;
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        bytes.append(buffer, n);
        // Stops once the limit is passed, with the excess still in the buffer, so the size test
        // after decoding sees it and replaces the result.
        if (static_cast<long>(bytes.size()) > kLargestFile) break;
    }
    f.reset();
    BmpResult r = DecodeBmp(bytes, !measure);
    if (r.status == BmpResult::NotBitmap) ReportError(c, kMsgFileNotFound, Upper(path) + " isn't a .BMP file");
    if (static_cast<long>(bytes.size()) > kLargestFile) r = Refused("the file is too large");
    if (r.status == BmpResult::Invalid) ReportError(c, kMsgInvalidPicture, Upper(path) + ": " + r.problem);
    if (!measure) WriteAsmText(c, PictureText(Upper(platform::path::fileName(path)), r.picture));
    return r.size;
}

}  // namespace qvladder
