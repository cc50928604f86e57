// Every part operator in every field of every processor, assembled by
// tarnasm and linked by tarnlink, and with -a alone for the module's own
// labels: each field holds the value computed from its symbol's final
// address (partsoracle.h); each part that no relocation carries is error 70
// at its line and nowhere else.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "partsoracle.h"

namespace {

using namespace partsoracle;
using Outcome = testsupport::ProgramRun;

}  // namespace

namespace partsoracle {
void PrintTo(const Processor& p, std::ostream* os) { *os << p.name; }
}  // namespace partsoracle

namespace {

class PartsOracle : public testing::TestWithParam<Processor> {
protected:
    Outcome run(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), std::string(QELMO_BIN_DIR) + "/" + program);
        return testsupport::run_program(args, dir_.path());
    }

    // Assembles the module of the carried slots (and links it), and compares
    // every field with the value of its symbol's final address.
    void checkCarried(const std::vector<Slot>& slots, bool absoluteOutput) {
        const Processor& p = GetParam();
        dir_.write("m.asm", moduleSource(p, slots));
        std::vector<std::string> as = {"-q", "-g", std::string("-p") + p.name};
        if (absoluteOutput) as.push_back("-a");
        as.push_back(absoluteOutput ? "-om.hex" : "-om.o");
        as.push_back("m.asm");
        Outcome assembled = run("tarnasm", as);
        ASSERT_EQ(assembled.exit, 0) << assembled.output;
        EXPECT_EQ(assembled.output, "");
        std::string image = p.absoluteImage, symbols = "m.sym";
        if (!absoluteOutput) {
            dir_.write("L.LK", linkCommands(p, "m.o"));
            Outcome linked = run("tarnlink", {"-a", "-g", "-q", "-o", "x.hex", "L.LK"});
            ASSERT_EQ(linked.exit, 0) << linked.output;
            EXPECT_EQ(linked.output, "");
            image = p.linkedImage;
            symbols = "x.sym";
        }
        const auto units = imageUnits(dir_.read(image), p.unitBytes);
        const auto named = symbolFile(dir_.read(symbols));
        std::vector<std::string> wrong;
        for (size_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            auto at = named.find("s" + std::to_string(i));
            if (at == named.end()) {
                wrong.push_back(s.statement + ": no address");
                continue;
            }
            const uint32_t want = expectedField(s, symbolAddress(s, named));
            uint32_t got = 0;
            char line[160];
            if (!readField(units, s, at->second, got)) {
                std::snprintf(line, sizeof line, "%s at %X: not in the image", s.statement.c_str(), at->second);
                wrong.push_back(line);
            } else if (got != want) {
                std::snprintf(line, sizeof line, "%s at %X: %X, not %X", s.statement.c_str(), at->second, got, want);
                wrong.push_back(line);
            }
        }
        EXPECT_EQ(wrong, std::vector<std::string>{}) << wrong.size() << " of " << slots.size() << " fields";
    }

    // Assembles the module of the slots that no relocation carries: error
    // 70 at each of their lines, and nothing else.
    void checkCannot(const std::vector<Slot>& slots, bool absoluteOutput) {
        if (slots.empty()) return;
        const Processor& p = GetParam();
        const std::string source = moduleSource(p, slots);
        dir_.write("e.asm", source);
        std::vector<std::string> as = {"-q", std::string("-p") + p.name};
        if (absoluteOutput) as.push_back("-a");
        as.push_back(absoluteOutput ? "-oe.hex" : "-oe.o");
        as.push_back("e.asm");
        Outcome assembled = run("tarnasm", as);
        EXPECT_EQ(assembled.exit, 1);
        std::string expected;
        std::istringstream lines(source);
        std::string text;
        for (int number = 1; std::getline(lines, text); ++number) {
            if (text.size() < 2 || text[0] != 's' || text.find(": ") == std::string::npos) continue;
            char line[128];
            std::snprintf(line, sizeof line, "e.asm: line %04d: TARNASM-E0070 Error: Illegal relocatable expression operation\n",
                          number);
            expected += line;
        }
        EXPECT_EQ(assembled.output, expected);
    }

    testsupport::TempDir dir_{"parts-oracle"};
};

TEST_P(PartsOracle, LinkedFieldsHoldTheirParts) {
    Table t = table(GetParam(), false);
    checkCarried(t.carried, false);
    checkCannot(t.cannot, false);
}

TEST_P(PartsOracle, AbsoluteOutputOfTheModulesOwnLabelsHoldsTheirParts) {
    Table t = table(GetParam(), true);
    EXPECT_EQ(t.cannot.size(), 0u);
    checkCarried(t.carried, true);
}

INSTANTIATE_TEST_SUITE_P(Processors, PartsOracle, testing::ValuesIn(processors()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
