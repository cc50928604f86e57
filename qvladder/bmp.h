// Windows bitmap files read for the images of a program.
#pragma once

#include <cstdint>
#include <string>

namespace qvladder {

struct Compiler;

// Opens a bitmap file: -1 when it cannot be opened; a file that is no bitmap
// is a recoverable error. With `measure` it returns the size of the picture
// (ceil(width / 8) x height + 5 bytes) after reading the headers; without it
// it also writes the picture into the current module.
int32_t ReadBmp(Compiler& c, const std::string& path, bool measure);

}  // namespace qvladder
