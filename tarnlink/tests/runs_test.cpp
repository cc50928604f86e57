// Links one after the other in one process give what separate runs of the
// program give: each link starts from a fresh Linker, and nothing of one link
// (symbols, spaces, defines, the processor magic, a fatal end) reaches the
// next. The same inputs give the same output bytes in every run, also when
// two links run at once in one folder, and a link writes nothing into its
// folder but its outputs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "harness.h"
#include "platform/clock.h"
#include "platform/outputset.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/tempfile.h"
#include "roadfixture.h"

namespace tarnlink::test {
namespace {

struct Job {
    const char* name;
    std::map<std::string, std::string> files;  // the inputs
    std::vector<std::string> args;
};

struct Outputs {
    int exit = 0;
    std::string console;
    std::map<std::string, std::string> files;
    bool operator==(const Outputs&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outputs& o) {
    out << "exit " << o.exit << "\n" << o.console;
    for (const auto& [name, bytes] : o.files) out << name << ": " << bytes.size() << " bytes\n";
    return out;
}

constexpr const char* kFixedTime = "1700000000";

Outputs collect(const testsupport::TempDir& dir, int exit, const std::string& console) {
    Outputs o{exit, console, {}};
    for (const std::string& name : dir.files()) o.files[name] = dir.read(name);
    return o;
}

Outputs inProcess(const Job& job) {
    TempDir dir;
    for (const auto& [name, bytes] : job.files) dir.write(name, bytes);
    RunResult r = run_linker(job.args);
    return collect(dir, r.exit, r.output);
}

std::vector<std::string> programArgs(const Job& job) {
    std::vector<std::string> argv{"/usr/bin/env", std::string("QELMO_FIXED_TIME=") + kFixedTime,
                                  std::string(QELMO_BIN_DIR) + "/tarnlink"};
    argv.insert(argv.end(), job.args.begin(), job.args.end());
    return argv;
}

void writeInputs(const testsupport::TempDir& dir, const Job& job) {
    for (const auto& [name, bytes] : job.files) dir.write(name, bytes);
}

Outputs separately(const Job& job) {
    testsupport::TempDir dir("tarnlink-runs");
    writeInputs(dir, job);
    testsupport::ProgramRun r = testsupport::run_program(programArgs(job), dir.path());
    return collect(dir, r.exit, r.output);
}

// A module whose code carries line numbers (a function's and a plain line),
// so that the linked object holds relocated line-number entries.
std::string moduleWithLines(const std::string& name, const std::vector<std::string>& refers) {
    ObjectWriter o;
    int code = o.section("cseg", 8, bytes({0x21, 0x01, 0x00, 0xC9}));
    o.sectionSymbol(code, 4);
    uint32_t fn = o.symbol(name + "_fn", 1, int16_t(code), 0x20, 2, {std::string(18, '\0')});
    o.global(name, code, 2);
    uint32_t address = 0;
    for (const std::string& r : refers) o.reloc(code, {address++, o.external(r), 0, 8});
    o.lineno(code, fn, 0);
    o.lineno(code, 2, 10);
    return o.bytes();
}

// Every output of a link: the HEX image, symbol file, linked object with its
// line numbers, and the map, which lists two library members.
const Job kEveryOutput{"every output, with library members",
                       {{"main.o", moduleWithLines("main", {"a"})},
                        {"lib.a", archive({{"ma.o", moduleWithLines("a", {"b"})}, {"mb.o", simpleModule({"b"}, {})}})},
                        {"x.lk", "Range ROM %0,%10000\ndefine extra = 5\nmain.o\nlib.a\n"}},
                       {"-A", "-q", "-g", "-m", "x.map", "-o", "x", "x.lk"}};

TEST(LinkRuns, LinksOneAfterTheOtherInOneProcessGiveWhatSeparateRunsGive) {
    platform::clock::setFixed(std::stoll(kFixedTime));
    const Job jobs[] = {
        {"the link road with its map",
         {{"a.o", roadModuleA()}, {"b.o", roadModuleB()}, {"EPROM.LK", roadCommands()}},
         {"-a", "-q", "-g", "-m", "EPROM.MAP", "-o", "MOD1.HEX", "EPROM.LK"}},
        {"a library member pulled in, a define and the linked object",
         {{"main.o", simpleModule({"main"}, {"a"})},
          {"lib.a", archive({{"ma.o", simpleModule({"a"}, {"b"})}, {"mb.o", simpleModule({"b"}, {})}})},
          {"x.lk", "Range ROM %0,%10000\ndefine extra = 5\nmain.o\nlib.a\n"}},
         {"-A", "-q", "-m", "x.map", "x.lk"}},
        {"a fatal end: a corrupt library",
         {{"m.o", simpleModule({"m"}, {"n"})}, {"bad.a", "!<arch>\nnonsense"}},
         {"-q", "m.o", "bad.a"}},
        {"an undefined symbol, of a name the earlier links defined",
         {{"z.o", simpleModule({"z"}, {"main", "a"})}},
         {"-a", "-q", "-o", "z.hex", "z.o"}},
    };
    std::vector<Outputs> together;
    for (const Job& job : jobs) together.push_back(inProcess(job));
    together.push_back(inProcess(jobs[0]));  // the first again, after all the others
    platform::clock::setFixed(std::nullopt);
    for (size_t i = 0; i < together.size(); ++i) {
        const Job& job = jobs[i % std::size(jobs)];
        EXPECT_EQ(together[i], separately(job)) << job.name;
    }
    EXPECT_GT(together[0].files.size(), jobs[0].files.size()) << "the first link wrote its outputs";
}

// A link keeps the bytes of its objects from the first pass only up to a
// few megabytes; objects past that are read again by the load and by the
// relocation pass. Made larger than that (the reader ignores what follows
// the symbols and names), the same modules give every output, the linked
// object with its relocated line numbers included, the same bytes.
TEST(LinkRuns, ObjectsReadAgainByTheLaterPassesGiveTheSameOutputs) {
    const std::string main = moduleWithLines("main", {"a"}), a = moduleWithLines("a", {"b"}),
                      b = simpleModule({"b"}, {});
    auto padded = [](std::string module, size_t size) {
        module.resize(std::max(module.size(), size), '\0');
        return module;
    };
    const std::string commands = "Range ROM %0,%10000\nmain.o\nma.o\nmb.o\n";
    const std::vector<std::string> args{"-A", "-q", "-g", "-m", "x.map", "-o", "x", "x.lk"};
    const Job small{"small objects", {{"main.o", main}, {"ma.o", a}, {"mb.o", b}, {"x.lk", commands}}, args};
    // The first is kept, the second (with relocations and line numbers) is
    // past what is left and read again, the last fits again.
    const Job large{"objects of 6 and 3 MiB, then a small one",
                    {{"main.o", padded(main, 6 << 20)}, {"ma.o", padded(a, 3 << 20)}, {"mb.o", b}, {"x.lk", commands}},
                    args};
    platform::clock::setFixed(std::stoll(kFixedTime));
    Outputs expected = inProcess(small), got = inProcess(large);
    platform::clock::setFixed(std::nullopt);
    for (Outputs* o : {&expected, &got}) {
        for (const auto& [name, bytes] : small.files) o->files.erase(name);
    }
    ASSERT_EQ(expected.exit, 0) << expected;
    EXPECT_EQ(expected.files.size(), 4u) << expected;
    EXPECT_EQ(got, expected);

    // Which bytes the link kept.
    TempDir dir;
    writeInputs(dir, large);
    std::map<std::string, bool> kept;
    run_linker(large.args, [&](Linker& lk) {
        for (const LnkModule* m = lk.run.modules; m; m = m->next) kept[m->path] = m->fileBytes != nullptr;
    });
    EXPECT_EQ(kept, (std::map<std::string, bool>{{"x.lk", false}, {"main.o", true}, {"ma.o", false}, {"mb.o", true}}));
}

TEST(LinkRuns, TheSameInputsGiveTheSameBytesAlsoTwoLinksAtOnceInOneFolder) {
    const Outputs first = separately(kEveryOutput);
    ASSERT_EQ(first.exit, 0) << first;
    for (const char* output : {"x.hex", "x.sym", "x.ld", "x.map"}) EXPECT_TRUE(first.files.count(output)) << output;
    EXPECT_NE(first.files.at("x.map").find("Module: ma.o (File: lib.a(ma.o))"), std::string::npos)
        << "a member shows the same file name in every run";
    EXPECT_EQ(separately(kEveryOutput), first) << "a second run, byte for byte";

    // Two links of the same inputs at once in one folder: neither disturbs
    // the other (the later waits while the earlier writes the outputs, and
    // says so), and the outputs are those of a link alone.
    testsupport::TempDir dir("tarnlink-runs");
    writeInputs(dir, kEveryOutput);
    platform::ProcessSetup setup;
    setup.argv = programArgs(kEveryOutput);
    setup.workdir = dir.path();
    platform::ChildProcess links[2];
    std::string error;
    for (auto& link : links) ASSERT_TRUE(link.start(setup, error)) << error;
    std::string console[2];
    int exits[2];
    for (int i = 0; i < 2; ++i) exits[i] = links[i].readAllAndWait(console[i]);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(exits[i], 0) << console[i];
    auto withoutWaiting = [](const std::string& text) {
        std::string kept;
        for (const std::string& line : testsupport::output_lines(text))
            if (line.rfind("Waiting: another build of this project is running in ", 0) != 0) kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(collect(dir, exits[0], withoutWaiting(console[0])), first);
    EXPECT_EQ(withoutWaiting(console[1]), withoutWaiting(console[0]));
}

// Two links in one process at once, on two threads in one folder: each has
// its own pools and names (and everything else), so each gives what it gives
// alone.
TEST(LinkRuns, TwoLinksAtOnceOnTwoThreadsShareNothing) {
    Job jobs[] = {
        {"the link road with its map",
         {{"a.o", roadModuleA()}, {"b.o", roadModuleB()}, {"EPROM.LK", roadCommands()}},
         {"-a", "-q", "-g", "-m", "EPROM.MAP", "-o", "MOD1.HEX", "EPROM.LK"}},
        kEveryOutput,
    };
    platform::clock::setFixed(std::stoll(kFixedTime));
    Outputs alone[2];
    for (int i = 0; i < 2; ++i) alone[i] = inProcess(jobs[i]);
    for (int round = 0; round < 3; ++round) {
        TempDir dir;
        for (const Job& job : jobs) writeInputs(dir, job);
        RunResult together[2];
        std::thread second([&] { together[1] = run_linker(jobs[1].args); });
        together[0] = run_linker(jobs[0].args);
        second.join();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(together[i].exit, alone[i].exit) << jobs[i].name;
            EXPECT_EQ(together[i].output, alone[i].console) << jobs[i].name;
            for (const auto& [name, bytes] : alone[i].files) {
                EXPECT_TRUE(dir.read(name) == bytes) << jobs[i].name << ": " << name << " differs";
            }
        }
    }
    platform::clock::setFixed(std::nullopt);
    EXPECT_EQ(alone[0].exit, 0);
    EXPECT_EQ(alone[1].exit, 0);
}

// The names that appear in a folder (made or moved into it) while it is
// watched.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    // Every name seen so far (the events wait in the queue until read).
    std::set<std::string> names() {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len) names_.insert(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return names_;
    }

private:
    int fd_;
    std::set<std::string> names_;
};

// Whether `name` is the name an output is written under before it replaces
// the output whole: ".qelmo-", six characters, "-" and the output's name.
bool stagingNameOf(const std::string& name, const std::string& output) {
    return platform::isOutputWorkName(name) && name.size() > output.size() &&
           name.compare(name.size() - output.size() - 1, output.size() + 1, "-" + output) == 0;
}

TEST(LinkRuns, ALinkWritesNothingIntoItsFolderButItsOutputs) {
    testsupport::TempDir dir("tarnlink-runs");
    writeInputs(dir, kEveryOutput);
    FolderWatch watch(dir.path());
    ASSERT_TRUE(watch.watching());
    testsupport::ProgramRun r = testsupport::run_program(programArgs(kEveryOutput), dir.path());
    ASSERT_EQ(r.exit, 0) << r.output;
    const std::set<std::string> outputs{"x.hex", "x.sym", "x.ld", "x.map"};
    std::set<std::string> seen = watch.names();
    for (const std::string& name : seen) {
        // The output set's own files (staging files, its record, its claim
        // lock) come and go too.
        const bool staging = platform::isOutputWorkName(name);
        EXPECT_TRUE(outputs.count(name) || staging) << name << " appeared in the folder during the link";
    }
    for (const std::string& output : outputs) EXPECT_TRUE(seen.count(output)) << output;
    std::vector<std::string> expected{"lib.a", "main.o", "x.hex", "x.ld", "x.lk", "x.map", "x.sym"};
    EXPECT_EQ(dir.files(), expected);
}

// An interrupted link leaves neither its map nor the map's staging file. The
// link is held with its map open: it reports more undefined symbols than the
// pipe to this test holds, and this test reads none of it until the staging
// file has appeared and the interrupt is sent.
TEST(LinkRuns, AnInterruptedLinkLeavesNoStagingFileBehind) {
    constexpr int kSymbols = 4000;
    ObjectWriter o;
    int code = o.section("cseg", 8, std::string(kSymbols, '\0'));
    o.sectionSymbol(code, kSymbols);
    for (uint32_t i = 0; i < kSymbols; ++i) o.reloc(code, {i, o.external("missing_" + std::string(240, 'x') + std::to_string(i)), 0, 8});
    const Job job{"undefined symbols without end", {{"m.o", o.bytes()}}, {"-a", "-q", "-m", "x.map", "-o", "x.hex", "m.o"}};
    for (int signal : {SIGINT, SIGTERM}) {
        testsupport::TempDir dir("tarnlink-runs");
        writeInputs(dir, job);
        platform::ProcessSetup setup;
        setup.argv = programArgs(job);
        setup.workdir = dir.path();
        platform::ChildProcess link;
        std::string error;
        ASSERT_TRUE(link.start(setup, error)) << error;
        auto staging = [&] {
            for (const std::string& name : dir.files())
                if (stagingNameOf(name, "x.map")) return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int ended = 0;
        while (!staging() && !link.poll(ended) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(staging()) << "the link has its map open";
        ASSERT_EQ(::kill(link.pid(), signal), 0);
        std::string console;
        EXPECT_EQ(link.readAllAndWait(console), 15) << signal;
        EXPECT_EQ(dir.files(), std::vector<std::string>{"m.o"}) << signal;
    }
}

// A link killed outright (SIGKILL) leaves its staging files and its record;
// the next link in the folder removes them, but nothing that is no dead
// run's: not the files of a user that look like staging files (ours or
// another tool's), nor those of a living run.
TEST(LinkRuns, TheNextLinkRemovesTheStagingFilesOfAKilledLinkAndNothingElse) {
    testsupport::TempDir dir("tarnlink-runs");
    writeInputs(dir, kEveryOutput);
    const std::vector<std::string> users{".notes.txt.staged-ABCDEF", ".thesis.doc.staged-Q1w2E3",
                                         ".x.hex.staged-Ab3dEf", ".qelmo-Ab3dEf-x.hex", ".qelmo-set-Ab3dEf"};
    for (const std::string& name : users) dir.write(name, "the user's");
    // A run that lives on with its output staged in the folder, and one
    // killed with its image staged.
    auto stageAndStop = [&](const char* output, bool kill, const int (&hold)[2]) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(hold[1]);
            platform::OutputSet set;
            if (!set.stage(dir.file(output), "staged")) _exit(99);
            if (kill) ::raise(SIGKILL);
            char c;
            if (::read(hold[0], &c, 1) < 0) _exit(98);
            _exit(0);
        }
        return pid;
    };
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const size_t before = dir.files().size();
    int status = 0;
    const pid_t living = stageAndStop("other.hex", false, hold);
    ASSERT_TRUE(testsupport::wait_until([&] { return dir.files().size() == before + 2; }))
        << "the living run's record and staging file";
    const pid_t killed = stageAndStop("x.hex", true, hold);
    ::waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(dir.files().size(), before + 4) << "and the killed run's";
    testsupport::ProgramRun r = testsupport::run_program(programArgs(kEveryOutput), dir.path());
    std::vector<std::string> left;
    for (const std::string& name : dir.files())
        if (platform::isOutputWorkName(name) &&
            std::find(users.begin(), users.end(), name) == users.end())
            left.push_back(name);
    ::close(hold[1]);
    ::waitpid(living, &status, 0);
    ::close(hold[0]);
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(left.size(), 2u) << "the living run's record and staging file stay, the killed run's are gone";
    for (const std::string& name : users) EXPECT_EQ(dir.read(name), "the user's") << name;
    EXPECT_EQ(dir.read("x.hex").rfind(":00000001FF"), dir.read("x.hex").size() - 13) << "the link's own image";
}

// Any name the file system takes is an output name, also one too long to
// be staged under a name made from it.
TEST(LinkRuns, OutputsNamedNearTheLongestNameAreWritten) {
    testsupport::TempDir dir("tarnlink-runs");
    const size_t longest = platform::path::maxNameLength(dir.path());
    const std::string image = std::string(longest - 4, 'h') + ".hex", map = std::string(longest - 4, 'm') + ".map";
    Job job = kEveryOutput;
    job.args = {"-a", "-q", "-m", map, "-o", image, "x.lk"};
    writeInputs(dir, job);
    testsupport::ProgramRun r = testsupport::run_program(programArgs(job), dir.path());
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(dir.read(image).rfind(":00000001FF"), dir.read(image).size() - 13) << "a whole image";
    EXPECT_NE(dir.read(map).find("LINK MAP:"), std::string::npos);
    EXPECT_EQ(dir.files().size(), 5u) << "the inputs and the two outputs, no staging file";
}

}  // namespace
}  // namespace tarnlink::test
