// Builds that meet in one folder, builds ended by a signal, the run folders
// of builds that are gone, and folders whose names the tools could not take:
// a build that ends well leaves the image a lone build leaves, and one that
// is ended leaves nothing of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "compile_support.h"
#include "platform/outputset.h"
#include "platform/process.h"
#include "platform/tempfile.h"
#include "qvladder/outputs.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource =
    "DEFINE DISPLAY LCD:\n 3224 MODEL, 30 ROWS, 40 COLS\nWORD W0, W1\n"
    "MACHINE(1)\nSTATE 0:\n W0 := W1 * 3 + 1\n IF W0 > 7 THEN GOTO 1\n"
    "STATE 1:\n $WPOS(1, 1)\n GOTO 0\nENDMACHINE\n"
    "MACHINE(2)\nSTATE 0:\n W1 := W0 + 2\n GOTO 0\nENDMACHINE\n";

// The environment of a test's builds: its own temporary folder (TMPDIR) and
// a fixed time; `standIns` puts a copy of qvladder beside the stand-in tools
// (qvladder/tests/data/faketool.py), else the kit is used.
class Kit {
public:
    explicit Kit(bool standIns) {
        ::setenv("TMPDIR", temp_.path().c_str(), 1);
        ::setenv("QELMO_FIXED_TIME", "1700000000", 1);
        if (!standIns) {
            folder_ = QELMO_BIN_DIR;
            return;
        }
        folder_ = program_.path();
        fs::copy_file(std::string(QELMO_BIN_DIR) + "/qvladder", program_.file("qvladder"));
        const std::string tool = qvtest::ReadText(std::string(QELMO_SOURCE_DIR) + "/qvladder/tests/data/faketool.py");
        for (const char* name : {"tarnasm", "tarnlink"}) program_.write(name, tool);
        for (const char* name : {"qvladder", "tarnasm", "tarnlink"}) ::chmod(program_.file(name).c_str(), 0755);
        for (const char* name : {"QvCompV.O", "QvCompJp.o", "QvCompJpDeb.o", "CLPMATH.O", "XGENERIC.O"})
            program_.write(name, "runtime");
        program_.write("QVK09HZ.BIN", std::string(0x1000, '\x5A'));
    }
    ~Kit() {
        for (const char* name : {"TMPDIR", "QELMO_FIXED_TIME", "QVLADDER_JOBS", "FAKE_HANG"}) ::unsetenv(name);
    }

    std::string qvladder() const { return folder_ + "/qvladder"; }
    const qvtest::ScratchFolder& temp() const { return temp_; }

    // A build of `source` in `folder`, to its end.
    testsupport::ProgramRun Build(const std::string& folder, const std::string& source, const char* jobs = "1") {
        ::setenv("QVLADDER_JOBS", jobs, 1);
        return qvtest::RunProgram(folder, {qvladder(), "-q", source});
    }

    // A build started and left running; its output comes through a pipe.
    bool Start(platform::ChildProcess& build, const std::string& folder, const char* source, const char* jobs = "1") {
        ::setenv("QVLADDER_JOBS", jobs, 1);
        platform::ProcessSetup setup;
        setup.argv = {qvladder(), "-q", source};
        setup.workdir = folder;
        std::string error;
        const bool started = build.start(setup, error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    // Every file left in the temporary folder, empty folders aside.
    std::vector<std::string> LeftInTemp() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(temp_.path()))
            if (!entry.is_directory()) left.push_back(entry.path());
        return left;
    }

private:
    qvtest::ScratchFolder temp_, program_;
    std::string folder_;
};

std::map<std::string, std::string> Images(const testsupport::TempDir& folder) {
    std::map<std::string, std::string> images;
    for (const char* name : {"EPROM.HEX", "EPROM.BIN"}) images[name] = folder.read(name);
    return images;
}

