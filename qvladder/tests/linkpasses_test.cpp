// The link passes run against stand-in tools (tests/data/faketool.py under
// the names tarnasm and tarnlink): the files they leave, the command lines,
// the patched equates, the size list and every failure on the road.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "compile_support.h"
#include "platform/outputset.h"
#include "platform/tempfile.h"

namespace {

using qvtest::kDisplay;

const std::string kTwoMachines = kDisplay +
                                 "WORD X\n"
                                 "MACHINE(1)\nSTATE 0:\n X := 1\n GOTO 1\nSTATE 1:\n X := 2\nENDMACHINE\n"
                                 "MACHINE(2)\nSTATE 0:\n $BEEP()\nENDMACHINE\n";

// A program folder with the stand-in tools, the runtime objects and a kernel
// image, and a source folder; the environment of the tools is set for one run.
class LinkRun {
public:
    LinkRun() {
        std::string tool = qvtest::ReadText(std::string(QELMO_SOURCE_DIR) + "/qvladder/tests/data/faketool.py");
        for (const char* name : {"tarnasm", "tarnlink"}) {
            program_.write(name, tool);
            ::chmod(program_.file(name).c_str(), 0755);
        }
        for (const char* name : {"QvCompV.O", "QvCompJp.o", "QvCompJpDeb.o", "CLPMATH.O", "XGENERIC.O"})
            program_.write(name, "runtime");
        program_.write("QVK09HZ.BIN", std::string(0x1000, '\x5A'));
        Set("FAKE_LOG", program_.file("log"));
        Set("FAKE_LK_COPY", program_.file("last.lk"));
        // The command lines and files of the runs in their turn; the runs
        // ahead of it have tests of their own (parallelbuild_test.cpp).
        Set("QVLADDER_JOBS", "1");
    }
    ~LinkRun() {
        for (const std::string& name : set_) ::unsetenv(name.c_str());
    }

    void Set(const std::string& name, const std::string& value) {
        ::setenv(name.c_str(), value.c_str(), 1);
        set_.push_back(name);
    }

