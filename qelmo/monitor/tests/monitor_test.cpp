// The polling logic without a line: queue building, reply decoding into the
// grids, the program-name check and the watch-list command.
#include "qelmo/monitor/monitor.h"
#include "qelmo/monitor/frames.h"
#include "qelmo/monitor/monitortexts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qelmo/monitor/tests/fakehost.h"

using qelmo::Monitor;
using qelmo::MonitorRequest;
using qelmo::monitortest::FakeHost;

namespace qelmo {
bool operator==(const MonitorRequest& a, const MonitorRequest& b) {
    return a.frame == b.frame && a.replyLength == b.replyLength && a.firstRow == b.firstRow &&
           a.memoryRow == b.memoryRow;
}
void PrintTo(const MonitorRequest& r, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(r.frame) << ", " << r.replyLength << ", " << r.firstRow << ", "
        << r.memoryRow << "}";
}

}  // namespace qelmo

namespace {

// The checked text of a program-name reply holding "TEST.QV".
const char* kTestNameReply = "014110544553542E515600000000000000000099";

struct Fixture {
    FakeHost host;
    qelmo::Tserial_event port;
    Monitor monitor{host, port};
    Fixture() {
        host.monitor = &monitor;
        host.ctx.codeFiles = {"/plant/TEST.qv"};
        host.ctx.activeCodeCaption = "TEST.qv";
    }
    void identify() {
        monitor.startButtonClick();
        monitor.FillMonitorGrid(qelmo::kKindMemory, kTestNameReply);
        ASSERT_TRUE(monitor.programIdentified());
    }
    std::vector<std::string> values(int grid) const {
        std::vector<std::string> v;
        for (const auto& r : monitor.grid(grid)) v.push_back(r.value);
        return v;
    }
};

std::vector<std::string> items(const std::string& prefix, std::initializer_list<int> numbers, bool three = false) {
    std::vector<std::string> v;
    for (int n : numbers) {
        std::string s = std::to_string(n);
        if (three) s.insert(0, 3 - s.size(), '0');
        v.push_back(s + "- " + prefix + std::to_string(n));
    }
    return v;
}

struct QueueCase {
    const char* name;
    int grid;
    std::vector<std::string> rows;
    std::vector<MonitorRequest> requests;
};

class Queue : public testing::TestWithParam<QueueCase> {};

TEST_P(Queue, IsBuiltFromTheGridRows) {
    Fixture f;
    f.identify();
    f.monitor.setGridItems(GetParam().grid, GetParam().rows);
    f.monitor.BuildMonitorQueue();
    EXPECT_EQ(f.monitor.requests(), GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(
    Polling, Queue,
    testing::Values(
        QueueCase{"inputs_1_to_8", qelmo::kGridSDI, items("IN", {1, 2, 3, 4, 5, 6, 7, 8}),
                  {{":010200000008F5\r\n", 13, -1, -1}}},
        QueueCase{"inputs_1_and_20", qelmo::kGridSDI, items("IN", {1, 20}), {{":010200000014E9\r\n", 17, -1, -1}}},
        QueueCase{"outputs_3_and_5", qelmo::kGridSDC, items("OUT", {3, 5}), {{":010100020003F9\r\n", 13, -1, -1}}},
        QueueCase{"temperatures_3_and_5", qelmo::kGridTP, items("T", {3, 5}),
                  {{":010400020003F6\r\n", 23, -1, -1}}},
        QueueCase{"registers_1_to_20", qelmo::kGridPR,
                  items("R", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, true),
                  {{":010300000010EC\r\n", 75, 0, -1}, {":010300100004E8\r\n", 27, 16, -1}}},
        QueueCase{"registers_1_2_5", qelmo::kGridPR, items("R", {1, 2, 5}, true),
                  {{":010300000002FA\r\n", 19, 0, -1}, {":010300040001F7\r\n", 15, 2, -1}}},
        QueueCase{"equal_memory_rows_once", qelmo::kGridMemory, {"2- 100- 102- A", "2- 100- 102- B"},
                  {{":014100640002000256\r\n", 15, -1, 0}}},
        QueueCase{"memory_rows_of_two_selectors", qelmo::kGridMemory, {"2- 100- 102- A", "3- 100- 102- B"},
                  {{":014100640002000256\r\n", 15, -1, 0}, {":014100640002000355\r\n", 15, -1, 1}}},
        // Rows a loaded memory list kept though they name no region: passed over.
        QueueCase{"unusable_memory_rows_passed_over", qelmo::kGridMemory,
                  {"", "x- 1- 2- BAD", "2- 100- 102- A", "1- 20- 10- BACK"},
                  {{":014100640002000256\r\n", 15, -1, 2}}},
        // The reply must fit the 256-byte receive buffer: 61 words at most.
        QueueCase{"temperatures_1_and_61", qelmo::kGridTP, items("T", {1, 61}),
                  {{":01040000003DBE\r\n", 11 + 4 * 61, -1, -1}}},
        // Nothing to poll: the program's name goes on being checked.
        QueueCase{"temperatures_1_and_62_too_far_apart", qelmo::kGridTP, items("T", {1, 62}),
                  {{":0141000000100002AC\r\n", 43, -1, -1}}},
        QueueCase{"empty_grid", qelmo::kGridSDI, {}, {{":0141000000100002AC\r\n", 43, -1, -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Temperature inputs too far apart for one reply are not polled, and the
// status bar says why.
TEST(Polling, TemperaturesTooFarApartAreNamedInTheStatusBar) {
    Fixture f;
    f.identify();
    f.monitor.setGridItems(qelmo::kGridTP, items("T", {1, 64}));
    f.monitor.BuildMonitorQueue();
    ASSERT_EQ(f.monitor.requests().size(), 1u);
    EXPECT_EQ(f.monitor.requests()[0].frame, ":0141000000100002AC\r\n") << "only the name check";
    EXPECT_EQ(f.host.status[1], qelmo::kTextTooFarApart);
}

TEST(Polling, UnidentifiedProgramQueuesOnlyTheNameRequest) {
    Fixture f;
    f.monitor.setGridItems(qelmo::kGridSDI, items("IN", {1, 2}));
    f.monitor.startButtonClick();
    EXPECT_EQ(f.host.label, "Trying to connect...");
    EXPECT_EQ(f.monitor.expectedProgramName(), "TEST");
    EXPECT_EQ(f.monitor.requests(), (std::vector<MonitorRequest>{{":0141000000100002AC\r\n", 43, -1, -1}}));
    EXPECT_TRUE(f.host.timer);

    // Start again while polling keeps the identification and restarts the queue.
    f.monitor.FillMonitorGrid(qelmo::kKindMemory, kTestNameReply);
    f.monitor.startButtonClick();
    EXPECT_TRUE(f.monitor.programIdentified());
    EXPECT_EQ(f.monitor.monitorIndex(), 0u);
    EXPECT_EQ(f.monitor.requests().at(0).frame, ":010200000002FB\r\n");
}

// Whether the values on the page are live shows at a glance: a grid reply
// makes them live and names the program; a controller that stops answering,
// a port that fails and Stop make them old, and say so; a controller that
// answers again is asked for its program's name before its values count.
TEST(Polling, TheValuesSayWhetherTheyAreLive) {
    Fixture f;
    f.host.opts.commPort = "/nonexistent/qelmo-port";
    f.monitor.setGridItems(qelmo::kGridSDI, items("IN", {1, 2}));
    f.identify();
    EXPECT_FALSE(f.host.live) << "identified, no values yet";
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalInputs, "01020125D7");
    EXPECT_TRUE(f.host.live);
    EXPECT_EQ(f.host.label, "Program Found: TEST");

    // Start again while polling: the label comes back with the next reply.
    f.monitor.startButtonClick();
    EXPECT_EQ(f.host.label, "Trying to connect...");
    EXPECT_TRUE(f.monitor.programIdentified());
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalInputs, "01020125D7");
    EXPECT_EQ(f.host.label, "Program Found: TEST");

    // A request sent on a connected port, and no reply for seven ticks.
    Monitor::OnSerialEvent(&f.port, qelmo::kSerialConnected);
    Monitor::OnSerialEvent(&f.port, qelmo::kSerialDataSent);
    for (int tick = 0; tick < Monitor::kReplyTicks; ++tick) f.monitor.SerialTimerTimer();
    EXPECT_FALSE(f.host.live);
    EXPECT_EQ(f.host.label, qelmo::kTextNoReply);
    EXPECT_EQ(f.values(qelmo::kGridSDI), (std::vector<std::string>{"1", "0"})) << "old values stay to be read";
    EXPECT_EQ(f.monitor.LiveValue("IN1"), std::nullopt);
    EXPECT_FALSE(f.monitor.programIdentified());
    EXPECT_EQ(f.monitor.requests().at(0).frame, ":0141000000100002AC\r\n") << "the name is asked first";
    EXPECT_TRUE(f.host.timer);
    f.monitor.FillMonitorGrid(qelmo::kKindMemory, kTestNameReply);
    EXPECT_EQ(f.host.label, "Program Found: TEST");
    EXPECT_FALSE(f.host.live);
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalInputs, "01020125D7");
    EXPECT_TRUE(f.host.live);

    // A port that cannot be opened ends the polling: old values.
    Monitor::OnSerialEvent(&f.port, qelmo::kSerialDisconnected);
    f.monitor.BuildMonitorQueue();
    f.monitor.SerialTimerTimer();
    EXPECT_EQ(f.host.boxes.shown.size(), 1u);
    EXPECT_FALSE(f.host.timer);
    EXPECT_FALSE(f.host.live);
    EXPECT_EQ(f.host.label, "Disconnected!");

    // Stop says so too.
    f.identify();
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalInputs, "01020125D7");
    EXPECT_TRUE(f.host.live);
    f.monitor.stopButtonClick();
    EXPECT_FALSE(f.host.live);
    EXPECT_EQ(f.host.label, "Disconnected!");
}

// Start with another program in front than the one found asks the
// controller for its name again.
TEST(Polling, StartForAnotherProgramIdentifiesAgain) {
    Fixture f;
    f.monitor.setGridItems(qelmo::kGridSDI, items("IN", {1, 2}));
    f.identify();
    f.host.ctx.codeFiles = {"/plant/TEST.qv", "/plant/OTHER.qv"};
    f.host.ctx.activeCodeCaption = "OTHER.qv";
    f.monitor.startButtonClick();
    EXPECT_FALSE(f.monitor.programIdentified());
    EXPECT_EQ(f.monitor.requests().at(0).frame, ":0141000000100002AC\r\n");
    f.monitor.FillMonitorGrid(qelmo::kKindMemory, kTestNameReply);
    EXPECT_EQ(f.host.label, "Program NOT found!");
}

TEST(Polling, ExpectedNameComesFromTheProjectOrTheActiveCodeTab) {
    struct Case {
        std::vector<std::string> ladders;
        std::string caption, project, expected;
    } cases[] = {
        {{"main.qld"}, "pump.qv", "Mixer", "MIXER"},
        {{}, "pump.qv", "Mixer", "PUMP"},
        {{}, "Pump.QV.bak", "", "PUMP"},
        {{}, "notes.txt", "", "NOTES.TXT"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.host.ctx.ladderFiles = c.ladders;
        f.host.ctx.activeCodeCaption = c.caption;
        f.host.ctx.projectBaseName = c.project;
        f.monitor.startButtonClick();
        EXPECT_EQ(f.monitor.expectedProgramName(), c.expected) << c.caption;
    }
}

TEST(Polling, ProgramNameCheck) {
    struct Case {
        const char* text;  // reply text after ":"
        bool found;
        const char* label;
    } cases[] = {
        {kTestNameReply, true, "Program Found: TEST"},
        {"014110746573742E515600000000000000000019", false, "Program NOT found!"},  // test.QV
        {"014104544553547A", false, "Program NOT found!"},                          // TEST, no ".QV"
    };
    for (const auto& c : cases) {
        Fixture f;
        f.monitor.startButtonClick();
        f.monitor.FillMonitorGrid(qelmo::kKindMemory, c.text);
        EXPECT_EQ(f.monitor.programIdentified(), c.found) << c.text;
        EXPECT_EQ(f.host.label, c.label) << c.text;
    }
    // Nothing expected: an empty name before ".QV" is no match.
    Fixture empty;
    empty.host.ctx.codeFiles.clear();
    empty.monitor.startButtonClick();
    empty.monitor.FillMonitorGrid(qelmo::kKindMemory, "0141032E5156E6");
    EXPECT_FALSE(empty.monitor.programIdentified());
}

// The ladder diagram's live states: the first row of that name in the
// input, output and register grids, only while polling.
TEST(Polling, LiveValuesOfTheLadderOperands) {
    Fixture f;
    f.monitor.setGridItems(qelmo::kGridSDI, items("IN", {1, 2}));
    f.monitor.setGridItems(qelmo::kGridSDC, items("IN", {1}));
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalInputs, "01020125D7");
    EXPECT_EQ(f.monitor.LiveValue("IN1"), std::nullopt) << "not polling";
    f.identify();
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalInputs, "01020125D7");
    EXPECT_EQ(f.monitor.LiveValue("IN1"), std::optional<std::string>("1")) << "the inputs' row comes first";
    EXPECT_EQ(f.monitor.LiveValue("IN2"), std::optional<std::string>("0"));
    EXPECT_EQ(f.monitor.LiveValue("IN"), std::nullopt) << "the whole name";
    EXPECT_EQ(f.monitor.LiveValue("OUT1"), std::nullopt);
    f.host.ctx.ladderFiles = {"main.qld"};
    f.host.calls.clear();
    f.monitor.stopButtonClick();
    EXPECT_EQ(f.monitor.LiveValue("IN1"), std::nullopt);
    EXPECT_NE(std::find(f.host.calls.begin(), f.host.calls.end(), "refresh"), f.host.calls.end())
        << ::testing::PrintToString(f.host.calls);
}

TEST(Polling, BitRepliesFillTheRowsByAddress) {
    Fixture f;
    f.identify();
    // Contiguous rows take bit r; others the bit of their address.
    f.monitor.setGridItems(qelmo::kGridSDI, items("IN", {1, 2, 3, 4, 5, 6, 7, 8}));
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalInputs, "01020125D7");
    EXPECT_EQ(f.values(qelmo::kGridSDI), (std::vector<std::string>{"1", "0", "1", "0", "0", "1", "0", "0"}));

    f.monitor.setGridItems(qelmo::kGridSDC, items("OUT", {1, 3, 10}));
    f.host.ctx.ladderFiles = {"main.qld"};
    f.host.calls.clear();
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalOutputs, "0101020402F6");
    EXPECT_EQ(f.values(qelmo::kGridSDC), (std::vector<std::string>{"0", "1", "1"}));
    // Only the same values again: nothing is written or repainted.
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalOutputs, "0101020402F6");
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"repaint 1 OUT1", "repaint 1 OUT3", "repaint 1 OUT10"}));

    // A reply shorter than the rows leaves the rest alone.
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalOutputs, "01010101FC");
    EXPECT_EQ(f.values(qelmo::kGridSDC), (std::vector<std::string>{"1", "0", "1"}));
}