// A second build of a folder waits while the first holds the folder's build
// lock (here this test holds it, as a first build would), touching nothing
// in the folder meanwhile, and then builds the image a lone build builds.
TEST(BuildGuard, ASecondBuildOfTheFolderWaitsForTheFirst) {
    Kit kit(false);
    qvtest::ScratchFolder lone, shared;
    lone.write("DEMO.QV", kSource);
    ASSERT_EQ(kit.Build(lone.path(), "DEMO.QV").exit, 0);
    ASSERT_FALSE(lone.read("EPROM.BIN").empty());

    shared.write("DEMO.QV", kSource);
    const int lock = ::open(shared.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    platform::ChildProcess build;
    ASSERT_TRUE(kit.Start(build, shared.path(), "DEMO.QV"));
    std::string output;
    bool eof = false;
    const std::string waiting = "Waiting: another build of this project is running in " + qvladder::Upper(shared.path()) + "/\n";
    EXPECT_TRUE(testsupport::wait_until([&] {
        build.readOutput(output, 10, eof);
        return output.find(waiting) != std::string::npos || eof;
    })) << output;
    EXPECT_NE(output.find(waiting), std::string::npos) << output;
    EXPECT_EQ(output.find("Pass 1"), std::string::npos) << output;
    EXPECT_EQ(shared.files(), std::vector<std::string>{"DEMO.QV"}) << "nothing is made while it waits";
    ::close(lock);
    EXPECT_EQ(build.readAllAndWait(output), 0) << output;
    EXPECT_EQ(Images(shared), Images(lone));
}

// Ended by an ending signal to qvladder alone while a tool run is under way
// (the stand-in assembler waits to be ended), a build ends its tool runs,
// says it was interrupted and leaves nothing of its own: neither work files
// in the source folder nor folders of its runs ahead in the temporary
// folder, nor the user's folder there that it made.
TEST(BuildGuard, AnInterruptedBuildEndsItsToolsAndLeavesNothing) {
    for (const char* jobs : {"1", "4"}) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
            SCOPED_TRACE(std::string("jobs ") + jobs + ", signal " + std::to_string(signal));
            Kit kit(true);
            qvtest::ScratchFolder source, hang;
            source.write("DEMO.QV", kSource);
            ::setenv("FAKE_HANG", hang.path().c_str(), 1);
            platform::ChildProcess build;
            ASSERT_TRUE(kit.Start(build, source.path(), "DEMO.QV", jobs));
            ::unsetenv("FAKE_HANG");
            ASSERT_TRUE(testsupport::wait_until([&] { return !hang.files().empty() || !build.running(); }));
            const std::vector<std::string> tools = hang.files();
            ASSERT_FALSE(tools.empty()) << "no tool run got under way";
            EXPECT_GT(source.files().size(), 1u) << "the build has made its work files";
            ASSERT_EQ(::kill(build.pid(), signal), 0);
            std::string output;
            EXPECT_EQ(build.readAllAndWait(output), 1) << output;
            EXPECT_TRUE(output.ends_with("  -- Aborted: interrupted --\n")) << output;
            for (const std::string& pid : tools)
                EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the tool run " << pid << " still runs";
            // The symbol listing is an output of the first pass, not a work
            // file: what an ended build does with it is the outputs' rule.
            std::vector<std::string> left = source.files();
            std::erase(left, "DEMO.LSYM");
            EXPECT_EQ(left, std::vector<std::string>{"DEMO.QV"});
            EXPECT_EQ(kit.LeftInTemp(), std::vector<std::string>{});
            EXPECT_TRUE(fs::is_empty(kit.temp().path()));
        }
    }
}

// The steps of a build in which files of the source folder go or take their
// places: every file removed, every output staged and renamed. A build
// passes them to `Step`, which interrupts it (SIGTERM to itself) at step
// number g_stopAt and notes each step's name.
int g_stopAt = -1;
std::vector<std::string> g_steps;
void Step(const std::string& step) {
    if (g_stopAt == static_cast<int>(g_steps.size())) ::raise(SIGTERM);
    g_steps.push_back(step);
}
void OnRemoval(const std::string& path) { Step("removed " + fs::path(path).filename().string()); }
void OnOutput(platform::OutputStep step, const std::string& path) {
    if (step == platform::OutputStep::Claimed) return;  // nothing of the folder changes there
    Step((step == platform::OutputStep::Staged ? "staged " : "renamed ") + fs::path(path).filename().string());
}

