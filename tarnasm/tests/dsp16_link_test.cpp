// A module of each 16-bit word processor through the programs: tarnasm
// writes its object (read back by the independent reader) and its absolute
// HEX image, and tarnlink links the object into its HEX image; the words
// are the same in each, the linked ones relocated to where the linker's
// spaces of the processor put them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/testsupport.h"

namespace {

using Outcome = testsupport::ProgramRun;

struct LinkCase {
    const char* processor;
    const char* source;
    std::map<std::string, std::string> object;  // section: words of its data
    std::map<std::string, std::string> absolute;  // tarnasm -a: file and text
    std::map<std::string, std::string> linked;    // tarnlink -a: file and text
};

class WordModules : public ::testing::Test {
protected:
    Outcome run(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), program);
        return testsupport::run_program(args, dir_.path());
    }
    std::string bin(const char* name) { return std::string(QELMO_BIN_DIR) + "/" + name; }

    // The words of every section's data as the reader decodes the object.
    std::map<std::string, std::string> objectWords(const std::string& path) {
        Outcome dump = run("/usr/bin/python3", {std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/tcoff_reader.py", path});
        EXPECT_EQ(dump.exit, 0) << dump.output;
        std::map<std::string, std::string> out;
        std::istringstream lines(dump.output);
        std::string line, section;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string first;
            fields >> first;
            if (first == "section") {
                std::string number;
                fields >> number >> section;
            } else if (first == "data" && !section.empty()) {
                std::vector<std::string> bytes;
                for (std::string b; fields >> b;) bytes.push_back(b);
                std::string words;
                for (size_t i = 0; i + 1 < bytes.size(); i += 2) words += (words.empty() ? "" : " ") + bytes[i + 1] + bytes[i];
                out[section] = words;
            } else if (first == "symbol") {
                section.clear();
            }
        }
        return out;
    }

    void check(const LinkCase& c) {
        SCOPED_TRACE(c.processor);
        dir_.write("m.asm", c.source);
        const std::string p = std::string("-p") + c.processor;
        Outcome object = run(bin("tarnasm"), {"-q", "-o", p, "m.asm"});
        ASSERT_EQ(object.exit, 0) << object.output;
        EXPECT_EQ(object.output, "");
        EXPECT_EQ(objectWords("m.o"), c.object);

        Outcome linked = run(bin("tarnlink"), {"-a", "-q", "-o", "x", "m.o"});
        EXPECT_EQ(linked.exit, 0) << linked.output;
        EXPECT_EQ(linked.output, "");
        for (const auto& [file, text] : c.linked) EXPECT_EQ(dir_.read(file), text) << file;

        Outcome absolute = run(bin("tarnasm"), {"-q", "-a", "-o", p, "m.asm"});
        EXPECT_EQ(absolute.exit, 0) << absolute.output;
        for (const auto& [file, text] : c.absolute) EXPECT_EQ(dir_.read(file), text) << file;
    }

    testsupport::TempDir dir_{"tarnasm-words"};
};

constexpr const char* kEnd = ":00000003FD\r\n:00000001FF\r\n";

// Two sections, a forward jump, a data address as an immediate. The
// linker puts the Z89462's DATA space at 400h.
TEST_F(WordModules, Z89462) {
    check({"Z89462",
           " .def start, table\n"
           "start: jp later\n"
           " ld x, #table\n"
           " call start\n"
           "later: ret\n"
           " .sect .data\n"
           "table: .word 1, 2, 3\n",
           {{".text", "4D00 0006 0810 0000 4900 0000 0065"}, {".data", "0001 0002 0003"}},
           // tarnasm's image has the program in the ".dat" file and the
           // rest in the ".pgm" file; tarnlink's the other way round.
           {{"m.dat", std::string(":0E0000004D00000608100000490000000065D9\r\n") + kEnd},
            {"m.pgm", std::string(":06000000000100020003F4\r\n") + kEnd}},
           {{"x.pgm", std::string(":0E0000004D00000608100400490000000065D5\r\n") + kEnd},
            {"x.dat", std::string(":06040000000100020003F0\r\n") + kEnd}}});
}

// ROM code, a word in bank 0 read by direct address, a table in bank 1
// (at 100h) loaded as an immediate.
constexpr const char* kBanksSource =
    " .def start\n"
    " .text\n"
    "start: jp later\n"
    " ld a, #table\n"
    " add a, counter\n"
    "later: ret\n"
    " .sect bank0_data\n"
    "counter: .word 5\n"
    " .sect bank1_data\n"
    "table: .word 1, 2\n";

TEST_F(WordModules, Z89C00) {
    const std::string image = std::string(":0C0000004C00000508300100860000657F\r\n:020000000005F9\r\n:0401000000010002F8\r\n") + kEnd;
    check({"Z89C00", kBanksSource,
           {{".text", "4C00 0005 0830 0000 8600 0065"}, {"bank0_data", "0005"}, {"bank1_data", "0001 0002"}},
           {{"m.ihx", image}},
           {{"x.ihx", image}}});
}

// The jump is relative to the instruction's end.
TEST_F(WordModules, Mosquito) {
    const std::string image = std::string(":0E00000008000004C0A00100450000000C0034\r\n:020000000005F9\r\n:0401000000010002F8\r\n") + kEnd;
    check({"MOSquito", kBanksSource,
           {{".text", "0800 0004 C0A0 0000 4500 0000 0C00"}, {"bank0_data", "0005"}, {"bank1_data", "0001 0002"}},
           {{"m.ihx", image}},
           {{"x.ihx", image}}});
}

}  // namespace
