// The readers of the build's binary and record inputs: Intel HEX module
// files and symbol files as qvladder merges and measures them
// (FUZZ_INTEL_HEX), and BMP pictures (FUZZ_BMP).
#include <string>
#include <vector>

#include "qvladder/bmp.h"
#include "qvladder/programimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_BMP)
    qvladder::DecodeBmp(input, false);
    qvladder::DecodeBmp(input, true);
#else
    qvladder::ParseSymbolFile(input);
    // Two modules: the input, and the input again in the second bank.
    std::vector<qvladder::ModuleSlot> layout(2);
    layout[0].size = 0x100;
    layout[1].size = 0x100;
    qvladder::LayOutPages(layout);
    std::vector<std::string> modules{input, input};
    qvladder::MergeHexFiles(modules, layout);
    std::string image, error;
    qvladder::AssembleBinary(std::string(16, '\x76'), modules, layout, image, error);
#endif
    return 0;
}