TEST(Polling, TemperaturesShowDegreesOrTheErrorText) {
    Fixture f;
    f.identify();
    f.monitor.setGridItems(qelmo::kGridTP, items("T", {1, 2, 3}));
    f.monitor.FillMonitorGrid(qelmo::kKindTemperatures, "01040600000FFE0FFFDA");
    EXPECT_EQ(f.values(qelmo::kGridTP), (std::vector<std::string>{"0 (Error!Goto 4.6 at help)", "4094 \xBA" "C",
                                                                   "4095 (Error!Goto 4.6 at help)"}));
}

TEST(Polling, RegisterRunsFillFromTheirFirstRow) {
    Fixture f;
    f.identify();
    f.monitor.setGridItems(qelmo::kGridPR,
                           items("R", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, true));
    f.monitor.BuildMonitorQueue();
    ASSERT_EQ(f.monitor.requests().size(), 2u);
    f.monitor.SendNextMonitorRequest(f.monitor.requests()[1]);
    f.monitor.FillMonitorGrid(qelmo::kKindRegisters, "010308000100020003FFFFF0");
    auto v = f.values(qelmo::kGridPR);
    EXPECT_EQ(std::vector<std::string>(v.begin() + 15, v.end()),
              (std::vector<std::string>{"", "1", "2", "3", "65535"}));
    // Words beyond the grid are dropped.
    f.monitor.FillMonitorGrid(qelmo::kKindRegisters, "01030A000700080009000A000BC5");
    EXPECT_EQ(f.values(qelmo::kGridPR).back(), "10");
}

