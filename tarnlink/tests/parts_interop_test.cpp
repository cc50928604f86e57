// The part operators in the instructions of the Z180 and of the eZ80 in ADL
// mode against binutils-z80: the linked image of tarnasm's and tarnlink's
// instructions holds the bytes that GNU as and ld make of the same
// instructions with the value each field must hold written out.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "partsoracle.h"

namespace {

using namespace partsoracle;
using Outcome = testsupport::ProgramRun;

// The bytes of an Intel HEX image by address.
std::map<uint32_t, uint32_t> imageBytes(const std::string& hex) { return imageUnits(hex, 1); }

// Returns a reference into the static table of processors(), so the Processor and Form pointers
// that the slots keep stay valid after the call. A name that matches no row gives the first row,
// so each Peer must spell its processor as the table does.
const Processor& processorNamed(const char* name) {
    for (const Processor& p : processors()) {
        if (std::string(p.name) == name) return p;
    }
    return processors().front();
}

// Pairs the name used for the table row and tarnasm's -p option with the -march value that selects
// the same instruction set in GNU as.
struct Peer {
    const char* processor;
    const char* march;
};
void PrintTo(const Peer& p, std::ostream* os) { *os << p.processor; }

class PartsInterop : public testing::TestWithParam<Peer> {
protected:
    Outcome run(std::vector<std::string> args) { return testsupport::run_program(args, dir_.path()); }
    Outcome ours(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), std::string(QELMO_BIN_DIR) + "/" + program);
        return run(args);
    }
    testsupport::TempDir dir_{"parts-interop"};
};

TEST_P(PartsInterop, InstructionsHoldTheBytesOfTheirValuesWrittenOut) {
    const Processor& p = processorNamed(GetParam().processor);
    std::vector<Slot> slots;
    for (const Slot& s : table(p, false).carried) {
        // Forms that start with a dot are data directives, not instructions, and stay out of the
        // comparison.
        if (s.form->text[0] != '.') slots.push_back(s);
    }
    // With no slots the loop at the end would compare nothing and pass.
    ASSERT_FALSE(slots.empty());
    dir_.write("m.asm", moduleSource(p, slots));
    Outcome as = ours("tarnasm", {"-q", std::string("-p") + p.name, "-om.o", "m.asm"});
    ASSERT_EQ(as.exit, 0) << as.output;
    dir_.write("L.LK", linkCommands(p, "m.o"));
    Outcome link = ours("tarnlink", {"-a", "-g", "-q", "-o", "x.hex", "L.LK"});
    ASSERT_EQ(link.exit, 0) << link.output;
    const auto symbols = symbolFile(dir_.read("x.sym"));

    // The same instructions with their fields' values, from the same address.
    std::ostringstream gnu;
    gnu << " .text\n";
    for (const Slot& s : slots) {
        char value[16];
        // The value comes from the linked symbol addresses, already cut to the field's width. On
        // the Z180, HIGH (absv+1F0h) is 0FDFFh + 1F0h = 0FFEFh, so GNU as reads 0xFF.
        std::snprintf(value, sizeof value, "0x%X", expectedField(s, symbolAddress(s, symbols)));
        std::string text = s.form->text;
        gnu << " " << text.replace(text.find("{}"), 2, value) << "\n";
    }
    dir_.write("g.s", gnu.str());
    char origin[16];
    std::snprintf(origin, sizeof origin, "0x%X", p.text);
    Outcome gas = run({"z80-unknown-coff-as", std::string("-march=") + GetParam().march, "-o", "g.o", "g.s"});
    ASSERT_EQ(gas.exit, 0) << gas.output;
    // The origin is the address at which linkCommands places .text, so jumps and byte addresses of
    // the two images can be compared directly.
    Outcome ld = run({"z80-unknown-coff-ld", "-Ttext", origin, "-o", "g.out", "g.o"});
    ASSERT_EQ(ld.exit, 0) << ld.output;
    Outcome copy = run({"z80-unknown-coff-objcopy", "-O", "ihex", "g.out", "g.hex"});
    ASSERT_EQ(copy.exit, 0) << copy.output;

    const auto mine = imageBytes(dir_.read("x.hex")), theirs = imageBytes(dir_.read("g.hex"));
    // Label mla follows the last slot, so mla minus the start is the code size. Equal sizes are
    // required before the bytes are assigned to slots.
    ASSERT_EQ(theirs.size(), symbols.at("mla") - p.text);
    std::vector<std::string> differ;
    for (size_t i = 0; i < slots.size(); ++i) {
        const uint32_t from = symbols.at("s" + std::to_string(i));
        // A slot ends where the next one begins, and the last one ends at mla.
        const uint32_t to = i + 1 < slots.size() ? symbols.at("s" + std::to_string(i + 1)) : symbols.at("mla");
        for (uint32_t a = from; a < to; ++a) {
            auto m = mine.find(a), t = theirs.find(a);
            if (m == mine.end() || t == theirs.end() || m->second != t->second) {
                // The first differing or absent byte names the statement, once per slot.
                differ.push_back(slots[i].statement);
                break;
            }
        }
    }
    EXPECT_EQ(differ, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Peers, PartsInterop, testing::Values(Peer{"Z180", "z180"}, Peer{"eZ80", "ez80+adl"}),
                         [](const auto& info) { return std::string(info.param.processor); });

}  // namespace
