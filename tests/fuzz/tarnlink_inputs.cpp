// tarnlink runs in this process on an input of one of three kinds, chosen
// by the target's build: an object module ("m.o"), a library ("lib.a")
// searched for what a fixed object needs, or a link command file
// ("cmd.lk") with the fixed objects beside it. Every output is written: the
// HEX image, the linked object and the map.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tool_runs.h"

namespace {

// Assembles `source` into `object` in the scratch folder.
void Assemble(const std::string& source, const std::string& object) {
    fuzz::WriteScratch("fixed.asm", source);
    fuzz::RunTarnasm({"-q", "-pZ180", "-o" + object, "fixed.asm"});
}

// The objects every run may use: main.o calls "helper" and "table", which
// a library or a second object defines.
std::string gMain, gHelper;

void Link(const std::vector<std::string>& inputs) {
    std::vector<std::string> args{"-q", "-g", "-a", "-o", "out.hex", "-m", "out.map"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    fuzz::RunTarnlink(args);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch();
    Assemble(" .extern helper, table\n .global start\n .text\nstart: call helper\n ld hl, table\n jp start\n .data\nv: .word start\n",
             "main.o");
    Assemble(" .global helper, table\n .text\nhelper: ret\n .data\ntable: .byte 1, 2, 3\n", "helper.o");
    gMain = fuzz::ReadScratch("main.o");
    gHelper = fuzz::ReadScratch("helper.o");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::ClearScratch();
    fuzz::WriteScratch("main.o", gMain);
    fuzz::WriteScratch("helper.o", gHelper);
#if defined(FUZZ_LINK_OBJECT)
    fuzz::WriteScratch("m.o", input);
    Link({"m.o", "main.o"});
#elif defined(FUZZ_LINK_LIBRARY)
    fuzz::WriteScratch("lib.a", input);
    Link({"main.o", "lib.a"});
#else
    fuzz::WriteScratch("cmd.lk", input);
    Link({"cmd.lk"});
#endif
    return 0;
}
