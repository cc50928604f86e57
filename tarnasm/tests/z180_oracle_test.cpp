// The encoding corpus of the Z180 and eZ80 back-end against the bytes that
// binutils-z80 gave for the same lines (fixtures/z180/*.expected, written
// by fixtures/z180/regenerate.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace tarnasm::test {
namespace {

const std::string kFolder = std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/fixtures/z180";

struct CorpusLine {
    std::string source;
    std::string bytes;
};

std::vector<CorpusLine> readCorpus(const std::string& name) {
    std::vector<CorpusLine> lines;
    std::ifstream in(kFolder + "/" + name + ".expected");
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        lines.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return lines;
}

std::string label(size_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "L%05zu", i);
    return buf;
}

struct CorpusCase {
    const char* name;
    const char* processor;
    const char* preamble;
    size_t minimum_lines;
};

class OracleCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(OracleCorpus, EveryLineAssemblesToTheOraclesBytes) {
    const CorpusCase& c = GetParam();
    std::vector<CorpusLine> corpus = readCorpus(c.name);
    ASSERT_GE(corpus.size(), c.minimum_lines) << "corpus " << c.name << " missing or short";
    std::string source = c.preamble;
    for (size_t i = 0; i < corpus.size(); ++i) source += label(i) + ": " + corpus[i].source + "\n";
    source += label(corpus.size()) + ":\n";
    std::vector<uint32_t> addresses;
    AssemblyImage image = assemble_image(source, {c.processor}, [&](Assembler& a) {
        for (size_t i = 0; i <= corpus.size(); ++i) addresses.push_back(label_value(a, label(i).c_str()));
    });
    // Warnings 9 and 10 (a suffix part that the instruction does not use)
    // leave the bytes as they are; errors would not.
    EXPECT_EQ(image.run.exit, 0);
    for (const std::string& d : diagnostics(image.run.output)) {
        EXPECT_TRUE(d.find("TARNASM-W0009") != std::string::npos || d.find("TARNASM-W0010") != std::string::npos) << d;
    }
    std::vector<uint8_t> text = image.text();
    ASSERT_EQ(addresses.size(), corpus.size() + 1);
    int mismatches = 0;
    for (size_t i = 0; i < corpus.size(); ++i) {
        uint32_t from = addresses[i], to = addresses[i + 1];
        std::string got = "<no bytes>";
        if (from <= to && to <= text.size()) {
            got = hex(std::vector<uint8_t>(text.begin() + from, text.begin() + to));
        }
        if (got != corpus[i].bytes && ++mismatches <= 40) {
            ADD_FAILURE() << c.name << ": " << corpus[i].source << "\n  oracle:  " << corpus[i].bytes
                          << "\n  tarnasm: " << got;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Z180AndEz80, OracleCorpus,
                         ::testing::Values(CorpusCase{"z180", "-pZ180", "", 1000},
                                           CorpusCase{"ez80", "-peZ80", "", 1500},
                                           CorpusCase{"ez80adl", "-peZ80", " .ASSUME ADL=1\n", 1500}),
                         [](const auto& info) { return std::string(info.param.name); });

// The checked-in corpus is what the oracle gives today for the generator's
// lines (a changed generator or a changed tool shows here).
TEST(OracleCorpusFixtures, MatchTheOracle) {
    if (std::system("command -v z80-unknown-coff-as >/dev/null 2>&1") != 0) GTEST_SKIP() << "binutils-z80 missing";
    std::string command = "/usr/bin/python3 '" + kFolder + "/regenerate.py' --check";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace tarnasm::test
