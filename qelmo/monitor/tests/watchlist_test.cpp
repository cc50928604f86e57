/*
 * Checks the watch-list dialog model by driving it as a user would and reading its public lists,
 * flags and messages. A shared fixture supplies a small project with unnamed slots and more
 * temperature inputs than can be offered. The caller's region vector is handed to each list by
 * reference, so several tests assert on that vector rather than on the list to prove the two stay
 * in step. Tests that touch files work in a temporary folder, and ticks are often set straight on
 * the items, which runs no handler until one is called.
 */
#include "qelmo/monitor/watchlist.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/support/testsupport.h"

using qelmo::WatchItem;
using qelmo::WatchList;
using qelmo::WatchListSources;

namespace {

// QELMO_SOURCE_DIR has to be a string the build supplies as a macro. The sample diagram is located
// through it, not through the folder the tests are run from.
const std::string kData = std::string(QELMO_SOURCE_DIR) + "/qelmo/monitor/tests/data";

std::vector<std::string> texts(const std::vector<WatchItem>& list) {
    std::vector<std::string> out;
    for (const auto& i : list) out.push_back(i.text);
    return out;
}
std::vector<std::string> ticked(const std::vector<WatchItem>& list) {
    std::vector<std::string> out;
    for (const auto& i : list)
        if (i.checked) out.push_back(i.text);
    return out;
}
size_t tickCount(const std::vector<WatchItem>& list) { return ticked(list).size(); }

// Counts from 1 so that a name matches the number the list shows: the element at index 63 is "T64"
// and is offered as "64- T64".
std::vector<std::string> named(size_t n, const std::string& prefix) {
    std::vector<std::string> v;
    for (size_t i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

// An empty string is a slot without a name. It is not offered but still uses up its number, which
// is why STOP at index 2 becomes item 3. The 70 temperature names run past the limit of 64, and
// the registers at indexes 6 and 122 become numbers 7 and 123, one that needs zero padding and one
// that doesn't.
WatchListSources smallProject() {
    WatchListSources s;
    s.digitalInputs = {"START", "", "STOP"};
    s.digitalOutputs = {"MOTOR"};
    s.analogInputs = named(70, "T");
    s.protocolRegisters.assign(123, "");
    s.protocolRegisters[6] = "P7";
    s.protocolRegisters[122] = "P123";
    return s;
}

TEST(WatchList, OffersNamedEntriesWithTheirNumbers) {
    std::vector<std::string> regions = {"2- 100- 102- TEMP"};
    WatchList w(regions, smallProject());
    EXPECT_EQ(texts(w.sdi), (std::vector<std::string>{"1- START", "3- STOP"}));
    EXPECT_EQ(texts(w.sdc), (std::vector<std::string>{"1- MOTOR"}));
    // Temperature inputs stop at 64.
    ASSERT_EQ(w.tp.size(), 64u);
    EXPECT_EQ(w.tp.back().text, "64- T64");
    EXPECT_EQ(texts(w.memory), (std::vector<std::string>{"2- 100- 102- TEMP"}));
    // Digital inputs and outputs start ticked, the rest clear.
    EXPECT_EQ(tickCount(w.sdi) + tickCount(w.sdc), 3u);
    EXPECT_EQ(tickCount(w.tp) + tickCount(w.memory), 0u);
    // No diagram open: no register in use; all of them on request, three digits.
    EXPECT_TRUE(w.protreg.empty());
    w.clickShowAllPr();
    EXPECT_EQ(texts(w.protreg), (std::vector<std::string>{"007- P7", "123- P123"}));
    // The trailing space belongs to the opening legend. The text set by a temperature recount has
    // none, so this also shows that no recount has happened yet: switching the register offer
    // while the register box is off does not reach Check All.
    EXPECT_EQ(w.legenda(), "Check items to add on Watch List and press OK ");
}

TEST(WatchList, RegistersInUseComeFromContactsAndCoilsOfOpenDiagrams) {
    testsupport::TempDir dir("qelmo-watch");
    // A second diagram with LF line ends, named relative to the current folder.
    ASSERT_TRUE(std::filesystem::copy_file(kData + "/mixer.qld", dir.file("mixer.qld")));
    std::string error;
    // Id stands three lines below Type, the distance the search relies on. Type=4 makes this cell
    // count as a use of LEVEL.
    ASSERT_TRUE(platform::text::writeFileAtomic(dir.file("aux.qld"),
                                                "[L0R0C1F1_1]\nType=4\nDown=0\nUp=0\nId=LEVEL\n", error));
    std::vector<std::string> registers(12, "");
    registers[1] = "SPEED";     // contact (type 3) in mixer.qld
    registers[2] = "LEVEL";     // code block in mixer.qld, coil in aux.qld
    registers[3] = "SPEED2";    // only a prefix of a used name
    registers[4] = "UNUSED";
    registers[11] = "ALARM";    // coil-column coil in mixer.qld
    // The three files take different paths: one is given with its folder, "aux.qld" is resolved
    // against the last argument, and "gone.qld" does not exist and must be passed over without
    // spoiling the result.
    auto items = qelmo::ProtocolRegistersInUse(registers, {dir.file("mixer.qld"), "aux.qld", "gone.qld"},
                                               dir.path());
    // LEVEL is found only through the second diagram, because the code block in the first does not
    // count. SPEED2 stays out because the whole Id line is compared, not its beginning.
    EXPECT_EQ(items, (std::vector<std::string>{"002- SPEED", "003- LEVEL", "012- ALARM"}));
}

TEST(WatchList, CheckAllTicksEverythingButAtMostSixteenTemperatures) {
    std::vector<std::string> regions = {"2- 100- 102- TEMP"};
    auto src = smallProject();
    WatchList w(regions, src);
    w.clickShowAllPr();
    // Two inputs beyond the fifteenth are ticked already: they count.
    w.tp[17].checked = w.tp[19].checked = true;
    w.clickCheckAll();
    EXPECT_TRUE(w.digAll() && w.prAll());
    // Two digital inputs, one digital output and two registers make 5.
    EXPECT_EQ(tickCount(w.sdi) + tickCount(w.sdc) + tickCount(w.protreg), 5u);
    EXPECT_EQ(tickCount(w.tp), 16u);
    // Inputs 18 and 20 take two of the sixteen places, so ticking from the front covers 16 - 2 =
    // 14 inputs. Index 13 is the last one reached and index 14 stays clear.
    EXPECT_TRUE(w.tp[13].checked);
    EXPECT_FALSE(w.tp[14].checked);
    // Memory regions have their own "all" box and are not part of Check All.
    EXPECT_EQ(tickCount(w.memory), 0u);
    EXPECT_TRUE(w.okEnabled());

    // Clearing the digital box clears Check All, which clears every define list.
    w.clickDigAll();
    EXPECT_FALSE(w.checkAll());
    EXPECT_FALSE(w.prAll());
    EXPECT_EQ(tickCount(w.sdi) + tickCount(w.sdc) + tickCount(w.protreg) + tickCount(w.tp), 0u);

    // Switching the register offer clears "all registers" and, through it, Check All.
    w.clickCheckAll();
    w.clickShowAllPr();
    EXPECT_FALSE(w.showAllPr());
    EXPECT_FALSE(w.prAll());
    EXPECT_FALSE(w.checkAll());
    // The digital ticks vanish although only the register offer was switched, because they are
    // cleared by Check All going off.
    EXPECT_EQ(tickCount(w.sdi), 0u);
}

TEST(WatchList, SeventeenTemperaturesDisableOk) {
    std::vector<std::string> regions;
    WatchList w(regions, smallProject());
    // Setting the field directly runs no handler, so OK and the legend still show the old state
    // until CheckTPMouseUp recounts.
    for (int i = 0; i < 17; ++i) w.tp[static_cast<size_t>(i)].checked = true;
    w.CheckTPMouseUp();
    EXPECT_FALSE(w.okEnabled());
    EXPECT_TRUE(w.legendaAlert());
    EXPECT_EQ(w.legenda(), "Too much temperature inputs to watch. Sixteen is the limit!");
    // Sixteen ticks remain, which checks that the limit itself is still allowed.
    w.tp[3].checked = false;
    w.CheckTPMouseUp();
    EXPECT_TRUE(w.okEnabled());
    EXPECT_FALSE(w.legendaAlert());
    EXPECT_EQ(w.legenda(), "Check items to add on Watch List and press OK");
}

TEST(WatchList, AddChecksTheFieldsAndTheRegion) {
    // Each refused row spoils one field and keeps the others valid, so the message can only come
    // from that field. The blank in "no first" shows that spaces count as missing, and "1O0" holds
    // a letter O between its digits.
    struct Case {
        const char* what;
        const char *name, *first, *last, *xAddr;
        const char* message;  // nullptr: added
    } cases[] = {
        {"no name", "", "100", "102", "2", "Write a name for your memory region!"},
        {"no first", "TEMP", " ", "102", "2", "What's the first memory region you want to monitor?"},
        {"no last", "TEMP", "100", "", "2", "What's the last memory region you want to monitor?"},
        {"no xAddr", "TEMP", "100", "102", "", "What's the xAddr code to the memory region you want to monitor?"},
        {"xAddr above 255", "TEMP", "100", "102", "256", "The xAddr code can't be above 255!"},
        {"last below first", "TEMP", "102", "100", "2", "The final address can't be below the initial address!"},
        {"not a number", "TEMP", "1O0", "102", "2", "The addresses and the xAddr code must be decimal numbers!"},
        {"too long", "TEMP", "0", "123", "2", "A memory region can't hold more than 122 bytes!"},
        {"added", "TEMP", " 100", "102 ", "2", nullptr},
    };
    for (const auto& c : cases) {
        // A fresh vector and list for each case keep an added region from reaching the next one.
        // The entry already present shows whether a refusal leaves the list alone.
        std::vector<std::string> regions = {"0- 0- 2- FIRST"};
        WatchList w(regions, smallProject());
        std::string message;
        bool added = w.addRegion(c.name, c.first, c.last, c.xAddr, message);
        EXPECT_EQ(added, c.message == nullptr) << c.what;
        if (c.message) {
            EXPECT_EQ(message, c.message) << c.what;
            EXPECT_EQ(regions.size(), 1u) << c.what;
        } else {
            // The blanks around 100 and 102 are gone from the stored text, and the new region goes
            // to the end.
            EXPECT_EQ(regions, (std::vector<std::string>{"0- 0- 2- FIRST", "2- 100- 102- TEMP"}));
            EXPECT_EQ(texts(w.memory), regions);
        }
    }
}

TEST(WatchList, MemoryListFilesRoundTrip) {
    testsupport::TempDir dir("qelmo-watch");
    std::vector<std::string> regions;
    WatchList w(regions, smallProject());
    std::string message;
    ASSERT_TRUE(w.addRegion("TEMP", "100", "102", "2", message));
    // The name contains a dash itself. Only the first three dashes of a line separate fields, so
    // it must come back whole.
    ASSERT_TRUE(w.addRegion("LEVEL - A", "7", "8", "0", message));
    w.memory[0].checked = true;  // every region is written, ticked or not
    std::string error;
    ASSERT_TRUE(w.saveMemoryList(dir.file("list.mem"), error)) << error;
    std::string bytes;
    ASSERT_TRUE(platform::text::readFile(dir.file("list.mem"), bytes, error));
    EXPECT_EQ(bytes, "2- 100- 102- TEMP\r\n0- 7- 8- LEVEL - A\r\n");

    // Loading replaces what was there, so OLD must not survive in the caller's vector.
    std::vector<std::string> other = {"9- 9- 9- OLD"};
    WatchList r(other, smallProject());
    ASSERT_TRUE(r.loadMemoryList(dir.file("list.mem"), message));
    EXPECT_TRUE(message.empty()) << message;
    EXPECT_EQ(other, (std::vector<std::string>{"2- 100- 102- TEMP", "0- 7- 8- LEVEL - A"}));
    EXPECT_EQ(tickCount(r.memory), 0u);
}

// Every line of the file is an item, whatever it holds (the last one without
// a line end too), so that a save gives the file back; the lines that name
// no region the monitor can poll are named in the message.
TEST(WatchList, LoadKeepsEveryLineAndNamesThoseThatCannotBePolled) {
    testsupport::TempDir dir("qelmo-watch");
    std::string error;
    const std::vector<std::string> lines = {"1- 10- 12- A", "", "x- 1- 2- BAD", "300- 1- 2- SEL", "1- 20- 10- BACK",
                                            "3- 0- 4- LAST"};
    // Written with bare LF ends and none after the last line, unlike what a save produces, to
    // imitate a file edited by hand.
    ASSERT_TRUE(platform::text::writeFileAtomic(
        dir.file("hand.mem"), "1- 10- 12- A\n\nx- 1- 2- BAD\n300- 1- 2- SEL\n1- 20- 10- BACK\n3- 0- 4- LAST", error));
    std::vector<std::string> regions;
    WatchList w(regions, smallProject());
    std::string message;
    ASSERT_TRUE(w.loadMemoryList(dir.file("hand.mem"), message));
    EXPECT_EQ(regions, lines);
    ASSERT_EQ(w.memory.size(), lines.size());
    EXPECT_EQ(tickCount(w.memory), 0u);
    // The message numbers lines from 1. For the empty second line there is no text to look for,
    // only its number.
    for (const char* named : {"2: ", "3: x- 1- 2- BAD", "4: 300- 1- 2- SEL", "5: 1- 20- 10- BACK"})
        EXPECT_NE(message.find(named), std::string::npos) << named << " in " << message;
    for (const char* usable : {"1: 1- 10- 12- A", "6: 3- 0- 4- LAST"})
        EXPECT_EQ(message.find(usable), std::string::npos) << usable;
    ASSERT_TRUE(w.saveMemoryList(dir.file("again.mem"), error)) << error;
    std::string bytes;
    ASSERT_TRUE(platform::text::readFile(dir.file("again.mem"), bytes, error));
    // Unusable lines are written back unchanged, but each line, the last included, now ends in CR
    // LF.
    EXPECT_EQ(bytes, "1- 10- 12- A\r\n\r\nx- 1- 2- BAD\r\n300- 1- 2- SEL\r\n1- 20- 10- BACK\r\n3- 0- 4- LAST\r\n");

    // A file that cannot be read must leave the loaded list as it was, which the size check below
    // confirms.
    EXPECT_FALSE(w.loadMemoryList(dir.file("missing.mem"), message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(regions.size(), lines.size());
}

TEST(WatchList, RemoveDeletesOnlyTickedRegions) {
    std::vector<std::string> regions = {"1- 1- 2- A", "1- 3- 4- B", "1- 5- 6- C"};
    WatchList w(regions, smallProject());
    // With nothing ticked the call must keep all three regions.
    w.removeTicked();
    EXPECT_EQ(regions.size(), 3u);
    w.clickMemoryAll();
    EXPECT_EQ(tickCount(w.memory), 3u);
    // Unticking one item does not switch the "all" box off. It is removeTicked that resets it at
    // the end.
    w.memory[1].checked = false;
    w.removeTicked();
    EXPECT_EQ(regions, (std::vector<std::string>{"1- 3- 4- B"}));
    EXPECT_FALSE(w.memoryAll());
    EXPECT_EQ(tickCount(w.memory), 0u);

    std::vector<std::string> none;
    WatchList empty(none, smallProject());
    // The click turns the box on and its handler turns it off again at once, since there is
    // nothing to tick.
    empty.clickMemoryAll();
    EXPECT_FALSE(empty.memoryAll());
}

TEST(WatchList, FileDialogsStartBesideTheProjectOrTheCodeFile) {
    std::vector<std::string> regions;
    auto src = smallProject();
    src.currentFolder = "/work/plant";
    src.firstCodeFile = "/work/code/pump.qv";
    src.projectBaseName = "Mixer";
    WatchList code(regions, src);
    EXPECT_EQ(code.fileDialogFolder(), "/work/code");
    EXPECT_EQ(code.proposedFileName(), "pump");
    // From here on the ladder file wins over the code file. Its relative path with a backslash
    // must be joined to the project folder and converted, and the proposed name now comes from the
    // project.
    src.ladderFiles = {"lad\\main.qld"};
    WatchList ladder(regions, src);
    EXPECT_EQ(ladder.fileDialogFolder(), "/work/plant/lad");
    EXPECT_EQ(ladder.proposedFileName(), "Mixer");
}

TEST(MemoryRegion, ParsesItsLine) {
    qelmo::MemoryRegion r;
    std::string error;
    // The fourth dash belongs to the name, and only the single space after the third dash is
    // dropped.
    ASSERT_TRUE(qelmo::ParseMemoryRegion("2- 100- 102- TEMP - HIGH", r, error));
    EXPECT_EQ(r.xAddr, 2);
    EXPECT_EQ(r.first, 100);
    EXPECT_EQ(r.last, 102);
    EXPECT_EQ(r.name, "TEMP - HIGH");
    // One dash gives just two fields, too few for a region.
    EXPECT_FALSE(qelmo::ParseMemoryRegion("2- 100", r, error));
    EXPECT_FALSE(qelmo::ParseMemoryRegion("2- 65536- 65536- X", r, error));
    EXPECT_EQ(error, "The addresses can't be above 65535!");
    EXPECT_EQ(qelmo::MemoryRegionText(2, 100, 102, "TEMP"), "2- 100- 102- TEMP");
}

}  // namespace
