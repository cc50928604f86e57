// The link map: its golden text for the link road of qvladder, its name, its
// pages, and the parts that appear only when they have something to say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "fixture.h"
#include "harness.h"
#include "platform/clock.h"
#include "roadfixture.h"

namespace tarnlink::test {
namespace {

const std::string kGolden = std::string(QELMO_SOURCE_DIR) + "/tarnlink/tests/fixtures/road.map";

// Dates come from the one clock; the zone is fixed so that local time is
// the same everywhere.
class LinkMap : public testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) savedZone_ = tz;
        hadZone_ = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        platform::clock::setFixed(1700000000);
    }
    void TearDown() override {
        platform::clock::setFixed(std::nullopt);
        if (hadZone_) ::setenv("TZ", savedZone_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    // The map's lines without their CR LF.
    static std::vector<std::string> mapLines(const std::string& name) {
        std::vector<std::string> out;
        std::string text = readFile(name);
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find("\r\n", pos);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(pos, end - pos));
            pos = end + 2;
        }
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

private:
    std::string savedZone_;
    bool hadZone_ = false;
};

TEST_F(LinkMap, TheLinkRoadGivesTheGoldenMap) {
    TempDir dir;
    dir.write("a.o", roadModuleA());
    dir.write("b.o", roadModuleB());
    dir.write("EPROM.LK", roadCommands());
    RunResult r = run_linker({"-a", "-q", "-g", "-mx.map", "-o", "x.hex", "EPROM.LK"});
    EXPECT_EQ(r.exit, 0) << r.output;
    std::string golden = readFile(kGolden);
    ASSERT_FALSE(golden.empty()) << kGolden;
    EXPECT_EQ(readFile("x.map"), golden);
}

TEST_F(LinkMap, NamedByTheMapOption) {
    TempDir dir;
    dir.write("a.o", roadModuleA());
    dir.write("b.o", roadModuleB());
    for (auto [option, file] : {std::pair{"-mout", "out.map"}, std::pair{"-mout.txt", "out.txt"}}) {
        RunResult r = run_linker({"-q", option, "-a", "a.o", "b.o"});
        EXPECT_EQ(r.exit, 0) << r.output;
        EXPECT_EQ(mapLines(file).at(2), "LINK MAP:") << file;
    }
}

TEST_F(LinkMap, PagesStartWithAFormFeedAfterTheFirst) {
    TempDir dir;
    dir.write("a.o", roadModuleA());
    dir.write("b.o", roadModuleB());
    std::string commands = roadCommands();
    for (int i = 0; i < 120; ++i) commands += "; comment " + std::to_string(i) + "\r\n";
    dir.write("EPROM.LK", commands);
    RunResult r = run_linker({"-q", "-mx", "-a", "EPROM.LK"});
    EXPECT_EQ(r.exit, 0) << r.output;
    std::string text = readFile("x.map");
    ASSERT_EQ(text.rfind("Tarn Linkage Editor.  Version C2.12    14-Nov-23    22:13:20   Page:    1\r\n\r\n", 0), 0u);
    // Every page holds the header, an empty line, at most three lines that
    // open a part (an empty line, its title and underline) and at most 56
    // lines of its own.
    size_t start = 0;
    int pages = 0;
    while (start < text.size()) {
        size_t end = text.find('\f', start + 1);
        std::string page = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ++pages;
        if (pages > 1) {
            EXPECT_EQ(page[0], '\f');
        }
        size_t lines = 0;
        for (char c : page) lines += c == '\n';
        EXPECT_LE(lines, 2u + 3u + 56u) << "page " << pages;
        start = end == std::string::npos ? text.size() : end;
    }
    std::vector<std::string> lines = mapLines("x.map");
    // The command list runs over three pages; each repeats its title.
    int titles = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("   Page:    2") != std::string::npos || lines[i].find("   Page:    3") != std::string::npos) {
            EXPECT_EQ(lines.at(i + 2), "COMMAND LIST:");
            EXPECT_EQ(lines.at(i + 3), "=============");
            ++titles;
        }
    }
    EXPECT_EQ(titles, 2);
    EXPECT_TRUE(has(lines, "   128: ; comment 119"));
}