    struct Result {
        int code = -1;
        std::string out;
    };
    Result Run(const std::string& source, std::vector<std::string> options = {"-q"}) {
        source_.write("DEMO.QV", source);
        qvtest::KeepCurrentFolder keep;
        qvtest::Captured cap;
        cap.c.paths.programFolder = program_.path() + "/";
        std::vector<std::string> args{"qvladder"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(source_.file("DEMO.QV"));
        Result r;
        r.code = qvladder::RunCompiler(cap.c, args);
        r.out = cap.out;
        return r;
    }

    std::vector<std::string> Files() const { return source_.files(); }
    void Write(const std::string& name, const std::string& bytes) const { source_.write(name, bytes); }
    std::string Read(const std::string& name) const { return source_.read(name); }
    std::string Log() const { return qvtest::ReadText(program_.file("log")); }
    // The folders as the messages and the logs show them.
    std::string SourceText() const { return qvladder::Upper(source_.path()) + "/"; }
    std::string Source() const { return source_.path() + "/"; }
    std::string Program() const { return program_.path() + "/"; }
    qvtest::ScratchFolder& ProgramFolder() { return program_; }

private:
    qvtest::ScratchFolder program_;
    qvtest::ScratchFolder source_;
    std::vector<std::string> set_;
};

std::vector<std::string> Lines(const std::string& text) { return platform::text::splitLines(text); }

TEST(LinkPasses, ARunLeavesTheImagesAndTheListing) {
    LinkRun run;
    LinkRun::Result r = run.Run(kTwoMachines);
    EXPECT_EQ(r.code, 0) << r.out;
    // Four modules of 100H bytes follow each other on page 0; the RAM is the
    // runtime's 10H and the 44 bytes of variables, with the reserve and 16.
    EXPECT_NE(r.out.find("  -- No errors --\nPass 2. Code generation...\n"
                         "EPROM used = 66560 bytes\n"
                         "FLASH used = 1024 bytes\n"
                         "RAM used   = 2124 bytes + 0 extended bytes\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(run.Files(), (std::vector<std::string>{"DEMO.LSYM", "DEMO.QV", "EPROM.BIN", "EPROM.HEX"}));

    // Pass 0 links the runtime alone first, then modules 3 (strings) to 0;
    // pass 1 goes from 3 to 0 again; passes 2 and 3 rebuild module 0. The
    // tools run in the source folder and get the files there by name alone.
    std::vector<std::string> log = Lines(run.Log());
    ASSERT_EQ(log.size(), 1u + 4 * 2 + 4 * 2 + 2 * 2) << run.Log();
    const std::string link = "tarnlink -a -q -g -o DEMO.hex EPROM.LK";
    EXPECT_EQ(log[0], link);
    EXPECT_EQ(log[1], "tarnasm -q -d INCL_FILE=2 -g -t -o -pZ180 DEMO.S");
    EXPECT_EQ(log[2], link);
    EXPECT_EQ(log[17], "tarnasm -q -d INCL_FILE=2 -g -t -o -pZ180 DEMO.S");
    EXPECT_EQ(log[19], "tarnasm -q -d INCL_FILE=3 -g -t -o -pZ180 DEMO.S");

    std::string hex = run.Read("EPROM.HEX");
    EXPECT_EQ(hex.substr(0, 45), ":10800000" + std::string(32, '0') + "70\r\n");
    for (const std::string& line : Lines(hex)) EXPECT_NE(line.substr(7, 2), "02") << "no address falls back: " << line;
    EXPECT_EQ(hex.substr(hex.size() - 26), ":008000037D\r\n:00000001FF\r\n");
    std::string bin = run.Read("EPROM.BIN");
    ASSERT_EQ(bin.size(), 66560u);
    EXPECT_EQ(bin.substr(0, 0x1000), std::string(0x1000, '\x5A'));
    EXPECT_EQ(bin.substr(0x1000, 0xF000), std::string(0xF000, '\xFF'));
    EXPECT_EQ(bin.substr(0x10000, 0x100), std::string(0x100, '\0')) << "module 0 of the EPROM map";
    EXPECT_EQ(bin.substr(0x10100, 0x100), std::string(0x100, '\x01'));
    EXPECT_EQ(bin.substr(0x10300), std::string(0x100, '\x03'));
}

TEST(LinkPasses, KeepingTheIntermediatesAndListingTheSizes) {
    LinkRun run;
    // Module 1 does not fit its window behind module 0: it starts on page 1.
    run.Set("FAKE_SIZES", "1=7F00,2=7000,3=20");
    LinkRun::Result r = run.Run(kTwoMachines, {"-q", "-l", "-m"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Size of modules:\n"
                         "S000 = 256+3840  (program header)\n"
                         "S001 = 32512  (machine 1 [1])\n"
                         "S002 = 28672  (machine 2 [2])\n"
                         "S003 = 32   (strings and constants module)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("FLASH used = 65312 bytes\n"), std::string::npos) << r.out;
    EXPECT_EQ(run.Files(),
              (std::vector<std::string>{"DEMO.H000", "DEMO.H000R", "DEMO.H001", "DEMO.H002", "DEMO.H003", "DEMO.I1",
                                        "DEMO.I2", "DEMO.I3", "DEMO.L000", "DEMO.L001", "DEMO.L002", "DEMO.L003",
                                        "DEMO.LSYM", "DEMO.M000", "DEMO.M001", "DEMO.M002", "DEMO.M003", "DEMO.O000",
                                        "DEMO.O001", "DEMO.O002", "DEMO.O003", "DEMO.QV", "DEMO.S000", "DEMO.S001",
                                        "DEMO.S002", "DEMO.S003", "EPROM.BIN", "EPROM.HEX"}));
    // The real addresses reached the first equate file; the banks follow the pages.
    std::string equates = run.Read("DEMO.I1");
    EXPECT_NE(equates.find("_s0000 EQU 08000H\r\n_s0001 EQU 08002H\r\n"), std::string::npos) << equates;
    EXPECT_NE(equates.find("_s0002 EQU 08F00H\r\n"), std::string::npos) << equates;
    EXPECT_NE(equates.find("_PRGDATE EQU 08F00H\r\n_PRGTIME EQU 08F02H\r\n"), std::string::npos) << equates;
    EXPECT_EQ(run.Read("DEMO.I2"), "BANKS0 EQU 000B8H\r\nBANKS1 EQU 000B9H\r\nBANKS2 EQU 000C0H\r\nBANKS3 EQU 000C7H\r\n");
    EXPECT_EQ(run.Read("DEMO.I3"), "BANKS0 EQU 00008H\r\nBANKS1 EQU 00009H\r\nBANKS2 EQU 00010H\r\nBANKS3 EQU 00017H\r\n");
    // The assembler's .file directive turns off its -g effects; the modules
    // never name one (the symbols qvladder reads back come from tarnlink).
    for (const char* module : {"DEMO.S000", "DEMO.S001", "DEMO.S002", "DEMO.S003"}) {
        for (const std::string& line : Lines(run.Read(module))) {
            std::istringstream words(line);
            std::string first, second;
            words >> first >> second;
            if (!line.empty() && line[0] != ' ' && line[0] != '\t') first = second;  // after a label
            for (char& c : first) c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(first != "file" && first != ".file") << module << ": " << line;
        }
    }
    EXPECT_NE(run.Log().find("tarnlink -a -q -g -mDEMO.map -o "), std::string::npos);
    EXPECT_NE(run.Log().find("-g -l -t -o"), std::string::npos);
    // A bank record wherever a module starts on a later page.
    std::string hex = run.Read("EPROM.HEX");
    EXPECT_NE(hex.find("\r\n:0000B2024C\r\n:10800000010101"), std::string::npos);
    EXPECT_NE(hex.find("\r\n:0000B90245\r\n:108F0000020202"), std::string::npos);
    EXPECT_NE(hex.find("\r\n:0000C0023E\r\n:108F0000030303"), std::string::npos);
    // The gap after module 0 is FFH in the binary image.
    std::string bin = run.Read("EPROM.BIN");
    EXPECT_EQ(bin.substr(0x10100, 0xF00), std::string(0xF00, '\xFF'));
    EXPECT_EQ(bin.substr(0x11000, 2), "\x01\x01");
    EXPECT_EQ(bin.substr(0x11000 + 0x7F00, 2), "\x02\x02");
}

TEST(LinkPasses, ImagesNamedAfterTheSourceAndOptionsOfTheAssembler) {
    LinkRun run;
    LinkRun::Result r = run.Run(kTwoMachines, {"-q", "-h", "-o1", "-o3", "-r"});
    EXPECT_EQ(r.code, 1) << "RAM debug counts the extended area from 32 KB, which -x must allow";
    EXPECT_NE(r.out.find("RAM OVERFLOW!  = 60 bytes + 32768 extended bytes\n\n"
                         "[Fatal Error] DEMO.QV(14): No more space on CLP memory -  EXTENDED MEMORY FULL\n"),
              std::string::npos)
        << r.out;
    // The image was made, but the build failed: it does not take its place.
    const std::vector<std::string> files = run.Files();
    for (const char* image : {"DEMO.HEX", "DEMO.BIN"})
        EXPECT_EQ(std::count(files.begin(), files.end(), image), 0) << "a failed build makes no image";
    EXPECT_NE(run.Log().find("tarnasm -q -d OPT1 -d OPT3 -d RAMDEBUG -d INCL_FILE=2 -g -t -o -pZ180 "),
              std::string::npos);
    EXPECT_NE(qvtest::ReadText(run.Program() + "last.lk").find("RANGE dseg %6C00 : %7fff\n"), std::string::npos);
    r = run.Run(kTwoMachines, {"-q", "-h", "-r", "-x64"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(run.Files(), (std::vector<std::string>{"DEMO.BIN", "DEMO.HEX", "DEMO.LSYM", "DEMO.QV"}));
}

TEST(LinkPasses, EveryFailureOnTheRoadIsFatal) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> env;
        std::string message;  // after the folder texts are put in
    };
    const Case cases[] = {
        {"the assembler fails", {{"FAKE_ASM_FAIL", "2"}}, "Build error - assembling S2 (machine 2 [2])"},
        {"the assembler fails on module 0", {{"FAKE_ASM_FAIL", "0"}}, "Build error - assembling S0 (program header)"},
        {"the linker fails", {{"FAKE_LINK_FAIL", "R"}}, "Build error - tarnlink call"},
        {"no object", {{"FAKE_NO_OBJECT", "1"}}, "File not found or cannot be opened - <src>DEMO.O"},
        {"no symbol file", {{"FAKE_NO_SYM", "3"}}, "File not found or cannot be opened - <src>DEMO.SYM"},
        {"a symbol file without sizes", {{"FAKE_BAD_SYM", "1"}}, "Internal error -> inv .I1 format"},
        {"a module beyond 32 KB", {{"FAKE_SIZES", "2=8000"}}, "No more space on CLP memory -  BANK 2"},
        {"RAM beyond the variables", {{"FAKE_RAM", "R=37D0"}}, "No more space on CLP memory -  VARIABLES (try XMATRIX)"},
        {"flash of 1 MB", {{"FAKE_SIZES", "*=7FFF"}},
         "No more space on CLP memory -  FLASH (the modules need 1114111 bytes; pages reach no further than 1 MB)"},
    };
    for (const Case& k : cases) {
        LinkRun run;
        for (const auto& [name, value] : k.env) run.Set(name, value);
        std::string source = kTwoMachines;
        if (std::string(k.name) == "flash of 1 MB")
            for (int m = 3; m <= 32; ++m)
                source += "MACHINE(" + std::to_string(m) + ")\nSTATE 0:\n $BEEP()\nENDMACHINE\n";
        LinkRun::Result r = run.Run(source);
        std::string message = k.message;
        for (size_t pos; (pos = message.find("<src>")) != std::string::npos;)
            message.replace(pos, 5, run.SourceText());
        EXPECT_EQ(r.code, 1) << k.name;
        EXPECT_NE(r.out.find("\n[Fatal Error] DEMO.QV("), std::string::npos) << k.name << "\n" << r.out;
        EXPECT_NE(r.out.find("): " + message + "\n"), std::string::npos) << k.name << "\n" << r.out;
        EXPECT_EQ(run.Read("EPROM.HEX"), "") << k.name;
    }
}

TEST(LinkPasses, MissingProgramFilesAndKernelImages) {
    {
        LinkRun run;
        ::unlink(run.ProgramFolder().file("tarnasm").c_str());
        LinkRun::Result r = run.Run(kTwoMachines);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find("Can't execute: " + run.Program() + "tarnasm -q "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Build error - assembling S3 (strings and constants module)\n"), std::string::npos)
            << r.out;
    }
    {
        LinkRun run;
        ::unlink(run.ProgramFolder().file("QVK09HZ.BIN").c_str());
        LinkRun::Result r = run.Run(kTwoMachines);
        EXPECT_NE(r.out.find("File not found or cannot be opened - " + qvladder::Upper(run.Program()) + "QVK09HZ.BIN\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(run.Files(), (std::vector<std::string>{"DEMO.H000", "DEMO.H000R", "DEMO.H001", "DEMO.H002",
                                                          "DEMO.H003", "DEMO.I1", "DEMO.I2", "DEMO.I3", "DEMO.LSYM",
                                                          "DEMO.O000", "DEMO.O001", "DEMO.O002", "DEMO.O003", "DEMO.QV",
                                                          "DEMO.S000", "DEMO.S001", "DEMO.S002", "DEMO.S003"}))
            << "a fatal error leaves the intermediate files, and no part of the image";
    }
    {
        LinkRun run;  // 18 MHz takes its own kernel image, of exactly 64 KB
        run.ProgramFolder().write("QVK18HZ.BIN", std::string(0x10000, '\x11'));
        LinkRun::Result r = run.Run(kTwoMachines, {"-q", "-v18"});
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(run.Read("EPROM.BIN").substr(0xFFFF, 2), std::string("\x11\0", 2));
        run.ProgramFolder().write("QVK18HZ.BIN", std::string(0x10001, '\x11'));
        r = run.Run(kTwoMachines, {"-q", "-v18"});
        EXPECT_NE(r.out.find("No more space on CLP memory -  " + qvladder::Upper(run.Program()) + "QVK18HZ.BIN\n"),
                  std::string::npos)
            << r.out;
    }
}

// A failed build makes no image: when an image file cannot be written (a
// folder in its place, a full disk) or a signal stops the build before both
// have taken their places, neither is left, nor a staging file, and the
// message names the file and the system's reason. The symbol listing is
// written whole or not at all too: a build stopped while writing it leaves
// the listing of the build before.
TEST(LinkPasses, AFailedBuildMakesNoImage) {
    using platform::OutputStep;
    struct Case {
        const char* name;
        const char* folderInTheWay;  // or null
        long fullAt;                 // a full disk once a file holds that many bytes, or 0
        testsupport::OutputFault fault;
        const char* reason;  // of the message, for a run in this process
    };
    const Case cases[] = {
        {"a folder named EPROM.BIN", "EPROM.BIN", 0, {OutputStep::Staged, "", -1}, "Is a directory"},
        {"a disk full after EPROM.HEX", nullptr, 32768, {OutputStep::Staged, "", -1}, "File too large"},
        {"the disk full from EPROM.HEX on", nullptr, 0, {OutputStep::Staged, "/EPROM.HEX", 0}, nullptr},
        {"SIGTERM once EPROM.HEX is written", nullptr, 0, {OutputStep::Staged, "/EPROM.HEX", SIGTERM}, nullptr},
        {"SIGINT once EPROM.BIN is written", nullptr, 0, {OutputStep::Staged, "/EPROM.BIN", SIGINT}, nullptr},
        {"SIGTERM once the symbol listing is written", nullptr, 0, {OutputStep::Staged, "/DEMO.LSYM", SIGTERM},
         nullptr},
    };
    for (const Case& c : cases) {
        LinkRun run;
        run.Write("DEMO.LSYM", "previous");
        if (c.folderInTheWay) ::mkdir((run.Source() + c.folderInTheWay).c_str(), 0755);
        if (c.fault.signal >= 0) {
            const int exit = testsupport::run_with_output_fault(c.fault, [&] {
                platform::tempfile::installSignalCleanup(1);
                return run.Run(kTwoMachines).code;
            });
            EXPECT_EQ(exit, 1) << c.name;
        } else {
            LinkRun::Result r;
            {
                std::optional<testsupport::FullDisk> full;
                if (c.fullAt) full.emplace(c.fullAt);
                r = run.Run(kTwoMachines);
            }
            EXPECT_EQ(r.code, 1) << c.name;
            const std::string message = "): File not found or cannot be opened - " + run.SourceText() + "EPROM.BIN (" +
                                        c.reason + ")\n";
            EXPECT_NE(r.out.find(message), std::string::npos) << c.name << "\n" << r.out;
        }
        const std::vector<std::string> files = run.Files();
        for (const char* image : {"EPROM.HEX", "EPROM.BIN"}) {
            if (!c.folderInTheWay || std::string(image) != c.folderInTheWay) {
                EXPECT_EQ(std::count(files.begin(), files.end(), image), 0) << c.name << ": " << image;
            }
        }
        EXPECT_EQ(testsupport::staging_files(files), std::vector<std::string>{}) << c.name;
        if (c.fault.suffix == "/DEMO.LSYM") {
            EXPECT_EQ(run.Read("DEMO.LSYM"), "previous") << c.name;
        }
    }
}

// A signal that comes while the images take their places ends the build
// once both have, and as the build that is done: exit code 0, the images of
// an uninterrupted build, no work or staging file left.
TEST(LinkPasses, AnInterruptAsTheImagesTakeTheirPlacesEndsTheBuildAsDone) {
    LinkRun plain;
    ASSERT_EQ(plain.Run(kTwoMachines).code, 0);
    using platform::OutputStep;
    const testsupport::OutputFault faults[] = {
        {OutputStep::Renamed, "/EPROM.HEX", SIGTERM},
        {OutputStep::Renamed, "/EPROM.BIN", SIGINT},
    };
    for (const testsupport::OutputFault& fault : faults) {
        LinkRun run;
        const int exit = testsupport::run_with_output_fault(fault, [&] {
            platform::tempfile::installSignalCleanup(1);
            return run.Run(kTwoMachines).code;
        });
        EXPECT_EQ(exit, 0) << fault.suffix;
        EXPECT_EQ(run.Files(), plain.Files()) << fault.suffix;
        for (const char* image : {"EPROM.HEX", "EPROM.BIN"})
            EXPECT_EQ(run.Read(image), plain.Read(image)) << fault.suffix << ": " << image;
    }
}

TEST(LinkPasses, TheExternalsModuleLinksItsObjects) {
    const std::string source = kDisplay +
                               "EXTERNAL FUNCTIONS \"mylib\": $SCALE2\n"
                               "WORD X\n"
                               "MACHINE(1)\nSTATE 0:\n X := $PID3(1, X)\n X := $SCALE2(X)\nENDMACHINE\n";
    LinkRun run;
    LinkRun::Result r = run.Run(source);
    EXPECT_NE(r.out.find("\n[Fatal Error] DEMO.QV(3): File not found or cannot be opened - " + run.SourceText() +
                         "MYLIB.O\n"),
              std::string::npos)
        << "named at its declaration\n"
        << r.out;
    run.Set("FAKE_LINK_FAIL", "3");
    std::FILE* f = std::fopen((run.Source() + "mylib.O").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    r = run.Run(source);
    EXPECT_NE(r.out.find("Build error - tarnlink call"), std::string::npos) << r.out;
    std::string lk = run.Read("EPROM.LK");
    // An object of the source folder by name alone, the program's in full.
    EXPECT_NE(lk.find("\"" + run.Program() + "CLPMATH.O\"\r\n\"" + run.Program() +
                      "XGENERIC.O\"\r\n\"mylib.O\"\r\n\"" + run.Program() + "QvCompJp.o\"\r\n"),
              std::string::npos)
        << lk;
}

}  // namespace
