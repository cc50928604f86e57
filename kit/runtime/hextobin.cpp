// Turns the Intel HEX image of a kernel stand-in into the binary image that
// qvladder puts in front of the modules: every byte at its address from 0,
// unused bytes FFH, at most 64 KB. A build tool of the kit; it does not ship.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int Hex(const std::string& line, size_t pos, size_t digits) {
    if (pos + digits > line.size()) return -1;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = line[pos + i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "hextobin: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: hextobin <image.hex> <image.bin>");
    std::ifstream in(argv[1]);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    std::string image;
    std::string line;
    long upper = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        int length = Hex(line, 1, 2), address = Hex(line, 3, 4), type = Hex(line, 7, 2);
        if (line[0] != ':' || length < 0 || address < 0 || type < 0 || line.size() < 11 + 2 * size_t(length))
            return Fail("not a record: " + line);
        if (type == 4) {
            upper = Hex(line, 9, 4);
        } else if (type == 0) {
            long at = (upper << 16) + address;
            if (at + length > 0x10000) return Fail("the image goes beyond 64 KB");
            if (static_cast<long>(image.size()) < at + length) image.resize(static_cast<size_t>(at + length), '\xFF');
            for (int i = 0; i < length; ++i) {
                int byte = Hex(line, 9 + 2 * size_t(i), 2);
                if (byte < 0) return Fail("not a record: " + line);
                image[static_cast<size_t>(at + i)] = static_cast<char>(byte);
            }
        }
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out) return Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