TEST_F(LinkMap, DiagnosticsOverlapsDefinesAndTheEntryPoint) {
    TempDir dir;
    ObjectWriter a;
    a.file("a.asm");
    int code = a.section("cseg", 8, std::string(4, '\0'));
    a.section("bss", 8, "");
    a.section("fixed", 8, std::string(4, '\0'), 0x10000, 0x102);
    a.global("main", code, 1);
    int entry = a.section("$Entry", 128, u16(0x55));
    a.sectionSymbol(entry, 1);
    dir.write("a.o", a.bytes());
    dir.write("x.lk", "a.o\nassign cseg NOPE\nrange bss 100H:1FFH\ndefine limit = main + 10H\nbankvector 12\n");
    RunResult r = run_linker({"-q", "-mx", "x.lk"});
    EXPECT_EQ(r.exit, 1);
    std::vector<std::string> lines = mapLines("x.map");
    // Each message stands where it occurred: the assign error under its
    // line, the others after the command list.
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    EXPECT_EQ(at("     3: assign cseg NOPE") + 1, at("TARNLINK-E0027 Error: 'NOPE' is not an address space name"));
    EXPECT_LT(at("     6: bankvector 12"), at("TARNLINK-E0041 Error: Invalid bank vector address"));
    EXPECT_LT(at("TARNLINK-E0041 Error: Invalid bank vector address"),
              at("TARNLINK-W0003 Warning: Absolute section 'fixed' overlaps allocation in 'ROM'"));
    EXPECT_LT(at("TARNLINK-W0003 Warning: Absolute section 'fixed' overlaps allocation in 'ROM'"), at("SEGMENT OVERLAYS:"));
    EXPECT_TRUE(has(lines, "Section: fixed                            00000102 00000105        4"));
    EXPECT_TRUE(has(lines, "bss                              relocatable 00000100 000001FF      100h"))
        << "an empty ranged section spans its range";
    EXPECT_TRUE(has(lines, "limit                            00000011 (unknown)    (unknown)"));
    EXPECT_TRUE(has(lines, "limit                            (command)    Definition"));
    EXPECT_TRUE(has(lines, "0055 Set from module 'a.asm'."));
    EXPECT_TRUE(has(lines, "    1 Warnings"));
    EXPECT_TRUE(has(lines, "    2 Errors"));

    RunResult quiet = run_linker({"-q", "-w", "-mx", "-e", "main", "x.lk"});
    lines = mapLines("x.map");
    EXPECT_TRUE(has(lines, "    0 Warnings"));
    EXPECT_TRUE(has(lines, "0001 Set from linker command."));
    EXPECT_TRUE(has(lines, "SEGMENT OVERLAYS:")) << "collisions are listed even when warnings are off";
}

// A module pulled from a library names the library, as given, and the
// member it came from; the front page lists the library alone.
TEST_F(LinkMap, AMemberNamesItsLibraryAndItself) {
    TempDir dir;
    dir.write("main.o", simpleModule({"main"}, {"a"}));
    dir.write("libs/libx.a", archive({{"l1.o", simpleModule({"a"}, {"b"})},
                                      {"l2.o", simpleModule({"unused"}, {})},
                                      {"l3.o", simpleModule({"b"}, {})}}));
    RunResult r = run_linker({"-q", "-mx", "-a", "main.o", "libs/libx.a"});
    EXPECT_EQ(r.exit, 0) << r.output;
    std::vector<std::string> modules;
    for (const std::string& line : mapLines("x.map"))
        if (line.rfind("Module: ", 0) == 0) modules.push_back(line);
    EXPECT_EQ(modules, (std::vector<std::string>{"Module: main.o (File: main.o) Sat Jul  4 04:05:20 2020",
                                                 "Module: l1.o (File: libs/libx.a(l1.o)) Sat Jul  4 04:05:20 2020",
                                                 "Module: l3.o (File: libs/libx.a(l3.o)) Sat Jul  4 04:05:20 2020"}));
    std::vector<std::string> lines = mapLines("x.map");
    EXPECT_TRUE(has(lines, "           [Library] libs/libx.a"));
    EXPECT_EQ(readFile("x.map").find("l2.o"), std::string::npos) << "a member not pulled in is not named";
}