TEST(Polling, MemoryRegionShowsItsValueInTheRowOfItsRequest) {
    Fixture f;
    f.identify();
    f.monitor.setGridItems(qelmo::kGridMemory, {"2- 100- 102- A", "2- 100- 102- B", "3- 7- 8- ONE", "3- 0- 3- RAW"});
    f.monitor.BuildMonitorQueue();
    ASSERT_EQ(f.monitor.requests().size(), 3u);
    struct Case {
        size_t request;
        const char* reply;
        int row;
        const char* value;
    } cases[] = {
        {0, "014102341276", 0, "4660"},  // two bytes, low byte first
        {1, "01410105B8", 2, "5"},
        {2, "0141030102FFB9", 3, "01 02 FF"},
    };
    for (auto c : cases) {
        std::string reply = c.reply;
        f.monitor.SendNextMonitorRequest(f.monitor.requests()[c.request]);
        f.monitor.FillMonitorGrid(qelmo::kKindMemory, reply);
        EXPECT_EQ(f.monitor.grid(qelmo::kGridMemory)[static_cast<size_t>(c.row)].value, c.value) << c.reply;
    }
    // The second row with the same region keeps its cell.
    EXPECT_EQ(f.monitor.grid(qelmo::kGridMemory)[1].value, "");
}

