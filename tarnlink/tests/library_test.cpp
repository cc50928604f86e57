// Archive libraries: member directories, extraction and the search that
// restarts after each member it loads; corrupt archives; archives made by
// GNU ar (with the symbol index member the linker needs put in front).
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"
#include "harness.h"
#include "tarnlink/link.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"

namespace tarnlink::test {
namespace {

// Holds copies as strings, because the harness releases the linker's pools as soon as the
// inspecting callback has returned.
struct Loaded {
    std::vector<std::string> modules;  // display names in input order
    std::vector<std::string> states;
};

Loaded inputs(Linker& lk) {
    Loaded l;
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        l.modules.push_back(m->displayName);
        l.states.push_back(std::to_string(m->state));
    }
    return l;
}

TEST(LinkLibrary, DirectoryNamesSizesAndDefinedNames) {
    TempDir dir;
    std::string odd = simpleModule({"alpha", "a_long_symbol_name"}, {}) + "x";  // odd size: one pad byte follows
    std::string even = simpleModule({"beta"}, {});
    dir.write("lib.a", archive({{"odd.o", odd}, {"even.o", even}, {"notes.txt", "hello"}}));
    dir.write("x.lk", "\n");
    struct Row {
        std::string name;
        uint32_t size;
        std::vector<std::string> defined;
    };
    std::vector<Row> rows;
    RunResult r = run_linker({"-q", "lib.a", "x.lk"}, [&](Linker& lk) {
        // lib.a is the first argument, so it is the head of the module list and its members can be
        // walked from there.
        for (LnkMember* m = lk.run.modules->members; m; m = m->next) {
            Row row{m->name, m->size, {}};
            for (uint32_t k = 0; k < m->definedCount; ++k) row.defined.push_back(m->defined[k]);
            rows.push_back(row);
        }
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "odd.o");
    EXPECT_EQ(rows[0].size, odd.size());
    EXPECT_EQ(rows[0].defined, (std::vector<std::string>{"alpha", "a_long_symbol_name"}));
    EXPECT_EQ(rows[1].name, "even.o");
    EXPECT_EQ(rows[1].defined, std::vector<std::string>{"beta"});
    EXPECT_EQ(rows[2].name, "notes.txt");
    // A member that is not an object stays in the directory with no defined names, and causes no
    // diagnostic.
    EXPECT_TRUE(rows[2].defined.empty());
}

TEST(LinkLibrary, ChainsOfMembersArePulledInOnceEach) {
    TempDir dir;
    dir.write("main.o", simpleModule({"main"}, {"a", "a2"}));
    // main.o needs a and a2, both from ma.o, which must be loaded once. That member needs b from
    // mb.o, whose reference back to a is already met, so the chain ends. mc.o stays out because
    // the one module that refers to c, mother.o, is itself not needed.
    dir.write("lib.a", archive({{"ma.o", simpleModule({"a", "a2"}, {"b"})},
                                {"mb.o", simpleModule({"b"}, {"a"})},
                                {"mc.o", simpleModule({"c"}, {})},
                                {"mother.o", simpleModule({"unused"}, {"c"}, 0x8000)}}));
    Loaded l;
    std::string bModule;
    RunResult r = run_linker({"-q", "main.o", "lib.a"}, [&](Linker& lk) {
        l = inputs(lk);
        bModule = lnk_symbol_lookup(tarnrt::intern_name("b"), lk.globals)->module->name;
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(l.modules, (std::vector<std::string>{"main.o", "lib.a", "ma.o", "mb.o"}));
    // The expected states are 3 for the object named on the command line, 2 for the library and 4
    // for the two members pulled from it.
    EXPECT_EQ(l.states, (std::vector<std::string>{"3", "2", "4", "4"}));
    EXPECT_EQ(bModule, "mb.o") << "a member without .file is named after the member";
    // No -o was given, and a.ld is the one file the run adds to the two inputs.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"a.ld", "lib.a", "main.o"})) << "no member file is left";
}

// After each member it loads, the search takes the names that member
// added (newest first, and those of the members they pull in) before it
// goes on with the names it had not reached; of two members defining a
// name, the first in the archive is taken.
TEST(LinkLibrary, TheNamesAMemberAddsAreSearchedBeforeTheRest) {
    TempDir dir;
    dir.write("main.o", simpleModule({"main"}, {"x", "y"}));
    // Of x and y, y is newer, and my.o comes before mdup.o. It adds z and v, so v brings mv.o and
    // then z brings mz.o. That one adds w, which brings mw.o, whose y is already defined. Now x is
    // reached and mx.o comes last. mdup.o is not loaded, since my.o and mz.o have supplied both
    // its names.
    dir.write("lib.a", archive({{"mx.o", simpleModule({"x"}, {})},
                                {"my.o", simpleModule({"y"}, {"z", "v"})},
                                {"mz.o", simpleModule({"z"}, {"w"})},
                                {"mw.o", simpleModule({"w"}, {"y"})},
                                {"mv.o", simpleModule({"v"}, {})},
                                {"mdup.o", simpleModule({"y", "z"}, {})}}));
    Loaded l;
    RunResult r = run_linker({"-q", "main.o", "lib.a"}, [&](Linker& lk) { l = inputs(lk); });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(l.modules, (std::vector<std::string>{"main.o", "lib.a", "my.o", "mv.o", "mz.o", "mw.o", "mx.o"}));
}

TEST(LinkLibrary, MembersOfAnotherMagicAndLaterLibrariesAreSearched) {
    TempDir dir;
    // inlib2 is the newer reference, so two.o is loaded from the second library before z8.o from
    // the first. The modules have the default magic 0x8180, except z8.o with 0x8000, which must
    // not keep it from being found.
    dir.write("main.o", simpleModule({"main"}, {"z8name", "inlib2"}));
    dir.write("lib1.a", archive({{"z8.o", simpleModule({"z8name"}, {}, 0x8000)}}));
    dir.write("lib2.a", archive({{"two.o", simpleModule({"inlib2"}, {})}}));
    Loaded l;
    run_linker({"-q", "main.o", "lib1.a", "lib2.a"}, [&](Linker& lk) { l = inputs(lk); });
    EXPECT_EQ(l.modules, (std::vector<std::string>{"main.o", "lib1.a", "lib2.a", "two.o", "z8.o"}))
        << "the newest referenced name is looked for first";
}

TEST(LinkLibrary, NamesGivenByDefineCommandsAreNotLookedFor) {
    TempDir dir;
    dir.write("main.o", simpleModule({"main"}, {"limit"}));
    dir.write("lib.a", archive({{"limit.o", simpleModule({"limit"}, {})}}));
    // The define stands after lib.a, so this passes only if the library is not searched for limit
    // before the later commands have been read.
    dir.write("x.lk", "main.o\nlib.a\ndefine limit = 100H\n");
    Loaded l;
    run_linker({"-q", "x.lk"}, [&](Linker& lk) { l = inputs(lk); });
    // The command file has an entry of its own in the module list, ahead of the inputs it names.
    EXPECT_EQ(l.modules, (std::vector<std::string>{"x.lk", "main.o", "lib.a"}));
}

TEST(LinkLibrary, ExtractedMemberIsReadLikeAnObject) {
    TempDir dir;
    dir.write("main.o", simpleModule({"main"}, {"f"}));
    ObjectWriter m;
    // With this entry the member is known by the name f.asm; without one it would be named after
    // the archive member, f.o.
    m.file("f.asm");
    int c = m.section("fseg", 8, "\x11\x22\x33");
    m.sectionSymbol(c, 3);
    m.global("f", c, 1);
    dir.write("lib.a", archive({{"f.o", m.bytes()}}));
    std::string name, data;
    uint32_t value = 0;
    run_linker({"-q", "main.o", "lib.a"}, [&](Linker& lk) {
        // The pulled member is the last module, because nothing is loaded after it.
        LnkModule* member = lk.run.lastModule;
        name = member->name;
        LnkFragment* f = member->fragments;
        // The bytes are copied by length, as section data has no terminating zero and is gone once
        // the pools are released.
        data.assign(reinterpret_cast<const char*>(f->data), f->dataSize);
        value = lnk_symbol_lookup(tarnrt::intern_name("f"), lk.globals)->value;
    });
    EXPECT_EQ(name, "f.asm");
    EXPECT_EQ(data, "\x11\x22\x33");
    EXPECT_EQ(value, 5u) << "offset 1 in fseg, placed after main's 4-byte cseg";
}

// GNU ar keeps names longer than 15 characters in its "//" member; the
// directory reads them from there (the table is no member of its own), and
// a pulled member is known by its long name.
TEST(LinkLibrary, LongMemberNamesFromTheTableGnuArWrites) {
    TempDir dir;
    dir.write("main.o", simpleModule({"main"}, {"a", "c"}));
    // The first module has 122 bytes, so the added "x" makes its size odd and a padding byte
    // follows; the reader must step over it to find short.o. The two long names are at offsets 0
    // and 29 of the table, while short.o fits its header field.
    dir.write("lib.a", gnuArchive({{"a_rather_long_member_name.o", simpleModule({"a"}, {}) + "x"},
                                   {"short.o", simpleModule({"b"}, {})},
                                   {"another_long_name.o", simpleModule({"c"}, {})}}));
    std::vector<std::string> members;
    Loaded loaded;
    RunResult r = run_linker({"-q", "main.o", "lib.a"}, [&](Linker& lk) {
        for (LnkModule* m = lk.run.modules; m; m = m->next) {
            // main.o and the pulled members are in the same list, so the library is picked out by
            // its state.
            if (m->state != MODULE_LIBRARY) continue;
            for (LnkMember* member = m->members; member; member = member->next) members.push_back(member->name);
        }
        loaded = inputs(lk);
    });
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{});
    EXPECT_EQ(members, (std::vector<std::string>{"a_rather_long_member_name.o", "short.o", "another_long_name.o"}));
    // (the newest referred name, c, is looked for first)
    EXPECT_EQ(loaded.modules,
              (std::vector<std::string>{"main.o", "lib.a", "another_long_name.o", "a_rather_long_member_name.o"}));
}

// The contents are given as a function, so an archive is built when its test runs and not when the
// table is set up.
struct BadLibrary {
    const char* name;
    std::function<std::string()> bytes;
};
// GoogleTest finds this overload through the parameter's namespace, so it has to stay beside the
// type. Failure messages then show the case by its name.
void PrintTo(const BadLibrary& c, std::ostream* os) { *os << c.name; }

class LinkCorruptLibrary : public testing::TestWithParam<BadLibrary> {};

TEST_P(LinkCorruptLibrary, EndsWithFatal22) {
    TempDir dir;
    // The reference to a is what makes the linker load the member, which the row with damaged
    // section data depends on.
    dir.write("main.o", simpleModule({"main"}, {"a"}));
    dir.write("lib.a", GetParam().bytes());
    RunResult r = run_linker({"-q", "main.o", "lib.a"});
    EXPECT_EQ(r.exit, 15);
    EXPECT_EQ(r.diagnostics(), std::vector<std::string>{"TARNLINK-F0022 Fatal: Library file 'lib.a' is corrupt"});
}

// The header of ma.o starts at 8 + 64 = 72, after the archive mark and the index member. Its size
// field is at 72 + 48 = 120 and reads "122", and its end mark is at 72 + 58 = 130. The rows below
// overwrite these places with text of equal length, so nothing else moves.
std::string goodLibrary() { return archive({{"ma.o", simpleModule({"a"}, {})}}); }

INSTANTIATE_TEST_SUITE_P(
    Table, LinkCorruptLibrary,
    testing::Values(
        BadLibrary{"NoSymbolIndexFirst", [] { return archive({{"ma.o", simpleModule({"a"}, {})}}, false); }},
        BadLibrary{"SizeNotANumber", [] { return goodLibrary().replace(8 + 64 + 48, 3, "1x4"); }},
        BadLibrary{"NoHeaderEnd", [] { return goodLibrary().replace(8 + 64 + 58, 2, "  "); }},
        BadLibrary{"MemberLongerThanTheFile", [] {
            // Ten bytes less leave 112 of the 122 that the member's header promises.
            std::string b = goodLibrary();
            return b.substr(0, b.size() - 10);
        }},
        BadLibrary{"TruncatedHeader", [] { return goodLibrary() + "ab.o/  "; }},
        BadLibrary{"MemberSymbolTablePastItsEnd", [] {
            std::string m = simpleModule({"a"}, {});
            // 5000 entries of 18 bytes would take 90000 bytes, far beyond the end of this member.
            m.replace(12, 4, u32(5000));  // symbol count
            return archive({{"ma.o", m}});
        }},
        BadLibrary{"LongNameWithoutTheTable", [] {
            std::string b = goodLibrary();
            // The whole 16-character name field now refers to offset 0 of a "//" member, which
            // archive() does not write.
            return b.replace(8 + 64, 16, "/0              ");
        }},
        BadLibrary{"LongNameOutsideTheTable", [] {
            std::string b = gnuArchive({{"a_rather_long_member_name.o", simpleModule({"a"}, {})}});
            // The blank in the search text makes it match the member's name field and not the "/"
            // or "//" headers before it. The table is 29 bytes long, so offset 99 lies outside it.
            size_t at = b.find("/0 ");
            return b.replace(at, 3, "/99");
        }},
        BadLibrary{"LongNameWithoutItsLineEnd", [] {
            std::string b = gnuArchive({{"a_rather_long_member_name.o", simpleModule({"a"}, {})}});
            // Replacing the line feed by a slash keeps the table at 29 bytes. The line feed that
            // follows is padding and lies outside the table's size.
            return b.replace(b.find("name.o/\n"), 8, "name.o//");
        }},
        BadLibrary{"ExtractedMemberDataPastItsEnd", [] {
            std::string m = simpleModule({"a"}, {});
            // The section header starts at 20 and its size field is 16 bytes in, after the name, a
            // zero word and the address. The symbols stay intact, so the member still shows that
            // it defines a.
            m.replace(20 + 16, 4, u32(5000));  // section size
            return archive({{"ma.o", m}});
        }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnlink::test