// A build of DEMO.QV in `folder`, run as qvladder's main runs it in a process
// of its own (forked), interrupted at step `stopAt` (-1: never); its steps
// are written to `steps`, one a line. Returns its exit code.
int BuildInterrupted(const std::string& folder, const std::vector<std::string>& options, int stopAt,
                     const std::string& steps) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int log = ::open((steps + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(log, 1);
        ::dup2(log, 2);
        platform::tempfile::installSignalCleanup(1, qvladder::MessageString(qvladder::kMsgInterrupted));
        g_stopAt = stopAt;
        qvladder::SetRemovalHook(OnRemoval);
        platform::setOutputHook(OnOutput);
        qvtest::FixedClock clock;
        qvladder::Compiler c;
        c.paths.programFolder = std::string(QELMO_BIN_DIR) + "/";
        std::vector<std::string> args{"qvladder"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(folder + "/DEMO.QV");
        const int code = qvladder::RunCompiler(c, args);
        std::string text;
        for (const std::string& step : g_steps) text += step + "\n";
        std::string error;
        platform::text::writeFileAtomic(steps, text, error);
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The image pair goes together and comes together: a build interrupted at
// any step from its start through the removal of the old pair, at steps of
// the link passes, or at any step of the new pair's taking its place, leaves
// both images of the run before, both new ones or neither, never one
// without the other; with the images named after the source too.
TEST(BuildGuard, TheImagePairGoesAndComesTogether) {
    Kit kit(false);
    ::setenv("QVLADDER_JOBS", "1", 1);
    struct Mode {
        std::vector<std::string> options;
        const char* hex;
        const char* bin;
    };
    const Mode modes[] = {{{"-q"}, "EPROM.HEX", "EPROM.BIN"}, {{"-q", "-h"}, "DEMO.HEX", "DEMO.BIN"}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.hex);
        const std::string hex = mode.hex, bin = mode.bin;
        // The folder as the build before left it, with some of its work files.
        auto fill = [&](const qvtest::ScratchFolder& folder) {
            folder.write("DEMO.QV", kSource);
            folder.write(hex, "old hex");
            folder.write(bin, "old bin");
            for (const char* stale : {"DEMO.S000", "DEMO.O", "DEMO.LST", "EPROM.LK"}) folder.write(stale, "stale");
        };
        qvtest::ScratchFolder whole, notes;
        fill(whole);
        ASSERT_EQ(BuildInterrupted(whole.path(), mode.options, -1, notes.file("whole")), 0) << notes.read("whole.log");
        const std::string newHex = whole.read(hex), newBin = whole.read(bin);
        ASSERT_NE(newHex, "old hex");
        ASSERT_NE(newBin, "old bin");
        const std::vector<std::string> steps = platform::text::splitLines(notes.read("whole"));
        // The old pair's removal, and the new pair's staging and renames.
        size_t lastRemoval = 0;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i] == "removed " + hex || steps[i] == "removed " + bin) lastRemoval = std::max(lastRemoval, i);
        ASSERT_GT(lastRemoval, 0u) << notes.read("whole");
        std::vector<size_t> stops;
        for (size_t i = 0; i <= lastRemoval; ++i) stops.push_back(i);
        for (size_t i = lastRemoval + 1; i < steps.size(); ++i)
            if (steps[i].ends_with(" " + hex) || steps[i].ends_with(" " + bin)) stops.push_back(i);
        ASSERT_EQ(stops.size(), lastRemoval + 1 + 4) << "the pair's two stagings and two renames";
        // And some of the steps of the link passes between the two.
        for (size_t i = lastRemoval + 1; i < stops[lastRemoval + 1]; i += 25) stops.push_back(i);
        for (size_t stop : stops) {
            SCOPED_TRACE("interrupted at " + steps[stop]);
            qvtest::ScratchFolder folder;
            fill(folder);
            const int code = BuildInterrupted(folder.path(), mode.options, static_cast<int>(stop), notes.file("part"));
            const std::string h = folder.read(hex), b = folder.read(bin);
            const bool old = h == "old hex" && b == "old bin", fresh = h == newHex && b == newBin;
            const bool neither = !folder.exists(hex) && !folder.exists(bin);
            EXPECT_TRUE(old || fresh || neither) << "hex " << folder.exists(hex) << ", bin " << folder.exists(bin);
            // Interrupted before the build was done: ended so, with no work file left.
            if (!fresh) {
                EXPECT_EQ(code, 1);
                const std::string log = notes.read("part.log");
                EXPECT_TRUE(log.ends_with("  -- Aborted: interrupted --\n")) << log;
            }
        }
    }
}