TEST(Polling, ClearBlanksTheValuesAndRepaintsAnOpenDiagram) {
    Fixture f;
    f.identify();
    f.monitor.setGridItems(qelmo::kGridSDI, items("IN", {1}));
    f.monitor.FillMonitorGrid(qelmo::kKindDigitalInputs, "01020101FB");
    ASSERT_EQ(f.values(qelmo::kGridSDI), std::vector<std::string>{"1"});
    f.host.calls.clear();
    f.monitor.clearButtonClick();
    EXPECT_EQ(f.values(qelmo::kGridSDI), std::vector<std::string>{""});
    EXPECT_TRUE(f.host.calls.empty());
    f.host.ctx.ladderFiles = {"main.qld"};
    f.monitor.clearButtonClick();
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"refresh"});
}

TEST(WatchListCommand, NeedsAnOpenFile) {
    Fixture f;
    f.host.ctx.codeFiles.clear();
    bool shown = false;
    f.host.watchList = [&](qelmo::WatchList&) { return shown = true; };
    f.monitor.PrepareMonitor();
    EXPECT_FALSE(shown);
    ASSERT_EQ(f.host.boxes.shown.size(), 1u);
    EXPECT_EQ(f.host.boxes.Lines(),
              std::vector<std::string>{"Error|There MUST be a file or a project open to use the monitor!"});
}

