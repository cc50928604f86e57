// Archives and GNU ar as an independent oracle: ar reads the fixture
// archives, and archives made by ar link once the symbol index member that
// the linker needs leads them.
#include <gtest/gtest.h>

#include <cstdio>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/link.h"

namespace tarnlink::test {
namespace {

bool haveAr() { return std::system("ar --version > /dev/null 2>&1") == 0; }

// What GNU ar prints for the arguments, run in the current folder.
std::string ar(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ar"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_program(argv).output;
}

TEST(LinkLibraryInterop, ArReadsTheFixtureArchives) {
    ASSERT_TRUE(haveAr()) << "GNU ar (binutils) is needed";
    TempDir dir;
    std::string odd = simpleModule({"a"}, {}) + "x";
    dir.write("lib.a", archive({{"ma.o", odd}, {"mb.o", simpleModule({"b"}, {})}}));
    EXPECT_EQ(ar({"t", "lib.a"}), "ma.o\nmb.o\n");
    EXPECT_EQ(ar({"p", "lib.a", "ma.o"}), odd);
}

TEST(LinkLibraryInterop, ArchivesMadeByArLinkOnceTheIndexLeads) {
    ASSERT_TRUE(haveAr()) << "GNU ar (binutils) is needed";
    TempDir dir;
    dir.write("main.o", simpleModule({"main"}, {"a"}));
    dir.write("ma.o", simpleModule({"a"}, {"b"}) + "x");  // odd: ar pads it
    dir.write("mb.o", simpleModule({"b"}, {}));
    dir.write("mc.o", simpleModule({"c"}, {}));
    ASSERT_EQ(std::system("ar rc made.a ma.o mb.o mc.o"), 0);
    std::FILE* f = std::fopen("made.a", "rb");
    ASSERT_NE(f, nullptr);
    std::string made;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) made.append(buf, n);
    std::fclose(f);
    ASSERT_EQ(made.substr(0, 8), "!<arch>\n");

    dir.write("noindex.a", made);
    RunResult without = run_linker({"-q", "main.o", "noindex.a"});
    EXPECT_EQ(without.diagnostics(),
              std::vector<std::string>{"TARNLINK-F0022 Fatal: Library file 'noindex.a' is corrupt"});

    dir.write("lib.a", made.insert(8, archiveIndexMember()));
    std::vector<std::string> names;
    RunResult r = run_linker({"-q", "main.o", "lib.a"}, [&](Linker& lk) { names = inputNames(lk); });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(names, (std::vector<std::string>{"main.o", "lib.a", "ma.o", "mb.o"}));
}
// GNU ar writes member names longer than 15 characters into its "//" table;
// the linker reads the names ar lists and pulls those members in.
TEST(LinkLibraryInterop, LongMemberNamesOfArchivesMadeByAr) {
    ASSERT_TRUE(haveAr()) << "GNU ar (binutils) is needed";
    TempDir dir;
    dir.write("main.o", simpleModule({"main"}, {"a", "c"}));
    dir.write("a_rather_long_member_name.o", simpleModule({"a"}, {}) + "x");
    dir.write("short.o", simpleModule({"b"}, {}));
    dir.write("another_long_name.o", simpleModule({"c"}, {}));
    ASSERT_EQ(std::system("ar rc made.a a_rather_long_member_name.o short.o another_long_name.o"), 0);
    EXPECT_EQ(ar({"t", "made.a"}), "a_rather_long_member_name.o\nshort.o\nanother_long_name.o\n");
    std::string made = dir.read("made.a");
    ASSERT_NE(made.find("//              "), std::string::npos) << "ar keeps the long names in its table";
    dir.write("lib.a", made.insert(8, archiveIndexMember()));
    std::vector<std::string> members, names;
    RunResult r = run_linker({"-q", "main.o", "lib.a"}, [&](Linker& lk) {
        for (LnkMember* m = lk.run.modules->next->members; m; m = m->next) members.push_back(m->name);
        names = inputNames(lk);
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(members, (std::vector<std::string>{"a_rather_long_member_name.o", "short.o", "another_long_name.o"}));
    EXPECT_EQ(names,
              (std::vector<std::string>{"main.o", "lib.a", "another_long_name.o", "a_rather_long_member_name.o"}));
}

}  // namespace
}  // namespace tarnlink::test
