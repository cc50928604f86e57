// A realistic program compiled by the qvladder program: several numbered and
// named machines, a function machine, strings, protocol registers, a display
// and a keyboard. Each module it writes must assemble with tarnasm against
// the kit's include files. The sample project's program builds from the
// command line into the program image, with the kit's stand-in kernel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "compile_support.h"

namespace {

using qvtest::RunProgram;
using RunResult = testsupport::ProgramRun;

std::string Fixture(const std::string& name) {
    return qvtest::ReadText(std::string(QELMO_SOURCE_DIR) + "/qvladder/tests/data/" + name);
}

// Compiles the plant program with -C -L into the folder.
RunResult CompilePlant(const qvtest::ScratchFolder& dir) {
    dir.write("plant.qv", Fixture("plant.qv"));
    dir.write("display.qv", Fixture("display.qv"));
    return RunProgram(dir.path(), {std::string(QELMO_BIN_DIR) + "/qvladder", "-c", "-l", "-q", "plant.qv"});
}

TEST(Program, ARealisticProgramCompilesIntoItsModules) {
    qvtest::ScratchFolder dir;
    RunResult r = CompilePlant(dir);
    EXPECT_NE(r.output.find("Pass 1. Compiling...\n  -- No errors --\n"), std::string::npos) << r.output;
    // One module per machine, in the order of the text (the display machine
    // comes first, from its include file).
    const char* labels[] = {"MAC_2:", "MAC_1:", "MAC_ALARMS:", "MAC_3:", "MAC_AVERAGE:"};
    for (int n = 1; n <= 5; ++n) {
        std::string module = qvtest::ReadText(dir.file(qvladder::Format("PLANT.S%03d", n)));
        EXPECT_NE(module.find(std::string("\n") + labels[n - 1] + "\n"), std::string::npos) << n;
        EXPECT_EQ(module.substr(0, 16), "CODE_MODE\tEQU\t0\n") << n;
        EXPECT_NE(module.find(qvladder::Format("\nMACH_S EQU %d\n", n)), std::string::npos) << n;
        EXPECT_EQ(module.substr(module.size() - 17), "\tPROMEND\n\n\n\tEND\n\n") << n;
    }
    // Then the strings and constants, and no externals module.
    EXPECT_NE(qvtest::ReadText(dir.file("PLANT.S006")).find("\n_STRINGS:\n"), std::string::npos);
    EXPECT_FALSE(dir.exists("PLANT.S007"));
    std::string equates = qvtest::ReadText(dir.file("PLANT.I1"));
    EXPECT_EQ(equates.substr(0, 60), "  IF !(MACH_S=1)\n_s0000 EQU 00000H\n_s0001 EQU 00000H\n ENDIF\n");
    EXPECT_NE(equates.find("\n_WORKVAR1_1002 EQU "), std::string::npos) << equates;
}

TEST(Program, EveryModuleAssemblesWithTheKit) {
    const std::string kit = std::string(QELMO_BIN_DIR) + "/";
    qvtest::ScratchFolder dir;
    ASSERT_EQ(CompilePlant(dir).output.find("[Error]"), std::string::npos);
    for (int n = 1; n <= 5; ++n) {
        // As the link passes do: the module is assembled from <base>.S.
        std::string bytes, error;
        ASSERT_TRUE(platform::text::readFile(dir.file(qvladder::Format("PLANT.S%03d", n)), bytes, error)) << error;
        dir.write("PLANT.S", bytes);
        RunResult r = RunProgram(dir.path(), {kit + "tarnasm", "-q", "-d", "INCL_FILE=2", "-g", "-t", "-o", "-pZ180", "PLANT.S"});
        EXPECT_EQ(r.exit, 0) << "module " << n << ":\n" << r.output;
    }
}

// One record of an Intel HEX text.
struct HexRecord {
    int type = -1;
    unsigned address = 0;
    std::string data;
    std::string line;
};

// The records of a HEX text; a line that is not a record with its checksum
// right is a failure.
std::vector<HexRecord> ParseHex(const std::string& text) {
    std::vector<HexRecord> records;
    for (const std::string& line : platform::text::splitLines(text)) {
        if (line.empty()) continue;
        HexRecord r;
        r.line = line;
        std::string bytes;
        bool ok = line[0] == ':' && line.size() % 2 == 1;
        for (size_t i = 1; ok && i + 1 < line.size(); i += 2) {
            unsigned v = 0;
            ok = std::sscanf(line.substr(i, 2).c_str(), "%2x", &v) == 1;
            bytes += static_cast<char>(v);
        }
        unsigned sum = 0;
        for (char b : bytes) sum += static_cast<uint8_t>(b);
        ok = ok && bytes.size() >= 5 && bytes.size() == 5u + static_cast<uint8_t>(bytes[0]) && sum % 256 == 0;
        if (!ok) {
            ADD_FAILURE() << "not a record: " << line;
            return {};
        }
        r.address = static_cast<uint8_t>(bytes[1]) * 256u + static_cast<uint8_t>(bytes[2]);
        r.type = static_cast<uint8_t>(bytes[3]);
        r.data = bytes.substr(4, bytes.size() - 5);
        records.push_back(r);
    }
    return records;
}

// The number after `label` in the output, -1 when it is not there.
long NumberAfter(const std::string& out, const std::string& label) {
    size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::atol(out.c_str() + at + label.size());
}

TEST(Program, TheSampleBuildsIntoTheProgramImage) {
    namespace fs = std::filesystem;
    qvtest::ScratchFolder dir;
    std::set<std::string> sources;
    for (const auto& entry : fs::directory_iterator(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer")) {
        fs::copy(entry.path(), dir.path());
        sources.insert(entry.path().filename().string());
    }
    // As Qelmo runs it: RAM size, clock, module sizes.
    RunResult r = RunProgram(dir.path(), {std::string(QELMO_BIN_DIR) + "/qvladder", "-m", "-x32", "-v9", "-q", "Mixer.qv"});
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_NE(r.output.find("Pass 1. Compiling...\n  -- No errors --\nPass 2. Code generation...\nSize of modules:\n"),
              std::string::npos)
        << r.output;
    for (const char* module : {"(program header)", "(image module)", "(strings and constants module)", "(machine AVERAGE [4])"})
        EXPECT_NE(r.output.find(module), std::string::npos) << module << "\n" << r.output;

    // Only the image files and the symbol listing remain beside the sources.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.insert(entry.path().filename().string());
    std::set<std::string> expected = sources;
    expected.insert({"EPROM.HEX", "EPROM.BIN", "MIXER.LSYM"});
    EXPECT_EQ(left, expected);

    // EPROM.HEX: the modules' data, a bank record wherever the address falls
    // back (a module on a later page), one start record and one end record.
    std::vector<HexRecord> hex = ParseHex(qvtest::ReadText(dir.file("EPROM.HEX")));
    ASSERT_GE(hex.size(), 3u);
    EXPECT_EQ(hex[hex.size() - 2].line, ":008000037D");
    EXPECT_EQ(hex.back().line, ":00000001FF");
    std::map<long, uint8_t> flash;  // byte by flash position
    unsigned previous = 0, page = 0;
    int banks = 0;
    for (size_t i = 0; i + 2 < hex.size(); ++i) {
        const HexRecord& rec = hex[i];
        if (rec.type == 2) {
            ASSERT_EQ(rec.data.size(), 0u) << rec.line;
            ASSERT_TRUE(i + 1 < hex.size() && hex[i + 1].type == 0 && hex[i + 1].address < previous)
                << "a bank record only where the address falls back: " << rec.line;
            page = (rec.address & 0xFF) - 0xB1;
            ++banks;
            continue;
        }
        ASSERT_EQ(rec.type, 0) << rec.line;
        ASSERT_TRUE(rec.address >= previous || hex[i - 1].type == 2) << "no bank record before " << rec.line;
        ASSERT_GE(rec.address, 0x8000u) << rec.line;
        for (size_t b = 0; b < rec.data.size(); ++b)
            flash[page * 0x1000L + (rec.address - 0x8000) + static_cast<long>(b)] = static_cast<uint8_t>(rec.data[b]);
        previous = rec.address;
    }
    EXPECT_GE(banks, 1) << "the sample's image module runs on into the next page";

    // EPROM.BIN: the kernel image, FFH up to 64 KB, then every module at
    // 10000H + its flash position; what no module fills is FFH.
    std::string bin, kernel, error;
    ASSERT_TRUE(platform::text::readFile(dir.file("EPROM.BIN"), bin, error)) << error;
    ASSERT_TRUE(platform::text::readFile(std::string(QELMO_BIN_DIR) + "/QVK09HZ.BIN", kernel, error)) << error;
    ASSERT_LE(kernel.size(), 0x10000u);
    EXPECT_EQ(static_cast<long>(bin.size()), NumberAfter(r.output, "EPROM used = "));
    EXPECT_EQ(static_cast<long>(bin.size()) - 0x10000, NumberAfter(r.output, "FLASH used = "));
    ASSERT_GT(bin.size(), 0x10000u);
    EXPECT_EQ(bin.substr(0, kernel.size()), kernel);
    EXPECT_EQ(bin.substr(kernel.size(), 0x10000 - kernel.size()), std::string(0x10000 - kernel.size(), '\xFF'));
    // Module 0 is linked once for each memory map: its bank numbers are B8H +
    // page in the HEX file and 8 + page in the binary image.
    const long header = NumberAfter(r.output, "S000 = ");
    ASSERT_GT(header, 0x80);
    int bankBytes = 0;
    for (long pos = 0; pos + 0x10000 < static_cast<long>(bin.size()); ++pos) {
        const auto in = static_cast<uint8_t>(bin[static_cast<size_t>(pos + 0x10000)]);
        auto it = flash.find(pos);
        if (it == flash.end()) {
            ASSERT_EQ(in, 0xFF) << "flash position " << pos;
        } else if (pos < header && it->second != in) {
            ASSERT_EQ(it->second - in, 0xB0) << "flash position " << pos;
            ++bankBytes;
        } else {
            ASSERT_EQ(in, it->second) << "flash position " << pos;
        }
    }
    EXPECT_GE(bankBytes, 5) << "the strings, machines and image table name their banks";
    EXPECT_EQ(flash.rbegin()->first, static_cast<long>(bin.size()) - 0x10000 - 1) << "the last module ends the image";

    // The monitor stamp at 70H of module 0: its version, the identifier and
    // the address of the program name, which lies in the strings module,
    // whose bank the header's first word gives.
    const size_t stamp = 0x10070;
    auto word = [&](size_t at) { return static_cast<uint8_t>(bin[at]) + 256 * static_cast<uint8_t>(bin[at + 1]); };
    EXPECT_EQ(bin[stamp], 2);
    EXPECT_EQ(bin.substr(stamp + 5, 2), "DL");
    const int stringsPage = word(0x10000) - 8;
    const size_t name = 0x10000 + stringsPage * 0x1000 + (word(stamp + 7) - 0x8000);
    ASSERT_LT(name + 16, bin.size());
    EXPECT_EQ(std::string(bin.c_str() + name), "MIXER.QV");
}

// A bitmap of 8 x 2 pixels, 1 bit each, black on white.
std::string SmallBitmap() {
    std::string b = "BM";
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&b](uint16_t v) { b += static_cast<char>(v & 0xFF), b += static_cast<char>(v >> 8); };
    u32(70), u32(0), u32(62);                  // file size, reserved, pixel data offset
    u32(40), u32(8), u32(2), u16(1), u16(1);   // info header: width, height, planes, depth
    u32(0), u32(8), u32(0), u32(0), u32(2), u32(0);
    u32(0x000000), u32(0xFFFFFF);              // colour 0 black, colour 1 white
    u32(0x55), u32(0xAA);                      // two rows, padded to 4 bytes
    return b;
}

// Every reserved function, the serial and network functions, a PID, the
// generic external function, function machines with pointer parameters, an
// interrupt machine and a ladder machine, built with the RAM-debug runtime
// and the 33 MHz kernel: the kit defines every name the code uses.
TEST(Program, EveryCallAndStatementBuildsWithTheKit) {
    qvtest::ScratchFolder dir;
    dir.write("calls.qv", Fixture("calls.qv"));
    dir.write("pic.bmp", SmallBitmap());
    RunResult r = RunProgram(dir.path(), {std::string(QELMO_BIN_DIR) + "/qvladder", "-r0", "-x64", "-v33", "-q", "calls.qv"});
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_NE(r.output.find("  -- No errors --\nPass 2. Code generation...\nEPROM used = "), std::string::npos) << r.output;
    std::string bin, kernel, error;
    ASSERT_TRUE(platform::text::readFile(dir.file("EPROM.BIN"), bin, error)) << error;
    ASSERT_TRUE(platform::text::readFile(std::string(QELMO_BIN_DIR) + "/QVK33HZ.BIN", kernel, error)) << error;
    EXPECT_EQ(bin.substr(0, kernel.size()), kernel);
    EXPECT_TRUE(dir.exists("EPROM.HEX"));
}

// A machine of n statements of about 28 bytes each, or with space reserved
// in its code by assembly lines, with the real assembler and linker: one
// beyond its 32 KB bank is refused with the compiler's own message, before
// the linker fails on the code range of the link; one within it builds.
TEST(Program, AModuleBeyondItsBankIsRefusedBeforeTheLink) {
    const struct {
        const char* name;
        int statements;
        int reserved;  // bytes of "DS" ahead of the statements
        bool fits;
    } cases[] = {
        {"about 28 KB", 1000, 0, true},
        {"about 39 KB", 1400, 0, false},
        {"30000 bytes reserved", 1, 30000, true},
        {"33000 bytes reserved", 1, 33000, false},
        {"32768 bytes reserved", 1, 0x8000, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        std::string source = "DEFINE DISPLAY LCD:\n 0 MODEL\nWORD X, Y\nMACHINE(1)\nSTATE 0:\n";
        if (t.reserved) source += "#ASM\n DS " + std::to_string(t.reserved) + "\n#ENDASM\n";
        for (int i = 0; i < t.statements; ++i) source += " X = Y + " + std::to_string(i) + "\n";
        source += "ENDMACHINE\n";
        qvtest::ScratchFolder dir;
        dir.write("big.qv", source);
        RunResult r = RunProgram(dir.path(), {std::string(QELMO_BIN_DIR) + "/qvladder", "-q", "big.qv"});
        EXPECT_EQ(r.exit, t.fits ? 0 : 1) << r.output;
        EXPECT_EQ(dir.exists("EPROM.HEX"), t.fits);
        EXPECT_EQ(r.output.find("TARNLINK"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Build error"), std::string::npos) << r.output;
        bool refused = r.output.find("\n[Fatal Error] BIG.QV(") != std::string::npos &&
                       r.output.find("): No more space on CLP memory -  BANK 1\n") != std::string::npos;
        EXPECT_EQ(refused, !t.fits) << r.output;
    }
}

}  // namespace
