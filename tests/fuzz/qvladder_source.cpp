// qvladder's first pass in this process (-c: no assembler runs) on the input
// as "DEMO.QV", with the files that "#=== name" lines split off beside it
// for #INCLUDE and pictures. Built with FUZZ_LADDER, the input is the body
// of a ladder machine as the IDE generates it: rung markers, inline lines
// and the statements of each rung, after a fixed set of defines.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qvladder/compiler.h"
#include "qvladder/driver.h"

namespace {

#if defined(FUZZ_LADDER)
std::string Source(const std::string& body) {
    return "DEFINE DISPLAY LCD:\n 0 MODEL\n"
           "DEFINE DIGITAL INPUT:\n 1 START, 2 STOP\nDEFINE DIGITAL OUTPUT:\n 1 MOTOR, 2 LAMP\n"
           "WORD COUNT, LIMIT\nBMATRIX BUF(8)\n"
           "#RUNGFILE \"C:\\\\JOBS\\\\MIXER.QLD\"\n"
           "MACHINE(MIXER) : LADDER\n"
           "STATE 0:\n\tGOTO Rung_MIXER\n"
           "STATE Rung_MIXER:\n" +
           body + "\nENDMACHINE\n";
}
#else
std::string Source(const std::string& text) { return text; }
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::ClearScratch();
    auto files = fuzz::SplitFiles(input, "DEMO.QV");
    files[0].second = Source(files[0].second);
    for (const auto& [name, bytes] : files) fuzz::WriteScratch(name, bytes);

    std::string out, err;
    qvladder::Compiler c;
    c.console.out = &out;
    c.console.err = &err;
    c.paths.programFolder = fuzz::Scratch() + "/";
    qvladder::RunCompiler(c, {"qvladder", "-c", "-q", fuzz::ScratchFile("DEMO.QV")});
    return 0;
}