// Where the system gives no more memory (the removal of the link command
// file after a link stands in for an allocation that fails there), a build
// says so in a message line and leaves none of its work files, and no folder
// of its runs ahead, in link passes with runs ahead and without.
int g_failAt = -1;
int g_links = 0;
void FailRemoval(const std::string& path) {
    if (fs::path(path).filename() == "EPROM.LK" && ++g_links == g_failAt) throw std::bad_alloc();
}

TEST(BuildGuard, ABuildOutOfMemorySaysSoAndLeavesNoWorkFiles) {
    // With three jobs the links of the header module's first turns are the
    // only ones in their turns.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"1", 3}, {"3", 1}};
    for (const auto& [jobs, failAt] : cases) {
        Kit kit(false);
        ::setenv("QVLADDER_JOBS", jobs, 1);
        SCOPED_TRACE(std::string("jobs ") + jobs + ", link " + std::to_string(failAt));
        qvtest::ScratchFolder source;
        source.write("DEMO.QV", kSource);
        qvtest::Captured cap;
        cap.c.paths.programFolder = std::string(QELMO_BIN_DIR) + "/";
        g_failAt = failAt;
        g_links = 0;
        qvladder::SetRemovalHook(FailRemoval);
        int code;
        {
            qvtest::KeepCurrentFolder keep;
            code = qvladder::RunCompiler(cap.c, {"qvladder", "-q", source.file("DEMO.QV")});
        }
        qvladder::SetRemovalHook(nullptr);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(g_links, failAt) << "the build got there";
        EXPECT_TRUE(cap.out.ends_with("\n[Fatal Error] DEMO.QV(17): Heap overflow for the compiler's working memory: "
                                      "the system gives no more\n"))
            << cap.out;
        std::vector<std::string> left = source.files();
        std::erase(left, "DEMO.LSYM");
        EXPECT_EQ(left, std::vector<std::string>{"DEMO.QV"});
        EXPECT_EQ(kit.LeftInTemp(), std::vector<std::string>{});
    }
}

