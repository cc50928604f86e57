// Links one after the other in one process give what separate runs of the
// program give: each link starts from a fresh Linker, and nothing of one link
// (symbols, spaces, defines, the processor magic, a fatal end) reaches the
// next.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fixture.h"
#include "harness.h"
#include "platform/clock.h"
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

// The map names the member file, whose digits come from the thread.
Outputs collect(const testsupport::TempDir& dir, int exit, const std::string& console) {
    Outputs o{exit, console, {}};
    for (const std::string& name : dir.files()) {
        o.files[name] = std::regex_replace(dir.read(name), std::regex("tarnlinkL[0-9]{4}"), "tarnlinkLXXXX");
    }
    return o;
}

Outputs inProcess(const Job& job) {
    TempDir dir;
    for (const auto& [name, bytes] : job.files) dir.write(name, bytes);
    RunResult r = run_linker(job.args);
    return collect(dir, r.exit, r.output);
}

Outputs separately(const Job& job) {
    testsupport::TempDir dir("tarnlink-runs");
    for (const auto& [name, bytes] : job.files) dir.write(name, bytes);
    std::vector<std::string> argv{"/usr/bin/env", std::string("QELMO_FIXED_TIME=") + kFixedTime,
                                  std::string(QELMO_BIN_DIR) + "/tarnlink"};
    argv.insert(argv.end(), job.args.begin(), job.args.end());
    testsupport::ProgramRun r = testsupport::run_program(argv, dir.path());
    return collect(dir, r.exit, r.output);
}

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

}  // namespace
}  // namespace tarnlink::test
