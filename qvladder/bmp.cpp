#include "qvladder/bmp.h"

#include <cstdio>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"

namespace qvladder {

namespace {

uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

int32_t ReadBmp(Compiler& c, const std::string& path, bool measure) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return -1;
    unsigned char header[54] = {};
    size_t n = std::fread(header, 1, sizeof header, f.get());
    if (n < 2 || header[0] != 'B' || header[1] != 'M')
        ReportError(c, kMsgFileNotFound, Upper(path) + " isn't a .BMP file");
    if (n < sizeof header) return 0;
    auto width = static_cast<int32_t>(Le32(header + 18));
    auto height = static_cast<int32_t>(Le32(header + 22));
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return 0;
    int64_t size = static_cast<int64_t>((width + 7) / 8) * height + 5;
    if (size > 0x7FFFFFFF) return 0;
    // Writing the picture itself belongs to the image modules, which are not
    // generated yet; until then only the size is known.
    if (!measure) return 0;
    return static_cast<int32_t>(size);
}

}  // namespace qvladder