// A source whose name, without its extension, is too long for the modules'
// lines that name the work files (the include line of the equate file,
// " include "<base>.I1"", within tarnasm's 256 characters) is refused at the
// start, naming the length and the limit, and leaves the folder as it was;
// the longest that fits builds.
TEST(BuildGuard, ASourceNameTooLongForTheModulesIsRefusedAtTheStart) {
    Kit kit(false);
    for (size_t length : {241, 242, 245, 250}) {
        SCOPED_TRACE(length);
        qvtest::ScratchFolder dir;
        const std::string source = std::string(length, 'p') + ".qv";
        dir.write(source, kSource);
        testsupport::ProgramRun r = kit.Build(dir.path(), source, "3");
        if (length == 241) {
            EXPECT_EQ(r.exit, 0) << r.output;
            EXPECT_FALSE(dir.read("EPROM.BIN").empty());
            continue;
        }
        EXPECT_EQ(r.exit, 1);
        EXPECT_NE(r.output.find("Build error - " + std::string(length, 'P') + ".QV: a name of " +
                                std::to_string(length) +
                                " characters before its extension, longer than the 241 that the assembly modules "
                                "can name\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("Pass 1"), std::string::npos) << r.output;
        EXPECT_EQ(dir.files(), std::vector<std::string>{source});
    }
}

// The folders that builds killed outright left in the user's temporary
// folder are swept by the next build that makes one; a build leaves nothing
// there, not even the user's temporary folder once it is empty.
TEST(BuildGuard, FoldersOfBuildsThatAreGoneAreSwept) {
    Kit kit(true);
    const std::string user = kit.temp().file("qelmo-" + std::to_string(::getuid()));
    for (const char* dead : {"run-Ab3dEf", "run-zz0000"}) {
        ASSERT_TRUE(fs::create_directories(user + "/" + dead + "/p0m1"));
        kit.temp().write(fs::path(user).filename().string() + "/" + dead + "/p0m1/DEMO.S", "left");
    }
    ::chmod(user.c_str(), 0700);
    qvtest::ScratchFolder source;
    source.write("DEMO.QV", kSource);
    testsupport::ProgramRun r = kit.Build(source.path(), "DEMO.QV", "4");
    EXPECT_EQ(r.exit, 0) << r.output;
    EXPECT_FALSE(fs::exists(user)) << "swept, and the emptied folder removed";
    EXPECT_TRUE(fs::is_empty(kit.temp().path()));
}

// A project in a folder whose name holds characters outside ASCII, or a
// backslash, builds, also with the runs ahead in such a temporary folder,
// into the image of the same project elsewhere; a source whose own name
// holds characters outside ASCII is refused at the start with a message that
// names it.
TEST(BuildGuard, FoldersWithNamesOutsideAsciiBuild) {
    Kit kit(false);
    qvtest::ScratchFolder plain;
    plain.write("DEMO.QV", kSource);
    ASSERT_EQ(kit.Build(plain.path(), "DEMO.QV").exit, 0);

    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        qvtest::ScratchFolder root;
        const std::string folder = root.file("\xC3\x9C" "berpr\xC3\xBC" "fung");
        const std::string temp = root.file("tmp-\xC3\x9F");
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_TRUE(fs::create_directory(temp));
        ::setenv("TMPDIR", temp.c_str(), 1);
        root.write("\xC3\x9C" "berpr\xC3\xBC" "fung/DEMO.QV", kSource);
        testsupport::ProgramRun r = kit.Build(folder, "DEMO.QV", jobs);
        EXPECT_EQ(r.exit, 0) << r.output;
        EXPECT_EQ(testsupport::read_file(folder + "/EPROM.HEX"), plain.read("EPROM.HEX"));
        EXPECT_EQ(testsupport::read_file(folder + "/EPROM.BIN"), plain.read("EPROM.BIN"));
    }
    // The loop's temporary folders went with it: the kit's again.
    ::setenv("TMPDIR", kit.temp().path().c_str(), 1);

    // A '\' is a character of a Linux folder's name, named from inside the
    // folder or in full; the names the source writes in the Windows form
    // ("sub\\lib.qv" in a QV string) still find their files.
    qvtest::ScratchFolder root;
    const std::string folder = root.file("Pro\\ject");
    ASSERT_TRUE(fs::create_directories(folder + "/sub"));
    root.write("Pro\\ject/DEMO.QV", "#include \"sub\\\\lib.qv\"\n" + kSource);
    root.write("Pro\\ject/sub/lib.qv", "WORD W9\n");
    plain.write("DEMO.QV", "#include \"sub/lib.qv\"\n" + kSource);
    plain.write("sub/lib.qv", "WORD W9\n");
    ASSERT_EQ(kit.Build(plain.path(), "DEMO.QV").exit, 0);
    for (const std::string& source : {std::string("DEMO.QV"), folder + "/DEMO.QV"}) {
        SCOPED_TRACE(source);
        testsupport::ProgramRun r = kit.Build(source == "DEMO.QV" ? folder : root.path(), source, "3");
        EXPECT_EQ(r.exit, 0) << r.output;
        EXPECT_NE(r.output.find("  File " + qvladder::Upper(folder) + "/DEMO.QV:\n"), std::string::npos) << r.output;
        EXPECT_EQ(testsupport::read_file(folder + "/EPROM.HEX"), plain.read("EPROM.HEX"));
        EXPECT_EQ(testsupport::read_file(folder + "/EPROM.BIN"), plain.read("EPROM.BIN"));
    }

    qvtest::ScratchFolder other;
    other.write("caf\xC3\xA9.qv", kSource);
    testsupport::ProgramRun r = kit.Build(other.path(), "caf\xC3\xA9.qv");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.output.find("Build error - CAF\xC3\xA9.QV: a name with non-ASCII characters, which tarnasm and "
                            "tarnlink do not take"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Pass 1"), std::string::npos) << r.output;
    EXPECT_EQ(other.files(), std::vector<std::string>{"caf\xC3\xA9.qv"});
}

}  // namespace