TEST(WatchListCommand, OkFillsTheGridsFromTheTickedItems) {
    Fixture f;
    f.host.ctx.ladderFiles = {"main.qld"};
    f.host.defines[0] = {"START", "STOP"};
    f.host.defines[1] = {"MOTOR"};
    f.host.defines[2] = {"T1", "T2"};
    f.host.defines[4] = {"", "SPEED"};
    f.monitor.memoryRegions() = {"2- 100- 102- LEVEL"};
    f.host.watchList = [](qelmo::WatchList& w) {
        w.tp[1].checked = true;
        w.clickShowAllPr();
        w.clickPrAll();
        w.memory[0].checked = true;
        return true;
    };
    f.monitor.PrepareMonitor();
    auto rows = [&](int g) {
        std::vector<std::string> v;
        for (const auto& r : f.monitor.grid(g)) v.push_back(r.item);
        return v;
    };
    EXPECT_EQ(rows(qelmo::kGridSDI), (std::vector<std::string>{"1- START", "2- STOP"}));
    EXPECT_EQ(rows(qelmo::kGridSDC), (std::vector<std::string>{"1- MOTOR"}));
    EXPECT_EQ(rows(qelmo::kGridTP), (std::vector<std::string>{"2- T2"}));
    EXPECT_EQ(rows(qelmo::kGridPR), (std::vector<std::string>{"002- SPEED"}));
    EXPECT_EQ(rows(qelmo::kGridMemory), (std::vector<std::string>{"2- 100- 102- LEVEL"}));
    // The diagram's cells of every watched input, output and register.
    for (const char* call : {"clear cells", "collect 0 START", "collect 0 STOP", "collect 1 MOTOR", "collect 3 SPEED"})
        EXPECT_NE(std::find(f.host.calls.begin(), f.host.calls.end(), call), f.host.calls.end()) << call;

    // The next watch list starts with the watched temperatures and regions ticked.
    f.host.watchList = [](qelmo::WatchList& w) {
        EXPECT_FALSE(w.tp[0].checked);
        EXPECT_TRUE(w.tp[1].checked);
        EXPECT_TRUE(w.memory[0].checked);
        return false;
    };
    f.host.calls.clear();
    f.monitor.PrepareMonitor();
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"clear cells", "page shown", "page hidden"}));
    EXPECT_EQ(rows(qelmo::kGridTP), (std::vector<std::string>{"2- T2"}));
}

