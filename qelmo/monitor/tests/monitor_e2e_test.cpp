// The monitor against the simulated controller on a pseudo-terminal: the
// program-name check, whole polling cycles, bad or missing replies, and the
// qelmo-simcontroller program on a socat pair.
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/process.h"
#include "qelmo/monitor/monitor.h"
#include "qelmo/monitor/monitortexts.h"
#include "qelmo/monitor/tests/fakehost.h"
#include "tests/support/simcontroller.h"
#include "tests/support/testsupport.h"

using qelmo::Monitor;
using qelmo::monitortest::FakeHost;
using qelmo::monitortest::Fault;
using qelmo::monitortest::SimController;

namespace {

// Function 41 from address 0, count 16, value 2. Tests compare it with the controller's record of
// received frames to see when the monitor asks for the program's name.
const std::string kNameRequest = ":0141000000100002AC\r\n";

// A monitor wired to its own simulated controller. The monitor holds references to host and port,
// so it is declared after them and destroyed before them; the controller, declared first, goes
// last.
struct Line {
    SimController sim;
    FakeHost host;
    qelmo::Tserial_event port;
    Monitor monitor{host, port};

    // The host gets a pointer to the monitor inside this same object, so a Line must stay where it
    // was built. The controller's name is in capitals and the open file's is not, yet the two are
    // expected to match.
    Line() {
        host.monitor = &monitor;
        host.opts.commPort = sim.portName();
        host.ctx.codeFiles = {"/plant/TEST.qv"};
        host.ctx.activeCodeCaption = "TEST.qv";
        sim.setProgramNames({"TEST.QV"});
    }
    ~Line() { monitor.stopButtonClick(); }

