// A whole tarnasm run in this process on the input as source "t.asm" (with
// the files that "#=== name" lines split off, for .include), writing every
// output. A first line ";opt <options>" gives the command line's options;
// otherwise the run writes an object, a listing with every table and a
// symbol file for the Z180.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tool_runs.h"

namespace {

const char* const kLibrary =
    "push2 .macro r1, r2\n push r1\n push r2\n .endm\n"
    "table .macro n\n .rept n\n .byte n\n .endm\n .endm\n";

std::vector<std::string> Options(const std::string& source) {
    std::vector<std::string> options;
    if (source.rfind(";opt ", 0) == 0) {
        std::string line = source.substr(5, source.find('\n') - 5);
        size_t pos = 0;
        while (pos < line.size() && options.size() < 12) {
            size_t end = line.find(' ', pos);
            if (end == std::string::npos) end = line.size();
            if (end > pos) options.push_back(line.substr(pos, end - pos));
            pos = end + 1;
        }
    } else {
        options = {"-pZ180", "-o", "-l", "-t", "-x", "-r", "-g"};
    }
    options.insert(options.begin(), "-q");
    options.push_back("t.asm");
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::ClearScratch();
    fuzz::WriteScratch("lib.inc", kLibrary);
    auto files = fuzz::SplitFiles(input, "t.asm");
    for (const auto& [name, bytes] : files) fuzz::WriteScratch(name, bytes);

    fuzz::RunTarnasm(Options(files[0].second));
    return 0;
}
