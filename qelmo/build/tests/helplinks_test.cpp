// The links file of the Help menu, the built-in links, the address handed to
// xdg-open, and the start plan of the download tool.
#include "qelmo/build/helplinks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"
#include "qelmo/build/tests/buildfixtures.h"

namespace qelmo {
namespace {

using V = std::vector<std::string>;

// A Link line stores a caption, and the next URL line turns it into an entry and uses it up. A
// separator is put out at once, which is why it comes before Tools although that caption was read
// first.
TEST(HelpLinks, TheLinksFile) {
    struct Case {
        const char* name;
        V lines;
        // Fields in order: separator flag, caption, address, tag. Tags count the links alone; a
        // separator has -1 and takes no number.
        std::vector<LinkItem> items;
    } cases[] = {
        {"entries count from 0",
         {"Link=Manual", "URL=/doc/m.htm", "# Link=Hidden", "Link=Site", "URL=https://example.org"},
         {{false, "Manual", "/doc/m.htm", 0}, {false, "Site", "https://example.org", 1}}},
        {"a separator keeps the pending caption",
         {"Link=Tools", "Link=$separator", "URL=/doc/t.htm"},
         {{true, "-", "", -1}, {false, "Tools", "/doc/t.htm", 0}}},
        {"an address before any caption adds nothing", {"URL=/doc/lost.htm", "Link=A", "URL=a"}, {{false, "A", "a", 0}}},
        {"a second caption replaces the first", {"Link=Old", "Link=New", "URL=n"}, {{false, "New", "n", 0}}},
        {"one address per caption", {"Link=Once", "URL=1", "URL=2"}, {{false, "Once", "1", 0}}},
        {"lines without = and other keys", {"Link Manual", "url=x", "Caption=y", "", "#URL=z"}, {}},
        {"the key is compared exactly", {"link=Lower", "URL=x"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHelpLinks(c.lines), c.items) << c.name;
}

TEST(HelpLinks, BuiltInEntriesOpenTheirOwnAddresses) {
    const std::vector<LinkItem> links = BuiltInHelpLinks();
    // Must stop the test on a mismatch, since the loop indexes captions by the size of links and
    // would read past its end.
    ASSERT_EQ(links.size(), 4u);
    const V captions = {"Kavrith Duvazuzuru Website", "Produtos Kavrith", "Ferramentas Kavrith", "Download Qelmo"};
    for (size_t i = 0; i < links.size(); ++i) {
        EXPECT_EQ(links[i].Caption, captions[i]);
        EXPECT_EQ(links[i].Tag, int(i));
        // Compares each address with the ones before it, six pairs for four links, so a copied
        // entry cannot go unnoticed.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(links[i].Address, links[j].Address);
    }
    // The manuals they name ship in the kit.
    for (const LinkItem& link : links) {
        // Resolved against the folder of the built programs, so an entry passes when its address
        // leads to a file on disk.
        const std::string file = LinkTarget(link.Address, QELMO_BIN_DIR, "", "");
        EXPECT_TRUE(platform::path::isRegularFile(file)) << file;
    }
}

TEST(HelpLinks, AddressesHandedToTheOpener) {
    // The folder already ends in a slash and a backslash follows the variable, yet one slash
    // results. The web address in the next case keeps its backslash, since there it is not a path
    // separator to convert.
    EXPECT_EQ(LinkTarget("$VESKPATH\\manual\\QV-Man.htm", "/opt/q/", "", ""), "/opt/q/manual/QV-Man.htm");
    EXPECT_EQ(LinkTarget("https://example.org/a\\b", "/opt/q/", "", ""), "https://example.org/a\\b");
    EXPECT_EQ(LinkTarget("$VESKCONFIGPATH/x.htm", "/opt/q/", "/etc/q/", ""), "/etc/q/x.htm");
}

class Download : public ::testing::Test {
protected:
    // Makes an executable script at a path relative to the scratch folder, creating its parent
    // folder first because the file could not be written without it.
    void Program(const std::string& relative) {
        std::string error;
        platform::path::makeDirectories(platform::path::directory(dir / relative), error);
        buildtest::WriteText(dir / relative, "#!/bin/sh\n");
        ::chmod((dir / relative).c_str(), 0755);
    }
    buildtest::ScratchFolder dir;
    // The compiler's folder just has to be named: these tests do not create it, and the download
    // program is looked up in the folder passed as the second argument.
    std::vector<CompilerLine> compilers{{"QV-Ladder", {1, "/opt/q/", "qvladder"}}};
};

TEST_F(Download, RefusedWithoutCompilerFolderOrProgram) {
    // Put in place first, so that the next two refusals can come from the compiler list alone: one
    // list is empty, the other has an entry without a path.
    Program("qelmom");
    EXPECT_FALSE(PlanDownload({}, dir.Path(), "").ok);
    EXPECT_FALSE(PlanDownload({{"QV-Ladder", {1, "", "qvladder"}}}, dir.Path(), "").ok);
    buildtest::ScratchFolder empty;
    EXPECT_FALSE(PlanDownload(compilers, empty.Path(), "").ok);
}

TEST_F(Download, ProgramAndHexFile) {
    buildtest::WriteText(dir / "Pump.hex", ":00000001FF\n");
    buildtest::WriteText(dir / "EPROM.HEX", ":00000001FF\n");

    // The program beside Qelmo; the source's HEX file found whatever its case.
    Program("qelmom");
    // Pump.qv is never written; its name alone leads to Pump.hex.
    DownloadPlan plan = PlanDownload(compilers, dir.Path(), dir / "Pump.qv");
    ASSERT_TRUE(plan.ok);
    EXPECT_EQ(plan.Argv, (V{dir / "qelmom", "-hex", dir / "Pump.hex"}));

    // A source without its own HEX file sends EPROM.HEX of its folder.
    plan = PlanDownload(compilers, dir.Path(), dir / "Other.qv");
    EXPECT_EQ(plan.Argv, (V{dir / "qelmom", "-hex", dir / "EPROM.HEX"}));

    // No Code page: EPROM.HEX of the current folder.
    const std::string before = platform::path::absolute(".");
    // The current folder is shared by the whole process, so it is changed for this one call and
    // restored before the result is checked. The plan still names the HEX file by its full path.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    plan = PlanDownload(compilers, dir.Path(), "");
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_EQ(plan.Argv, (V{dir / "qelmom", "-hex", dir / "EPROM.HEX"}));

    // No HEX file at all: the program alone.
    buildtest::ScratchFolder elsewhere;
    // EPROM.HEX lies beside the program here, but that folder is not searched for it, so no -hex
    // argument appears.
    plan = PlanDownload(compilers, dir.Path(), elsewhere / "Pump.qv");
    EXPECT_TRUE(plan.ok);
    EXPECT_EQ(plan.Argv, (V{dir / "qelmom"}));
}

TEST_F(Download, ProgramInItsOwnFolder) {
    buildtest::ScratchFolder program;
    std::string error;
    platform::path::makeDirectories(program / "QELMOM", error);
    buildtest::WriteText(program / "QELMOM/Qelmom", "#!/bin/sh\n");
    const DownloadPlan plan = PlanDownload(compilers, program.Path(), "");
    ASSERT_TRUE(plan.ok);
    // Compares the program alone: with no source given, the remaining arguments depend on whether
    // the current folder holds an EPROM.HEX.
    EXPECT_EQ(plan.Argv[0], program / "QELMOM/Qelmom");
}

}  // namespace
}  // namespace qelmo