    bool request() { return host.request(); }
    bool send() { return host.send(); }
    bool follows(size_t from, int first, int then) const { return host.follows(from, first, then); }
    // Uses up the first frame, the name request, so faults queued afterwards hit a polling reply.
    // A failed ASSERT here leaves this helper but not the test that called it.
    void identify() {
        monitor.startButtonClick();
        ASSERT_TRUE(request());
        ASSERT_TRUE(monitor.programIdentified()) << host.label;
    }
    std::string value(int grid, size_t row) const { return monitor.grid(grid).at(row).value; }
};

TEST(MonitorLine, NameCheckThenAFullCycleFillsEveryGrid) {
    Line l;
    ASSERT_TRUE(l.sim.ok());
    // The controller gives these names on successive requests, so the first check fails and the
    // second one succeeds.
    l.sim.setProgramNames({"OTHER.QV", "TEST.QV"});
    l.sim.setDiscreteInput(0, true);
    l.sim.setDiscreteInput(2, true);
    l.sim.setCoil(1, true);
    l.sim.setInputRegister(2, 250);
    // Gives 10, 20 and 50 at addresses 0, 1 and 4. Addresses 2 and 3 match the two empty names in
    // the register list below, which leaves a gap in what is polled.
    for (int a : {0, 1, 4}) l.sim.setHoldingRegister(a, (a + 1) * 10);
    l.sim.setMemory(3, 100, "\x34\x12");

    l.host.defines[0] = {"IN1", "IN2", "IN3"};
    l.host.defines[1] = {"OUT1", "OUT2"};
    l.host.defines[2] = {"T1", "T2", "T3"};
    l.host.defines[4] = {"R1", "R2", "", "", "R5"};
    l.monitor.memoryRegions() = {"3- 100- 102- LEVEL"};
    l.host.watchList = [](qelmo::WatchList& w) {
        w.tp[2].checked = true;
        w.clickShowAllPr();
        w.clickPrAll();
        w.clickMemoryAll();
        return true;
    };
    // The grids are made from the names, memory regions and watch list answer set above, so those
    // have to be in place before this call.
    l.monitor.PrepareMonitor();

    l.monitor.startButtonClick();
    EXPECT_EQ(l.host.label, "Trying to connect...");
    ASSERT_TRUE(l.request());
    EXPECT_EQ(l.host.label, "Program NOT found!");
    EXPECT_FALSE(l.monitor.programIdentified());
    ASSERT_TRUE(l.request());
    EXPECT_EQ(l.host.label, "Program Found: TEST");
    EXPECT_TRUE(l.monitor.programIdentified());

    // One full cycle: inputs, coils, the one checked temperature, two register reads and the
    // memory region. The registers take two requests because of the gap: R1 and R2 go out as
    // address 0, count 2, and R5 as address 4, count 1.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(l.request()) << i;
    EXPECT_EQ(l.sim.frames(), (std::vector<std::string>{
                                  kNameRequest, kNameRequest, ":010200000003FA\r\n", ":010100000002FC\r\n",
                                  ":010400020001F8\r\n", ":010300000002FA\r\n", ":010300040001F7\r\n",
                                  ":014100640002000355\r\n"}));
    EXPECT_EQ(l.value(qelmo::kGridSDI, 0), "1");
    EXPECT_EQ(l.value(qelmo::kGridSDI, 1), "0");
    EXPECT_EQ(l.value(qelmo::kGridSDI, 2), "1");
    EXPECT_EQ(l.value(qelmo::kGridSDC, 0), "0");
    EXPECT_EQ(l.value(qelmo::kGridSDC, 1), "1");
    // The literal is in two pieces because C is a hex digit: written together, the escape would
    // run on and take it in.
    EXPECT_EQ(l.value(qelmo::kGridTP, 0), "250 \xBA" "C");
    EXPECT_EQ(l.value(qelmo::kGridPR, 0), "10");
    EXPECT_EQ(l.value(qelmo::kGridPR, 1), "20");
    EXPECT_EQ(l.value(qelmo::kGridPR, 2), "50");
    // The memory bytes 34 12 are read low byte first, 0x1234 = 4660, the opposite of the order in
    // a register reply.
    EXPECT_EQ(l.value(qelmo::kGridMemory, 0), "4660");
    EXPECT_EQ(l.host.status[1], " ");
    EXPECT_EQ(l.host.status[6], "Serial Disconnected!");
    EXPECT_FALSE(l.host.led);
    EXPECT_TRUE(l.host.timer);

    // The next cycle starts over from the rebuilt queue.
    ASSERT_TRUE(l.request());
    EXPECT_EQ(l.sim.frames().back(), ":010200000003FA\r\n");
}

TEST(MonitorLine, ConnectionShowsItsStatesInOrder) {
    Line l;
    l.monitor.startButtonClick();
    ASSERT_TRUE(l.request());
    // One request takes a whole connection, opened and closed again. The codes and the panel texts
    // run in the same order: 0 is connected, 2 sending, 3 received and 1 disconnected.
    EXPECT_EQ(l.host.codes, (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(l.host.panel6, (std::vector<std::string>{l.sim.portName() + " Connected", "Sending data!",
                                                        "Data Received!", "Serial Disconnected!"}));
    EXPECT_FALSE(l.host.led);
}

TEST(MonitorLine, MissingOrUnfinishedReplyRestartsTheQueueAtTheSeventhTick) {
    for (Fault fault : {Fault::NoReply, Fault::NoLineEnd, Fault::Noise}) {
        Line l;
        // Set before the name check, so the queue that follows it already holds this input. Items
        // set after the check need an explicit call to BuildMonitorQueue.
        l.monitor.setGridItems(qelmo::kGridSDI, {"1- IN1"});
        l.sim.setDiscreteInput(0, true);
        l.identify();
        l.sim.queueFaults({fault});
        ASSERT_TRUE(l.send());
        // Six ticks only count while the port stays open and nothing is sent again; the frame
        // count further down would show a repeat.
        for (int tick = 1; tick < 7; ++tick) {
            l.monitor.SerialTimerTimer();
            EXPECT_EQ(l.monitor.waitTicks(), tick);
        }
        EXPECT_TRUE(l.monitor.portConnected());
        l.monitor.SerialTimerTimer();  // the seventh
        EXPECT_EQ(l.monitor.waitTicks(), 0);
        EXPECT_EQ(l.monitor.monitorIndex(), 0u);
        EXPECT_TRUE(l.host.timer);
        // The close waits only briefly for the port's thread, which says it
        // has closed the port when it gets there (later on a busy machine).
        size_t before = l.host.codes.size();
        ASSERT_TRUE(l.host.pumpUntil([&] { return l.follows(before, qelmo::kSerialDisconnected, qelmo::kSerialDisconnected); }));
        EXPECT_FALSE(l.monitor.portConnected());
        // The values are old until the controller answers again; the next
        // tick opens the port again and sends the first request of the
        // rebuilt queue, which asks the controller for its program first.
        EXPECT_FALSE(l.host.live);
        EXPECT_EQ(l.host.label, qelmo::kTextNoReply);
        ASSERT_TRUE(l.request());
        EXPECT_EQ(l.host.label, "Program Found: TEST");
        ASSERT_TRUE(l.request());
        auto frames = l.sim.frames();
        // The four frames are the name request, the input request that met the fault, the name
        // request again and the same input request again. The value 1 can come only from the last
        // of them, since the faulty reply never completed.
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_EQ(frames[2], kNameRequest);
        EXPECT_EQ(frames[1], frames[3]);
        EXPECT_EQ(l.value(qelmo::kGridSDI, 0), "1") << static_cast<int>(fault);
        EXPECT_TRUE(l.host.live);
        EXPECT_EQ(l.host.status[1], " ");
    }
}

TEST(MonitorLine, BadRepliesShowTheirStatusAndPollingGoesOn) {
    Line l;
    l.monitor.setGridItems(qelmo::kGridSDI, {"1- IN1"});
    l.sim.setDiscreteInput(0, true);
    l.identify();
    struct Case {
        Fault fault;
        const char* status;
        const char* value;
    } cases[] = {
        {Fault::BadLrc, "CRC failed!", ""},
        {Fault::Exception, "Sensor ou registrador invalido ou n\xE3o declarado", ""},
        {Fault::LowerCase, " ", "1"},
        {Fault::Split, " ", "1"},
        {Fault::Garbage, " ", "1"},
    };
    for (const auto& c : cases) {
        // Emptying the grid and putting a marker in the status makes sure that what is checked
        // below was written by this case's reply and not left by the one before. One Line serves
        // all five cases, which also shows that a bad reply doesn't stop the polling.
        l.monitor.clearButtonClick();
        l.host.status[1] = "?";
        l.sim.queueFaults({c.fault});
        if (c.fault == Fault::Split) {
            // The port takes the first half and goes on waiting for the
            // rest, a read that ends mid-frame, before the second is written.
            size_t before = l.host.codes.size();
            // The port's byte count runs on over earlier replies, so the progress of this one is
            // measured from here.
            long taken = l.port.BytesTaken();
            ASSERT_TRUE(l.send());
            ASSERT_TRUE(l.host.pumpUntil([&] {
                // Zero means the controller has not written the first half yet. Without that test
                // the wait would be over at once, before anything had arrived.
                size_t half = l.sim.splitHalfWritten();
                return half > 0 && l.port.BytesTaken() >= taken + static_cast<long>(half);
            }));
            // Delivers whatever is already posted, so that a premature report of the half reply
            // would show up in the count below.
            l.host.pumpOnce(0);
            EXPECT_EQ(std::count(l.host.codes.begin() + before, l.host.codes.end(), qelmo::kSerialDataReceived), 0);
            l.sim.releaseSplit();
            ASSERT_TRUE(l.host.pumpUntil([&] {
                return l.follows(before, qelmo::kSerialDataReceived, qelmo::kSerialDisconnected);
            }));
        } else {
            ASSERT_TRUE(l.request()) << c.status;
        }
        EXPECT_EQ(l.host.status[1], c.status);
        EXPECT_EQ(l.value(qelmo::kGridSDI, 0), c.value) << c.status;
        EXPECT_TRUE(l.host.timer);
    }
}

TEST(MonitorLine, LateReplyAfterTheRestartIsNotTakenForTheNextOne) {
    Line l;
    l.monitor.setGridItems(qelmo::kGridSDI, {"1- IN1"});
    l.identify();
    l.sim.setDiscreteInput(0, true);
    l.sim.queueFaults({Fault::Late});
    ASSERT_TRUE(l.send());
    for (int tick = 1; tick <= 7; ++tick) l.monitor.SerialTimerTimer();
    ASSERT_TRUE(l.host.pumpUntil([&] { return !l.monitor.portConnected(); }));
    // The stale reply (input on) arrives while the port is closed.
    l.sim.setDiscreteInput(0, false);
    l.sim.releaseLate();
    // The name reply is the first and the late one the second. Waiting for it puts the stale reply
    // on the line before the port is opened again; if it were taken for the new answer, the grid
    // would show 1 instead of 0.
    ASSERT_TRUE(l.sim.waitForReplies(2));
    l.host.pumpOnce(0);
    ASSERT_TRUE(l.request());  // the program's name
    ASSERT_TRUE(l.request());
    EXPECT_EQ(l.value(qelmo::kGridSDI, 0), "0");
    EXPECT_EQ(l.host.status[1], " ");
}

TEST(MonitorLine, PortThatGoesAwayEndsWithTheCommPortMessage) {
    Line l;
    l.monitor.setGridItems(qelmo::kGridSDI, {"1- IN1"});
    l.identify();
    // With no reply coming, the request is still open when the port disappears.
    l.sim.queueFaults({Fault::NoReply});
    ASSERT_TRUE(l.send());
    l.sim.vanish();
    ASSERT_TRUE(l.host.pumpUntil(
        [&] { return !l.monitor.portConnected() && l.host.status[6] == "Serial Disconnected!"; }));
    // The loss of the port closes the connection without a message. It is this next tick, which
    // tries to open the port again, that brings up the box and stops the timer.
    l.monitor.SerialTimerTimer();
    ASSERT_EQ(l.host.boxes.shown.size(), 1u);
    const std::string& port = l.sim.portName();
    EXPECT_EQ(l.host.boxes.shown[0].text, "*** Error Connect serial port " + port + " ***\n\n" + port +
                                            " may be being used by another application or does not exist!");
    EXPECT_EQ(l.host.boxes.shown[0].caption, "Comm Port");
    EXPECT_FALSE(l.host.timer);
}

// The port goes away in the middle of a reply: the monitor says so and
// stops; started again on a controller that is there, it connects, finds the
// program and polls as before.
TEST(MonitorLine, APortGoneInTheMiddleOfAReplyConnectsAgainWhenAsked) {
    Line l;
    l.monitor.setGridItems(qelmo::kGridSDI, {"1- IN1"});
    l.identify();
    l.sim.queueFaults({Fault::NoLineEnd});
    ASSERT_TRUE(l.send());
    ASSERT_TRUE(l.sim.waitForReplies(2));  // the half reply is on the line
    l.sim.vanish();
    ASSERT_TRUE(l.host.pumpUntil(
        [&] { return !l.monitor.portConnected() && l.host.status[6] == "Serial Disconnected!"; }));
    l.monitor.SerialTimerTimer();
    EXPECT_FALSE(l.host.timer);
    l.monitor.stopButtonClick();

    SimController again;
    again.setProgramNames({"TEST.QV"});
    again.setDiscreteInput(0, true);
    // The new path is taken up when the port is next opened. The grid items are not set again:
    // they outlast both the lost port and the stop.
    l.host.opts.commPort = again.portName();
    l.monitor.startButtonClick();
    ASSERT_TRUE(l.request());
    ASSERT_TRUE(l.monitor.programIdentified()) << l.host.label;
    ASSERT_TRUE(l.request());
    EXPECT_EQ(l.value(qelmo::kGridSDI, 0), "1");
    EXPECT_EQ(l.host.status[1], " ");
}

// The caption tells which step stopped the polling. Text that is no number, or empty, is refused
// as a baud rate; 12345 is a number, so it gets past that and fails when the port is opened, as a
// missing or empty path does.
TEST(MonitorLine, SettingsThatCannotWorkStopThePolling) {
    struct Case {
        const char* baud;
        const char* port;  // nullptr: the simulated controller
        const char* caption;
    } cases[] = {
        {"fast", nullptr, "Configure Baud Rate"},
        {"", nullptr, "Configure Baud Rate"},
        {"12345", nullptr, "Comm Port"},
        {"9600", "/dev/ttyQELMO-none", "Comm Port"},
        {"9600", "", "Comm Port"},
    };
    for (const auto& c : cases) {
        Line l;
        l.host.opts.commBaud = c.baud;
        if (c.port) l.host.opts.commPort = c.port;
        l.monitor.startButtonClick();
        l.monitor.SerialTimerTimer();
        ASSERT_EQ(l.host.boxes.shown.size(), 1u) << c.baud;
        EXPECT_EQ(l.host.boxes.shown[0].caption, c.caption) << c.baud;
        EXPECT_FALSE(l.host.timer);
        EXPECT_TRUE(l.sim.frames().empty());
    }
    Line l;
    l.host.opts.commBaud = "fast";
    l.monitor.startButtonClick();
    l.monitor.SerialTimerTimer();
    EXPECT_EQ(l.host.boxes.shown.at(0).text, "Baud Rate Not Configured Yet!\n\n Go to Tools->Options->Monitor");
}

TEST(MonitorLine, TickDuringTheConnectionWaitLeavesThePortAlone) {
    Line l;
    l.monitor.startButtonClick();
    // Runs a second tick inside the first one, while that is still waiting for the connection. If
    // the inner tick acted on the port, the controller could see more than the single name request
    // expected below.
    l.host.duringWait = [&] { l.monitor.SerialTimerTimer(); };
    ASSERT_TRUE(l.request());
    EXPECT_EQ(l.sim.frames(), std::vector<std::string>{kNameRequest});
    EXPECT_TRUE(l.monitor.programIdentified());
}

TEST(MonitorLine, StopDuringTheConnectionWaitSendsNothing) {
    Line l;
    l.monitor.startButtonClick();
    l.host.duringWait = [&] { l.monitor.stopButtonClick(); };
    // Ticks directly instead of calling request(), because no frame goes out and so no reply can
    // come.
    l.monitor.SerialTimerTimer();
    EXPECT_FALSE(l.host.timer);
    EXPECT_EQ(l.host.label, "Disconnected!");
    ASSERT_TRUE(l.host.pumpUntil([&] { return !l.monitor.portConnected(); }));
    // Started again, the first frame the controller gets is the new name
    // request: the stopped connection sent nothing before it.
    l.monitor.startButtonClick();
    ASSERT_TRUE(l.request());
    EXPECT_EQ(l.sim.frames(), std::vector<std::string>{kNameRequest});
}

TEST(MonitorLine, ReplyAfterStopDoesNotStartTheTimerAgain) {
    Line l;
    // Queued before the start, so it is the answer to the name request that is held back.
    l.sim.queueFaults({Fault::Late});
    l.monitor.startButtonClick();
    ASSERT_TRUE(l.send());
    // The reply has arrived and waits for the interface thread; Stop comes first.
    ASSERT_TRUE(l.sim.waitForFrames(1));
    l.sim.releaseLate();
    ASSERT_TRUE(l.host.waitForPosted(qelmo::kSerialDataReceived));
    // The received event is posted but not yet handled at this point, so its code lands at or
    // after this index when the host is pumped. Handling a reply normally leaves the timer
    // running, which must not happen once Stop has been clicked.
    const size_t before = l.host.codes.size();
    l.monitor.stopButtonClick();
    ASSERT_TRUE(l.host.pumpUntil(
        [&] { return l.follows(before, qelmo::kSerialDataReceived, qelmo::kSerialDataReceived); }));
    EXPECT_FALSE(l.host.timer);
}

TEST(MonitorLine, ConnectionThatNeverReportsCountsAsAnOpenFailure) {
    Line l;
    // Without a handler the connected event reaches nobody, although the port itself can be
    // opened. The wait then ends without a report and is treated like a failed open: one box, the
    // timer off and nothing sent.
    l.port.SetEventHandler(nullptr);
    l.monitor.startButtonClick();
    l.monitor.SerialTimerTimer();
    ASSERT_EQ(l.host.boxes.shown.size(), 1u);
    EXPECT_EQ(l.host.boxes.shown[0].caption, "Comm Port");
    EXPECT_FALSE(l.host.timer);
    EXPECT_TRUE(l.sim.frames().empty());
}

}  // namespace

// The qelmo-simcontroller program, on the pair of pseudo-terminals socat
// links: the monitor finds its program and sees its values move.
TEST(MonitorLine, TheSimulatedControllerProgramAnswersWithValuesThatMove) {
    platform::ChildProcess program;
    platform::ProcessSetup setup;
    // The command line counts registers from 1, so 2=77 is the second row of the register grid,
    // LEVEL. The first, TICKS, is the one that moves.
    setup.argv = {std::string(QELMO_BIN_DIR) + "/../tests/qelmo-simcontroller", "--name", "TEST.QV", "--period", "50",
                  "--register", "2=77"};
    std::string error, out;
    ASSERT_TRUE(program.start(setup, error)) << error;
    bool eof = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Output comes in pieces and is collected until a whole line is there, the program ends or 20
    // seconds pass.
    while (out.find('\n') == std::string::npos && !eof && std::chrono::steady_clock::now() < end)
        program.readOutput(out, 100, eof);
    ASSERT_EQ(out.rfind("READY ", 0), 0u) << out;

    FakeHost host;
    qelmo::Tserial_event port;
    Monitor monitor{host, port};
    host.monitor = &monitor;
    // The path lies between the six characters of the READY prefix and the line end. For "READY
    // /dev/pts/5" the line end is at 16, so 16 - 6 = 10 characters are taken.
    host.opts.commPort = out.substr(6, out.find('\n') - 6);
    host.ctx.codeFiles = {"/plant/TEST.qv"};
    host.ctx.activeCodeCaption = "TEST.qv";
    host.defines[0] = {"IN1"};
    host.defines[4] = {"TICKS", "LEVEL"};
    host.watchList = [](qelmo::WatchList& w) {
        w.clickShowAllPr();
        w.clickPrAll();
        w.sdi[0].checked = true;
        return true;
    };
    monitor.PrepareMonitor();
    monitor.startButtonClick();
    ASSERT_TRUE(host.request());
    EXPECT_EQ(host.label, "Program Found: TEST");

    // Cycles until the tick count has moved on; the register set on the
    // command line stays.
    std::vector<long> ticks;
    ASSERT_TRUE(testsupport::wait_until([&] {
        // Two requests make one cycle here, one for the input and one for the two adjoining
        // registers, so the tick count is fresh on each pass.
        for (int i = 0; i < 2; ++i)
            if (!host.request()) return true;  // fails below
        ticks.push_back(std::stol(monitor.grid(qelmo::kGridPR).at(0).value));
        EXPECT_EQ(monitor.grid(qelmo::kGridPR).at(1).value, "77");
        return ticks.size() > 1 && ticks.back() > ticks.front();
    }));
    // A failed request ends the wait early, and then either too few counts were taken or the last
    // is no higher than the first. The size is asserted before front() and back(), which need a
    // filled vector.
    ASSERT_GT(ticks.size(), 1u);
    EXPECT_GT(ticks.back(), ticks.front());
    monitor.stopButtonClick();
    program.terminateGroup();
}