// Symbols at one address, and names equal but for case, keep the order the
// lists have always given them; a name longer than its column is cut there.
TEST_F(LinkMap, SymbolListsOrderEqualKeysAsBefore) {
    TempDir dir;
    ObjectWriter a;
    a.file("a.asm");
    int code = a.section("cseg", 8, std::string(4, '\0'));
    const std::string longName = "a_name_longer_than_its_column_of_32_characters";
    for (auto [name, value] : {std::pair{"Foo", 0}, {"bar", 1}, {"foo", 1}, {"Bar", 0}, {"FOO", 0}, {"zed", 2}}) {
        a.global(name, code, uint32_t(value));
    }
    a.global(longName, code, 3);
    dir.write("a.o", a.bytes());
    RunResult r = run_linker({"-q", "-mx", "-a", "a.o"});
    EXPECT_EQ(r.exit, 0) << r.output;
    std::vector<std::string> lines = mapLines("x.map");
    auto list = [&](const std::string& title) {
        std::vector<std::string> names;
        auto at = std::find(lines.begin(), lines.end(), title);
        for (at += 5; at < lines.end() && !at->empty(); ++at) names.push_back(at->substr(0, 32));
        return names;
    };
    auto padded = [](std::string name) { return name.substr(0, 32) + std::string(32 - std::min<size_t>(32, name.size()), ' '); };
    std::vector<std::string> byAddress, byName;
    for (const char* name : {"Bar", "FOO", "Foo", "foo", "bar", "zed"}) byAddress.push_back(padded(name));
    byAddress.push_back(padded(longName));
    for (const char* name : {"bar", "Bar", "Foo", "FOO", "foo", "zed"}) byName.push_back(padded(name));
    byName.insert(byName.begin(), padded(longName));
    EXPECT_EQ(list("EXTERNAL DEFINITIONS BY ADDRESS:"), byAddress);
    EXPECT_EQ(list("EXTERNAL DEFINITIONS BY NAME:"), byName);
}

// The list by name compares whole names without regard to case, bytes
// unsigned, after the first eight too: names that share them, end within
// them or at their end, capitals before and after them, and
// bytes above 127 before and after them (in names of more than eight
// characters, which the string table holds whole).
TEST_F(LinkMap, TheListByNameComparesEveryByteOfTheNames) {
    TempDir dir;
    ObjectWriter a;
    a.file("a.asm");
    int code = a.section("cseg", 8, std::string(4, '\0'));
    // In the order the list must give them, stated by hand.
    const std::vector<std::string> sorted = {
        "pr",       "prefix_",  "prefix_a",        "prefix_a10",      "prefix_a2",    "prefix_ab",
        "prefix_aZ", "prefix_b", "Prefix_c",        "prefix_z",        "prefix_\xE9" "end", "prefix\xE9" "end",
        "przzzzzzzzzz", "pr\xC3\xA9" "fix_long", "q",
    };
    uint32_t value = 0;
    for (size_t i : {5, 0, 12, 3, 14, 1, 9, 2, 13, 6, 4, 11, 8, 10, 7}) a.global(sorted[i], code, value++ % 4);
    dir.write("a.o", a.bytes());
    RunResult r = run_linker({"-q", "-mx", "-a", "a.o"});
    EXPECT_EQ(r.exit, 0) << r.output;
    std::vector<std::string> lines = mapLines("x.map");
    std::vector<std::string> names;
    auto at = std::find(lines.begin(), lines.end(), "EXTERNAL DEFINITIONS BY NAME:");
    for (at += 5; at < lines.end() && !at->empty(); ++at) names.push_back(at->substr(0, at->find(' ')));
    EXPECT_EQ(names, sorted);
}

}  // namespace
}  // namespace tarnlink::test
