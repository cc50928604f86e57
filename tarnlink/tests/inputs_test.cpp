// tarnlink's inputs that are not files: a FIFO with no writer, on the command
// line or named in a command file, is refused at once with a message.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "fixture.h"
#include "tests/support/testsupport.h"

namespace {

std::vector<std::string> Tarnlink(const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(QELMO_BIN_DIR) + "/tarnlink"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

TEST(LinkSpecialFiles, AFifoIsRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        const char* fifo;
        std::vector<std::string> args;
        const char* commands;  // x.lk, or null
        int exit;
    };
    const Case cases[] = {
        {"a command file", "f.lk", {"-a", "-q", "-o", "x.hex", "f.lk"}, nullptr, 2},
        {"an object", "f.o", {"-a", "-q", "-o", "x.hex", "m.o", "f.o"}, nullptr, 2},
        {"an object named in a command file", "f.o", {"-a", "-q", "-o", "x.hex", "x.lk"}, "\"m.o\"\r\n\"f.o\"\r\n", 15},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir("tarnlink-inputs");
        ASSERT_EQ(::mkfifo(dir.file(c.fifo).c_str(), 0600), 0);
        dir.write("m.o", tarnlink::test::simpleModule({"x"}, {}));
        if (c.commands) dir.write("x.lk", c.commands);
        testsupport::ProgramRun r = testsupport::run_program_or_end(Tarnlink(c.args), dir.path());
        EXPECT_EQ(r.exit, c.exit) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string("Cannot open filename '") + c.fifo + "': it is not a regular file"),
                  std::string::npos)
            << c.name << "\n" << r.output;
        EXPECT_FALSE(dir.exists("x.hex")) << c.name;
    }
}

}  // namespace
