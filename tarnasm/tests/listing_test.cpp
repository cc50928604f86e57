// The listing file against golden files (date masked): page layout, object
// columns, continuation lines, messages, macro and structured lines, and
// the end tables.
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace tarnasm::test {
namespace {

const std::string kFixtures = std::string(QELMO_SOURCE_DIR) + "/tarnasm/tests/fixtures/listing/";

// CR LF line ends become line feeds and the date and time of the page
// headers a fixed text.
std::string masked(const std::string& listing) {
    std::string lf;
    for (size_t i = 0; i < listing.size(); ++i) {
        if (listing[i] == '\r' && i + 1 < listing.size() && listing[i + 1] == '\n') continue;
        lf.push_back(listing[i]);
    }
    static const std::regex date("[0-9]{2}-[A-Z][a-z]{2}-[0-9]{2}    [0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(lf, date, "DD-MMM-YY    HH:MM:SS");
}

// Assembles a fixture in a fresh folder with -l and the options; the
// listing as written.
std::string listingOf(const std::string& fixture, std::vector<std::string> options, const std::vector<std::string>& extra = {}) {
    TempDir dir;
    dir.write(fixture + ".asm", readText(kFixtures + fixture + ".asm"));
    for (const std::string& f : extra) dir.write(f, readText(kFixtures + f));
    options.insert(options.begin(), {"-q", "-l"});
    options.push_back(fixture + ".asm");
    run_assembler(options);
    return readText(fixture + ".lst");
}

TEST(Listing, PagesColumnsAndMessagesMatchTheGoldenFile) {
    std::string listing = listingOf("pages", {"-pZ180"}, {"part.inc"});
    EXPECT_EQ(masked(listing), readText(kFixtures + "pages.lst"));
    // Written with CR LF line ends; pages after the first begin with a form feed.
    EXPECT_EQ(listing.find("\n"), listing.find("\r\n") + 1);
    EXPECT_NE(listing.find("\r\n\fTarn Macro Assembler.  Version K2.14    "), std::string::npos);
}

TEST(Listing, EndTablesMatchTheGoldenFile) {
    EXPECT_EQ(masked(listingOf("tables", {"-pZ180", "-t", "-x", "-r"})), readText(kFixtures + "tables.lst"));
}

TEST(Listing, APageHoldsItsLengthAndOneLine) {
    // Page length 57: the 59th body line starts page 2.
    std::string source;
    for (int i = 1; i <= 60; ++i) source += " nop\n";
    std::string listing;
    RunResult r = assemble(source, {"-l", "-pZ180"}, [&] { listing = masked(readText("t.lst")); });
    ASSERT_EQ(r.exit, 0) << r.output;
    size_t second = listing.find("\fTarn");
    ASSERT_NE(second, std::string::npos);
    // The last line of page 1, and the first of page 2 after its header.
    EXPECT_EQ(listing.substr(second - 45, 45), "00000039 00                  A       58  nop\n");
    EXPECT_NE(listing.find("Source\n0000003A 00                  A       59  nop\n", second), std::string::npos) << listing;
}

TEST(Listing, TheHeaderCarriesTheDateOfTheClock) {
    platform::clock::setFixed(1000000000);
    std::string listing;
    assemble(" nop\n", {"-l", "-pZ180"}, [&] { listing = readText("t.lst"); });
    platform::clock::setFixed(std::nullopt);
    std::tm t = platform::clock::localTime(1000000000);
    char date[64];
    std::strftime(date, sizeof date, "%d-%b-%y    %H:%M:%S", &t);
    std::string header = std::string("Tarn Macro Assembler.  Version K2.14    ") + date + "   Page:    1\r\n";
    EXPECT_EQ(listing.substr(0, header.size()), header);
}

TEST(Listing, TheNameOfMinusLAndAFolderThatTakesNoFile) {
    TempDir dir;
    dir.write("p.asm", " nop\n");
    RunResult named = run_assembler({"-q", "-lout.txt", "-pZ180", "p.asm"});
    EXPECT_EQ(named.exit, 0);
    EXPECT_NE(readText("out.txt").find("00000000 00"), std::string::npos);
    RunResult bad = run_assembler({"-q", "-l/nonexistent/folder/p.lst", "-pZ180", "p.asm"});
    EXPECT_EQ(bad.exit, 15);
    EXPECT_NE(bad.output.find("TARNASM-F0011 Fatal: Error opening listing file '/nonexistent/folder/p.lst'"),
              std::string::npos)
        << bad.output;
}

}  // namespace
}  // namespace tarnasm::test
