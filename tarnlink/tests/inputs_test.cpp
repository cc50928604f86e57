// tarnlink's inputs that are not files: a FIFO with no writer, on the command
// line or named in a command file, is refused at once with a message.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "fixture.h"
#include "platform/process.h"
#include "tests/support/testsupport.h"

namespace {

// Runs tarnlink and waits for its end with a generous deadline; a run still
// going then is ended and counts as hanging (exit -1).
testsupport::ProgramRun runOrEnd(const std::vector<std::string>& args, const std::string& folder) {
    platform::ProcessSetup setup;
    setup.argv = {std::string(QELMO_BIN_DIR) + "/tarnlink"};
    setup.argv.insert(setup.argv.end(), args.begin(), args.end());
    setup.workdir = folder;
    platform::ChildProcess child;
    std::string error;
    if (!child.start(setup, error)) return {-1, error};
    testsupport::ProgramRun run;
    bool eof = false;
    const bool ended = testsupport::wait_until([&] {
        child.readOutput(run.output, 10, eof);
        return eof;
    });
    if (!ended) {
        child.terminateGroup();
        return {-1, run.output + "(hangs)"};
    }
    run.exit = child.wait();
    return run;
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
        testsupport::ProgramRun r = runOrEnd(c.args, dir.path());
        EXPECT_EQ(r.exit, c.exit) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string("Cannot open filename '") + c.fifo + "': it is not a regular file"),
                  std::string::npos)
            << c.name << "\n" << r.output;
        EXPECT_FALSE(dir.exists("x.hex")) << c.name;
    }
}

}  // namespace
