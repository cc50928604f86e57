// The qvladder program run as a whole: command line, first pass and the
// cleaning of the source folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "support.h"

namespace {

using RunResult = testsupport::ProgramRun;

RunResult Qvladder(const std::string& folder, std::vector<std::string> args) {
    args.insert(args.begin(), std::string(QELMO_BIN_DIR) + "/qvladder");
    return qvtest::RunProgram(folder, args);
}

using qvtest::kBanner;

TEST(Driver, UsageAndBadCommandLines) {
    qvtest::ScratchFolder dir;
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{}, {"?"}, {"?x", "demo"}, {"-w"}}) {
        RunResult r = Qvladder(dir.path(), args);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.output.substr(0, kBanner.size() + 36), kBanner + "Usage: QV-Ladder [<options>] <file>\n");
    }
    RunResult r = Qvladder(dir.path(), {"-q", "-k", "demo"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.output, "*** Invalid parameter: -K\n\n" + kBanner);
}

TEST(Driver, MissingSource) {
    qvtest::ScratchFolder dir;
    RunResult r = Qvladder(dir.path(), {"-q", "nothing"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.output, kBanner + "  File " + qvladder::Upper(dir.file("NOTHING.QV")) +
                         ":\n\n[Fatal Error] (1): File not found or cannot be opened - nothing\n");
}

TEST(Driver, AFirstPassWithErrorsCleansTheFolderAndEndsWith1) {
    qvtest::ScratchFolder dir;
    ::mkdir(dir.file("src").c_str(), 0700);
    dir.write("src/Demo.qv", "#if X\n#endif\n#include \"lib.qv\"\n");
    dir.write("src/lib.qv", "#define 1\n");
    for (const char* name : {"DEMO.S000", "DEMO.I1", "DEMO.O002", "demo.hex", "EPROM.BIN", "DEMO.LSYM", "DEMO.SX"})
        dir.write(std::string("src/") + name, "stale");
    RunResult r = Qvladder(dir.path(), {"-q", "src/demo"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.output, kBanner + "  File " + qvladder::Upper(dir.file("src/DEMO.QV")) +
                         ":\nPass 1. Compiling...\n"
                         "[Error] DEMO.QV(1): Syntax error - unknown or invalid value of 'X' in #IF expression\n"
                         "In file included from DEMO.QV(3):\n"
                         "[Error] LIB.QV(1): Syntax error - invalid #DEFINE directive\n"
                         "[Error] DEMO.QV(3): Missing Display definition\n"
                         "  -- 3 errors and no warning --\n");
    for (const char* gone : {"src/DEMO.S000", "src/DEMO.I1", "src/DEMO.O002", "src/demo.hex", "src/EPROM.BIN"})
        EXPECT_FALSE(dir.exists(gone)) << gone;
    EXPECT_TRUE(dir.exists("src/DEMO.LSYM"));
    EXPECT_TRUE(dir.exists("src/DEMO.SX"));
}

// A source or included file that the build would write or delete (a module
// or equate file, the link command file, an image; under its own name or a
// hard link) ends the run before anything is deleted or written, naming
// both; a source of such a name that the build does not touch compiles.
TEST(Driver, ASourceThatTheBuildWouldReplaceIsRefused) {
    const std::string program =
        "DEFINE DISPLAY LCD:\n 0 MODEL\nWORD A\nMACHINE(1)\nSTATE 0:\n A := 1\n GOTO 0\nENDMACHINE\n";
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::vector<std::string> links;  // pairs: existing file, new name
        const char* source;
        const char* written;  // the file the build would write, in its folder
        const char* input;    // the source file it is
    };
    const Case cases[] = {
        {"an include named as the equate file",
         {{"demo.qv", "#include \"demo.i1\"\n" + program}, {"demo.i1", "\n"}}, {}, "demo.qv", "DEMO.I1", "DEMO.I1"},
        {"the source named as a module file", {{"demo.s001", program}}, {}, "demo.s001", "DEMO.S001", "DEMO.S001"},
        {"an include named as the link command file",
         {{"demo.qv", "#include \"eprom.lk\"\n" + program}, {"eprom.lk", "\n"}}, {}, "demo.qv", "EPROM.LK",
         "EPROM.LK"},
        {"the source as the image", {{"eprom.hex", program}}, {}, "eprom.hex", "EPROM.HEX", "EPROM.HEX"},
        {"a stale object copy that is a hard link of an include",
         {{"demo.qv", "#include \"inc.qv\"\n" + program}, {"inc.qv", "\n"}}, {"inc.qv", "DEMO.O003"}, "demo.qv",
         "DEMO.O003", "INC.QV"},
    };
    for (const Case& c : cases) {
        qvtest::ScratchFolder dir;
        for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
        for (size_t i = 0; i + 1 < c.links.size(); i += 2) {
            ASSERT_EQ(::link(dir.file(c.links[i]).c_str(), dir.file(c.links[i + 1]).c_str()), 0);
        }
        const std::vector<std::string> files = dir.files();
        RunResult r = Qvladder(dir.path(), {"-q", "-c", c.source});
        EXPECT_EQ(r.exit, 1) << c.name;
        const std::string folder = qvladder::Upper(dir.path()) + "/";
        const std::string message =
            folder + c.written + ", a file the build writes, is the source file " + folder + c.input + "\n";
        EXPECT_NE(r.output.find("): Build error - " + message), std::string::npos)
            << c.name << "\n" << r.output;
        EXPECT_EQ(dir.files(), files) << c.name << ": nothing is written or deleted";
        for (const auto& [name, bytes] : c.files) EXPECT_EQ(dir.read(name), bytes) << c.name << ": " << name;
    }
    // Named much like a file of the build, but none: compiled.
    qvtest::ScratchFolder dir;
    dir.write("demo.sx", program);
    RunResult r = Qvladder(dir.path(), {"-q", "-c", "demo.sx"});
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(dir.read("demo.sx"), program);
}

// A picture that the build would delete or write (every work file, image
// and listing name of the build, in any case, under its own name or a hard
// link; declared in a list over two lines, or by a machine) ends the run
// before anything is deleted or written, naming both; pictures named like
// build files in another folder, or like none, are built into the image.
TEST(Driver, APictureThatTheBuildWouldReplaceIsRefused) {
    const std::string picture = testsupport::read_file(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer/logo.bmp");
    ASSERT_FALSE(picture.empty());
    const std::string display = "DEFINE DISPLAY LCD:\n 3224 MODEL, 30 ROWS, 40 COLS\n";
    const std::string machine = "MACHINE(1)\nSTATE 0:\n GOTO 0\nENDMACHINE\n";
    auto declared = [&](const std::string& file) { return display + "IMAGE LOGO = \"" + file + "\"\n" + machine; };
    struct Case {
        std::string file;     // the picture's file, as the declaration names it
        const char* option;   // -h names the images after the source
        std::string written;  // the build's file it is (upper case)
        std::string source;   // "" for the declaration of `file`
        const char* link = nullptr;  // a hard link of logo.bmp of this name
    };
    const std::string inMachine = display + "MACHINE(1)\nIMAGE LOGO = \"demo.o\"\nSTATE 0:\n GOTO 0\nENDMACHINE\n";
    const std::string inList = display + "IMAGE A = \"logo.bmp\",\n B = \"eprom.lk\"\n" + machine;
    const Case cases[] = {
        {"EPROM.BIN", nullptr, "EPROM.BIN", ""},
        {"eprom.bin", nullptr, "EPROM.BIN", ""},
        {"EPROM.HEX", nullptr, "EPROM.HEX", ""},
        {"eprom.hex", nullptr, "EPROM.HEX", ""},
        {"DEMO.I1", nullptr, "DEMO.I1", ""},
        {"demo.i1", nullptr, "DEMO.I1", ""},
        {"DEMO.S1", nullptr, "DEMO.S1", ""},
        {"demo.s000", nullptr, "DEMO.S000", ""},
        {"DEMO.S", nullptr, "DEMO.S", ""},
        {"DEMO.O", nullptr, "DEMO.O", ""},
        {"demo.o002", nullptr, "DEMO.O002", ""},
        {"DEMO.LST", nullptr, "DEMO.LST", ""},
        {"demo.lst", nullptr, "DEMO.LST", ""},
        {"DEMO.MAP", nullptr, "DEMO.MAP", ""},
        {"DEMO.SYM", nullptr, "DEMO.SYM", ""},
        {"demo.hex", nullptr, "DEMO.HEX", ""},
        {"DEMO.H001", nullptr, "DEMO.H001", ""},
        {"demo.h000r", nullptr, "DEMO.H000R", ""},
        {"DEMO.L1", nullptr, "DEMO.L1", ""},
        {"DEMO.M002", nullptr, "DEMO.M002", ""},
        {"EPROM.LK", nullptr, "EPROM.LK", ""},
        {"eprom.lk", nullptr, "EPROM.LK", ""},
        {"DEMO.LSYM", nullptr, "DEMO.LSYM", ""},
        {"demo.lsym", nullptr, "DEMO.LSYM", ""},
        {"DEMO.HEX", "-h", "DEMO.HEX", ""},
        {"demo.bin", "-h", "DEMO.BIN", ""},
        {"logo.bmp", nullptr, "EPROM.BIN", "", "EPROM.BIN"},
        {"demo.o", nullptr, "DEMO.O", inMachine},
        {"eprom.lk", nullptr, "EPROM.LK", inList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.option ? std::string(" ") + c.option : "") + (c.link ? " linked" : ""));
        qvtest::ScratchFolder dir;
        dir.write("demo.qv", c.source.empty() ? declared(c.file) : c.source);
        dir.write(c.file, picture);
        if (c.file != "logo.bmp") dir.write("logo.bmp", picture);
        if (c.link) {
            ASSERT_EQ(::link(dir.file("logo.bmp").c_str(), dir.file(c.link).c_str()), 0);
        }
        const std::vector<std::string> files = dir.files();
        std::vector<std::string> args{"-q"};
        if (c.option) args.push_back(c.option);
        args.push_back("demo.qv");
        RunResult r = Qvladder(dir.path(), args);
        EXPECT_EQ(r.exit, 1) << r.output;
        const std::string folder = qvladder::Upper(dir.path()) + "/";
        const std::string message = folder + c.written + ", a file the build writes, is the picture file " + folder +
                                    qvladder::Upper(c.file) + "\n";
        EXPECT_NE(r.output.find("): Build error - " + message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Pass 2"), std::string::npos) << r.output;
        EXPECT_EQ(dir.files(), files) << "nothing is written or deleted";
        EXPECT_TRUE(dir.read(c.file) == picture) << "the picture is as it was";
    }
    // Named like files of the build, in a folder of their own, or like none.
    for (const std::string file : {"logo.bmp", "pics/EPROM.BIN", "pics/DEMO.I1"}) {
        SCOPED_TRACE(file);
        qvtest::ScratchFolder dir;
        ASSERT_EQ(::mkdir(dir.file("pics").c_str(), 0700), 0);
        dir.write("demo.qv", declared(file));
        dir.write(file, picture);
        RunResult r = Qvladder(dir.path(), {"-q", "demo.qv"});
        EXPECT_EQ(r.exit, 0) << r.output;
        EXPECT_TRUE(dir.read(file) == picture) << "the picture is as it was";
        EXPECT_FALSE(dir.read("EPROM.BIN").empty());
    }
}

// A file the build reads or writes that it cannot use is named with the
// system's reason; what is not a regular file (a FIFO, a folder) is refused
// at once, never waited on. A file that does not exist is named alone, as
// the message itself says.
TEST(Driver, AFileThatCannotBeUsedIsNamedWithTheReason) {
    const std::string program =
        "DEFINE DISPLAY LCD:\n 0 MODEL\nIMAGE LOGO = \"logo.bmp\"\nMACHINE(1)\nSTATE 0:\n GOTO 0\nENDMACHINE\n";
    const std::string picture = testsupport::read_file(std::string(QELMO_SOURCE_DIR) + "/examples/Mixer/logo.bmp");
    enum Made { None, Fifo, Folder, Picture };
    struct Case {
        const char* name;
        Made logo;            // what logo.bmp is
        const char* folder;   // a folder made in a file's place, or none
        const char* line;     // the message line, '%' for the folder's name
    };
    const Case cases[] = {
        {"a picture that is a FIFO", Fifo, nullptr,
         "[Error] DEMO.QV(3): File not found or cannot be opened - %LOGO.BMP (not a regular file)"},
        {"a picture that is a folder", Folder, nullptr,
         "[Error] DEMO.QV(3): File not found or cannot be opened - %LOGO.BMP (not a regular file)"},
        {"a picture that does not exist", None, nullptr,
         "[Error] DEMO.QV(3): File not found or cannot be opened - %LOGO.BMP"},
        {"an equate file that cannot be made", Picture, "DEMO.I1",
         "[Fatal Error] DEMO.QV(5): File not found or cannot be opened - %DEMO.I1 (Is a directory)"},
    };
    for (const Case& c : cases) {
        qvtest::ScratchFolder dir;
        dir.write("demo.qv", program);
        if (c.logo == Fifo) {
            ASSERT_EQ(::mkfifo(dir.file("logo.bmp").c_str(), 0600), 0);
        } else if (c.logo == Folder) {
            ASSERT_EQ(::mkdir(dir.file("logo.bmp").c_str(), 0700), 0);
        } else if (c.logo == Picture) {
            dir.write("logo.bmp", picture);
        }
        if (c.folder) {
            ASSERT_EQ(::mkdir(dir.file(c.folder).c_str(), 0700), 0);
        }
        RunResult r = testsupport::run_program_or_end({std::string(QELMO_BIN_DIR) + "/qvladder", "-q", "-c", "demo.qv"},
                                                      dir.path());
        EXPECT_EQ(r.exit, 1) << c.name << "\n" << r.output;
        std::string line = c.line;
        line.replace(line.find('%'), 1, qvladder::Upper(dir.path()) + "/");
        EXPECT_NE(r.output.find(line + "\n"), std::string::npos) << c.name << "\n" << r.output;
    }
}

// An included file that cannot be used is named as the directive writes it,
// with the system's reason; one that is not there is named alone, as the
// message itself says so, and what is not a regular file is never waited on.
TEST(Driver, AnIncludeThatCannotBeUsedIsNamedWithTheReason) {
    enum Made { None, Fifo, Folder, File, Loop };
    struct Case {
        const char* include;
        Made made;  // what lib.qv is
        const char* argument;
    };
    const Case cases[] = {
        {"lib.qv", None, "LIB.QV"},
        {"lib.qv", Fifo, "LIB.QV (not a regular file)"},
        {"lib.qv", Folder, "LIB.QV (not a regular file)"},
        {"lib.qv/x.qv", File, "LIB.QV/X.QV (Not a directory)"},
        {"lib.qv", Loop, "LIB.QV (Too many levels of symbolic links)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        qvtest::ScratchFolder dir;
        dir.write("demo.qv", std::string("#include \"") + c.include + "\"\n");
        const std::string lib = dir.file("lib.qv");
        if (c.made == Fifo) {
            ASSERT_EQ(::mkfifo(lib.c_str(), 0600), 0);
        } else if (c.made == Folder) {
            ASSERT_EQ(::mkdir(lib.c_str(), 0700), 0);
        } else if (c.made == File) {
            dir.write("lib.qv", "WORD A\n");
        } else if (c.made == Loop) {
            ASSERT_EQ(::symlink("lib.qv", lib.c_str()), 0);
        }
        RunResult r = testsupport::run_program_or_end({std::string(QELMO_BIN_DIR) + "/qvladder", "-q", "-c", "demo.qv"},
                                                      dir.path());
        EXPECT_EQ(r.exit, 1) << r.output;
        EXPECT_TRUE(r.output.ends_with(std::string("\n[Fatal Error] DEMO.QV(1): File not found or cannot be opened - ") +
                                       c.argument + "\n"))
            << r.output;
    }
}

TEST(Driver, FatalErrorsOfTheSourceEndWith1) {
    qvtest::ScratchFolder dir;
    dir.write("demo.qv", "#include \"demo.qv\"\n");
    RunResult r = Qvladder(dir.path(), {"-q", "-dX", "demo.qv"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.output.find("\n[Fatal Error] DEMO.QV(1): Internal error -> loop in include \"DEMO.QV\"\n"),
              std::string::npos)
        << r.output;
    dir.write("big.qv", "A\n" + std::string(100000, ' ') + "99999999\n");
    r = Qvladder(dir.path(), {"big"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.output.find("[Fatal Error] BIG.QV(2): Not recognized 99999999\n"), std::string::npos) << r.output;
}

TEST(Driver, PredefinedAndCommandLineDirectives) {
    qvtest::ScratchFolder dir;
    dir.write("demo.qv",
              "#ifndef QV520\n#error no QV520\n#endif\n#if QVLADDER = 1 AND LEVEL = 2 AND MODE = \"FAST\"\n"
              "#msg ok\n#endif\n");
    RunResult r = Qvladder(dir.path(), {"-q", "-dLevel=2", "-dMode=\"fast\"", "demo.qv"});
    EXPECT_NE(r.output.find("Message: ok\r\n"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// Statements nested past the limit end the first pass with a fatal error
// instead of a crash; as after every fatal error, the intermediate files stay
// where they are and no image is made.
TEST(Driver, StatementsNestedTooDeeplyEndTheRunWith1) {
    std::string source = "DEFINE DISPLAY LCD:\n 0 MODEL\nWORD A\nMACHINE(1)\nSTATE 0:\n";
    for (int i = 0; i < 12000; ++i) source += "IF A = 1 THEN\n";
    source += "A := 2\nGOTO 0\nENDMACHINE\n";
    qvtest::ScratchFolder dir;
    dir.write("demo.qv", source);
    RunResult r = Qvladder(dir.path(), {"-q", "demo.qv"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.output.find("[Fatal Error] DEMO.QV(262): Syntax error - statements nested too deeply"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(dir.exists("EPROM.HEX"));
    EXPECT_FALSE(dir.exists("EPROM.BIN"));
}

// A disk that fills up while the first pass writes its modules ends the run
// with a fatal error naming the module: a cut module is never assembled and
// no image is made (the intermediate files stay, as after every fatal error).
TEST(Driver, AFullDiskEndsTheRunAndLeavesNoFiles) {
    std::string source = "DEFINE DISPLAY LCD:\n 0 MODEL\nWORD A, B\nMACHINE(1)\nSTATE 0:\n";
    for (int i = 0; i < 400; ++i) source += "A := B + " + std::to_string(i) + "\n";
    source += "GOTO 0\nENDMACHINE\n";
    qvtest::ScratchFolder dir;
    dir.write("demo.qv", source);
    RunResult r = testsupport::run_program_on_full_disk({std::string(QELMO_BIN_DIR) + "/qvladder", "-q", "-c", "demo.qv"},
                                                        dir.path(), 4096);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.output.find("[Fatal Error] DEMO.QV("), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("File not found or cannot be opened - " + qvladder::Upper(dir.path()) +
                            "/DEMO.S001 (File too large)\n"),
              std::string::npos)
        << r.output;
    for (const char* image : {"EPROM.HEX", "EPROM.BIN", "DEMO.O001"}) EXPECT_FALSE(dir.exists(image)) << image;
}

}  // namespace
