// Windows bitmap files read for the images of a program: 1, 4, 8 and 24 bits
// per pixel, uncompressed or run-length encoded (RLE8, RLE4), turned into a
// picture of one bit per pixel in which the black pixels are set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvladder {

struct Compiler;

// One bit per pixel, top row first; each row holds ceil(width / 8) bytes, the
// first pixel in the most significant bit, padding bits 0.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rows;
};

struct BmpResult {
    enum Status { Ok, NotBitmap, Invalid };
    Status status = Invalid;
    std::string problem;  // why an Invalid file was refused
    int32_t size = 0;     // the picture size: ceil(width / 8) x height + 5
    Picture picture;      // decoded only when asked for
};

// Reads a bitmap held in memory. Every field is checked before use, so that
// no file can make the reader step outside its buffers.
BmpResult DecodeBmp(std::string_view bytes, bool decodePixels);

// The assembly text of a picture: the file comment, height, width, bits per
// pixel and the rows as DB lines.
std::string PictureText(std::string_view fileNameText, const Picture& picture);

// Opens a bitmap file: -1 when it cannot be opened (errno says why: EINVAL
// for what is not a regular file, which is never waited on); a file that is
// no bitmap,
// or one this reader refuses, is a recoverable error. With `measure` it
// returns the size of the picture after reading the headers; without it it
// also writes the picture into the current module.
int32_t ReadBmp(Compiler& c, const std::string& path, bool measure);

}  // namespace qvladder
