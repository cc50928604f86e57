// The tarnlink program itself: exit codes, output, and what it leaves in
// its folder besides its outputs (nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "tests/support/testsupport.h"

namespace {

using Outcome = testsupport::ProgramRun;

// Each test gets a fresh fixture and with it a fresh folder. That folder is also handed to the
// program run, so the bare file names in the arguments mean the files made by write().
class LinkProgram : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& bytes) { dir_.write(name, bytes); }
    std::vector<std::string> files() { return dir_.files(); }
    // The argument list is taken by value because the program's path is put in front of it here.
    Outcome run(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(QELMO_BIN_DIR) + "/tarnlink");
        return testsupport::run_program(args, dir_.path());
    }
    testsupport::TempDir dir_{"tarnlink-e2e"};
};

TEST_F(LinkProgram, UsageErrorExitsWith2) {
    Outcome r = run({"-a", "-a"});
    EXPECT_EQ(r.exit, 2);
    // rfind with position 0 can match nowhere but at the start, so this requires the banner to be
    // the first output.
    EXPECT_EQ(r.output.rfind("Tarn Linkage Editor Version C2.12.\n", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("Option 'a' repeated.\nUsage: TARNLINK [-?] [-A] [-a]"), std::string::npos) << r.output;
    EXPECT_TRUE(files().empty()) << "a usage error writes nothing";
}

TEST_F(LinkProgram, FatalErrorsExitWith15AndLeaveNoTemporaryFiles) {
    using tarnlink::test::ObjectWriter;
    // A relocation beyond its section's data (a corrupt object): found only at
    // relocation, after the map was opened.
    ObjectWriter o;
    // The section holds two bytes, at addresses 0 and 1. The relocation below is 16 bits wide at
    // address 5, so it would need bytes 5 and 6.
    int c = o.section("cseg", 8, "\x01\x02");
    uint32_t self = o.sectionSymbol(c, 2);
    o.reloc(c, {5, self, 2, 16});
    write("a.o", o.bytes());
    write("lib.a", tarnlink::test::archive({{"m.o", tarnlink::test::simpleModule({"x"}, {})}}));
    write("EPROM.LK", "range ROM %0,%10000\r\n\"a.o\"\r\n");
    Outcome r = run({"-a", "-q", "-g", "-m", "EPROM.MAP", "-o", "EPROM.HEX", "EPROM.LK", "lib.a"});
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.output, "TARNLINK-F0010 Fatal: Error reading from file 'a.o'\n");
    // The comparison is exact, order included, so the absence of EPROM.HEX from the list is part
    // of what is tested.
    EXPECT_EQ(files(), (std::vector<std::string>{"EPROM.LK", "EPROM.MAP", "a.o", "lib.a"}))
        << "the map keeps what was written; no output, no temporary file";
    std::string map = dir_.read("EPROM.MAP");
    EXPECT_NE(map.find("COMMAND LIST:"), std::string::npos);
    EXPECT_EQ(map.find("End of link map:"), std::string::npos) << "no body after a fatal error";

    // Thirty bytes are the 20-byte file header and the first 10 bytes of the 40-byte section
    // header, so the file ends inside that header.
    write("bad.o", o.bytes().substr(0, 30));
    r = run({"-q", "bad.o"});
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.output, "TARNLINK-F0010 Fatal: Error reading from file 'bad.o'\n");
}

TEST_F(LinkProgram, GarbageInputsEndWithAMessage) {
    std::string noise;
    // The noise is computed, not random, so a failure can be repeated: i = 0 gives 0x00, and i = 1
    // gives 7919 >> 3 = 989, cut to the byte 0xDD.
    for (int i = 0; i < 4096; ++i) noise.push_back(char((i * 7919) >> 3));
    write("noise.bin", noise);
    // The correct first eight bytes let this file pass as an archive, so the noise is met where a
    // member header should be.
    write("arch.a", "!<arch>\n" + noise);
    for (const char* input : {"noise.bin", "arch.a"}) {
        Outcome r = run({"-q", input});
        EXPECT_EQ(r.exit, 15) << input;
        EXPECT_EQ(r.output.rfind("TARNLINK-F", 0), 0u) << r.output;
    }
}

// A disk that fills up during a link leaves the image and the map of the
// link before as they were, and nothing of the new ones.
TEST_F(LinkProgram, AFullDiskLeavesThePreviousOutputsAsTheyWere) {
    using tarnlink::test::ObjectWriter;
    ObjectWriter o;
    // At two hex digits a byte, 3000 bytes would need 6000 characters, more than the 4096 passed
    // to the run below.
    int c = o.section("cseg", 8, std::string(3000, '\x11'));
    o.sectionSymbol(c, 3000);
    write("a.o", o.bytes());
    // Both outputs exist beforehand with known text, so the test can tell a file left alone from
    // one that was truncated, replaced or removed.
    for (const char* name : {"out.hex", "out.map"}) write(name, "previous");
    Outcome r = testsupport::run_program_on_full_disk(
        {std::string(QELMO_BIN_DIR) + "/tarnlink", "-q", "-a", "-m", "out.map", "-o", "out.hex", "a.o"}, dir_.path(),
        4096);
    EXPECT_EQ(r.exit, 15) << r.output;
    EXPECT_NE(r.output.find("Fatal"), std::string::npos) << r.output;
    EXPECT_EQ(files(), (std::vector<std::string>{"a.o", "out.hex", "out.map"}));
    EXPECT_EQ(dir_.read("out.hex"), "previous");
    EXPECT_EQ(dir_.read("out.map"), "previous");
}

}  // namespace