// A file without a ladder diagram: the Monitor page alone. Whatever is
// ticked, nothing is hidden after OK: the page keeps its Start button (with
// nothing ticked, Start still checks the program name) and the panel stays.
TEST(WatchListCommand, FileWithoutProjectShowsOnlyTheMonitorPage) {
    for (bool tick : {false, true}) {
        Fixture f;
        f.host.defines[0] = {"START"};
        f.host.watchList = [tick](qelmo::WatchList& w) {
            w.sdi[0].checked = tick;
            return true;
        };
        f.monitor.PrepareMonitor();
        EXPECT_EQ(f.host.calls.front(), "page only");
        EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "page hidden"), 0) << tick;
        EXPECT_EQ(std::count(f.host.calls.begin(), f.host.calls.end(), "grid 0 shown"), tick ? 1 : 0);
    }
}

TEST(Polling, ControllerNumberMustBeAByte) {
    for (const char* id : {"", "x", "256"}) {
        Fixture f;
        f.host.opts.plcId = id;
        f.monitor.startButtonClick();
        EXPECT_TRUE(f.monitor.requests().empty()) << id;
        EXPECT_FALSE(f.host.timer) << id;
        ASSERT_EQ(f.host.boxes.shown.size(), 1u) << id;
        EXPECT_EQ(f.host.boxes.shown[0].caption, "Configure Controller Number");
    }
}

}  // namespace
