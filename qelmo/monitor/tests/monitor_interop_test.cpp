// The monitor's frames, reply lengths and decoding against an independent
// Modbus ASCII slave (pymodbus on a socat pseudo-terminal pair).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process.h"
#include "qelmo/monitor/frames.h"
#include "qelmo/monitor/monitor.h"
#include "qelmo/monitor/monitortexts.h"
#include "qelmo/monitor/serialevent.h"
#include "qelmo/monitor/tests/fakehost.h"

using qelmo::ReplyOutcome;

namespace {

const std::string kPeer = std::string(QELMO_SOURCE_DIR) + "/qelmo/monitor/tests/modbus_peer.py";

// The peer's program, with the port where the monitor connects.
class PeerProcess {
public:
    std::string port;
    // Returns once the peer has announced its port, so a caller can connect straight away. On
    // failure error holds either the reason the process didn't start or whatever it printed
    // instead of the READY line, which may be nothing; port is then left unchanged.
    bool Start(std::string& error) {
        platform::ProcessSetup setup;
        setup.argv = {"/usr/bin/python3", kPeer};
        if (!child_.start(setup, error)) return false;
        std::string out;
        bool eof = false;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (out.find('\n') == std::string::npos && !eof && std::chrono::steady_clock::now() < end)
            child_.readOutput(out, 100, eof);
        // With a start position of 0, rfind matches only at the very beginning, so this is a
        // prefix test.
        if (out.rfind("READY ", 0) != 0) {
            error = out;
            return false;
        }
        port = out.substr(6, out.find('\n') - 6);
        return true;
    }
    // The controller goes away, its line with it.
    void Stop() { child_.terminateGroup(); }

private:
    platform::ChildProcess child_;
};

// One peer runs for the whole test program.
class Peer : public testing::Environment {
public:
    // Static so that tests can read it without holding the environment object. It is empty until
    // SetUp has run, so it must not be read while tests are being registered.
    static std::string port;
    void SetUp() override {
        std::string error;
        // A fatal failure here keeps googletest from running the tests, none of which would find
        // the shared peer.
        ASSERT_TRUE(process_.Start(error)) << error;
        port = process_.port;
    }
    void TearDown() override { process_.Stop(); }

private:
    PeerProcess process_;
};
std::string Peer::port;

// One request on its own connection, as the monitor makes it.
struct Exchange {
    // Guards codes and reply, which the event handler writes while the test waits for them.
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> codes;
    std::string reply;
};
// The handler is a plain function that receives just the port and a code, so it finds the exchange
// through this pointer. That allows one exchange at a time, and the pointer is good only while
// transact runs.
Exchange* g_exchange = nullptr;

void onEvent(qelmo::Tserial_event* port, int code) {
    std::lock_guard<std::mutex> lock(g_exchange->m);
    g_exchange->codes.push_back(code);
    if (code == qelmo::kSerialDataReceived)
        g_exchange->reply.assign(port->ReceiveBuffer(), static_cast<size_t>(port->ReceivedCount()));
    g_exchange->cv.notify_all();
}

// The handler and the receive settings are in place before Open, so no event is missed. The waits
// don't report a timeout: after ten seconds without a reply the result is an empty string, which
// fails the callers' checks, as does the text returned when the port won't open.
std::string transact(const std::string& frame, int replyLength) {
    Exchange ex;
    g_exchange = &ex;
    qelmo::Tserial_event port;
    port.SetEventHandler(onEvent);
    port.SetReceiveFrame(':', '\n');
    port.SetReceiveSize(replyLength);
    if (port.Open(Peer::port, 9600, 0, 7, false) != 0) return "open failed";
    std::unique_lock<std::mutex> lock(ex.m);
    // Searches all codes so far instead of the latest, so an event that came before the wait began
    // still counts.
    auto has = [&](int code) { return std::find(ex.codes.begin(), ex.codes.end(), code) != ex.codes.end(); };
    ex.cv.wait_for(lock, std::chrono::seconds(10), [&] { return has(qelmo::kSerialConnected); });
    // Released for the send, and again before Close, because the handler takes the same mutex and
    // would be blocked by an event arriving meanwhile.
    lock.unlock();
    port.Send(frame.data(), static_cast<int>(frame.size()));
    lock.lock();
    ex.cv.wait_for(lock, std::chrono::seconds(10), [&] { return has(qelmo::kSerialDataReceived); });
    std::string reply = ex.reply;
    lock.unlock();
    port.Close();
    port.SetEventHandler(nullptr);
    return reply;
}

TEST(MonitorInterop, RequestsGetRepliesOfTheExpectedLengthThatDecode) {
    struct Case {
        const char* what;
        int kind, first, last;
        // The fixed 11 characters are the colon, two digits each for address, function, byte count
        // and LRC, and the two of the line end. A register adds four digits, so six make 11 + 24 =
        // 35. Bits are packed eight to a byte of two digits, so ten inputs need two bytes: 11 + 4
        // = 15.
        int replyLength;
        std::vector<int> values;  // words, or bits from the first address
    } cases[] = {
        {"holding registers", qelmo::kKindRegisters, 1, 6, 11 + 4 * 6, {4660, 1, 2, 65535, 0, 7}},
        {"input registers", qelmo::kKindTemperatures, 1, 4, 11 + 4 * 4, {250, 0, 4095, 4094}},
        {"discrete inputs", qelmo::kKindDigitalInputs, 1, 10, 11 + 2 * 2, {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
        {"coils", qelmo::kKindDigitalOutputs, 2, 12, 11 + 2 * 2, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        std::string frame = qelmo::BuildMonitorFrame(c.kind, 1, c.first, 0, c.last);
        std::string bytes = transact(frame, c.replyLength);
        EXPECT_EQ(static_cast<int>(bytes.size()), c.replyLength) << c.what << ": " << bytes;
        auto reply = qelmo::ParseMonitorReply(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_EQ(reply.outcome, ReplyOutcome::Decoded) << c.what << ": " << bytes;
        EXPECT_EQ(reply.kind, c.kind) << c.what;
        EXPECT_EQ(reply.status, " ");
        std::vector<int> values;
        if (c.kind == qelmo::kKindRegisters || c.kind == qelmo::kKindTemperatures) {
            values = qelmo::ReplyWords(reply.text);
        } else {
            auto data = qelmo::ReplyDataBytes(reply.text);
            // Bit 0 belongs to the first address asked for, not to address 1. Coils 2 to 12 are 11
            // bits in two bytes, and the five bits of padding are left unread.
            for (int k = 0; k <= c.last - c.first; ++k) values.push_back(qelmo::ReplyBit(data, k));
        }
        EXPECT_EQ(values, c.values) << c.what;
    }
}

TEST(MonitorInterop, MemoryReadIsAnUnknownFunctionToAStandardSlave) {
    std::string frame = qelmo::BuildMonitorFrame(qelmo::kKindMemory, 1, 1, 2, 16);
    // 43 is the length of a full answer, 11 + 2 * 16, but an exception has only 11 characters. The
    // line end set in transact has to finish the read, or it would run into the timeout.
    std::string bytes = transact(frame, 43);
    auto reply = qelmo::ParseMonitorReply(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(reply.outcome, ReplyOutcome::Exception) << bytes;
    EXPECT_EQ(reply.status, "Funcao invalida. Implementadas de 1 a 6");
}

TEST(MonitorInterop, PollingCycleFillsTheGrids) {
    qelmo::monitortest::FakeHost host;
    qelmo::Tserial_event port;
    qelmo::Monitor monitor(host, port);
    host.monitor = &monitor;
    host.opts.commPort = Peer::port;
    host.ctx.codeFiles = {"/plant/TEST.qv"};
    host.ctx.activeCodeCaption = "TEST.qv";
    monitor.startButtonClick();
    // A standard slave has no program name: take it as read.
    monitor.FillMonitorGrid(qelmo::kKindMemory, "014110544553542E515600000000000000000099");
    ASSERT_TRUE(monitor.programIdentified());
    monitor.setGridItems(qelmo::kGridSDI, {"1- A", "3- C", "10- J"});
    monitor.setGridItems(qelmo::kGridSDC, {"2- B", "12- L"});
    monitor.setGridItems(qelmo::kGridTP, {"1- T1", "3- T3", "4- T4"});
    monitor.setGridItems(qelmo::kGridPR, {"001- R1", "002- R2", "004- R4", "006- R6"});
    monitor.BuildMonitorQueue();
    // The twelve watched addresses come to six requests, since near ones share a read, and the
    // loop below therefore runs exactly one cycle.
    ASSERT_EQ(monitor.requests().size(), 6u);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(host.request()) << i;
    auto values = [&](int g) {
        std::vector<std::string> v;
        for (const auto& r : monitor.grid(g)) v.push_back(r.value);
        return v;
    };
    EXPECT_EQ(values(qelmo::kGridSDI), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(values(qelmo::kGridSDC), (std::vector<std::string>{"1", "1"}));
    // 4095 is shown as a sensor error, while 4094, one lower, is still an ordinary temperature.
    EXPECT_EQ(values(qelmo::kGridTP), (std::vector<std::string>{"250 \xBA" "C", "4095 (Error!Goto 4.6 at help)",
                                                                 "4094 \xBA" "C"}));
    EXPECT_EQ(values(qelmo::kGridPR), (std::vector<std::string>{"4660", "1", "65535", "7"}));
    EXPECT_EQ(host.status[1], " ");
    monitor.stopButtonClick();
}

// The controller vanishes while it is polled: the values it sent stay to
// be read, and the page says they are old.
TEST(MonitorInterop, ValuesGoOldWhenTheControllerVanishes) {
    // A peer of its own, because this test ends it while the shared one has to go on serving the
    // others.
    PeerProcess peer;
    std::string error;
    ASSERT_TRUE(peer.Start(error)) << error;
    qelmo::monitortest::FakeHost host;
    qelmo::Tserial_event port;
    qelmo::Monitor monitor(host, port);
    host.monitor = &monitor;
    host.opts.commPort = peer.port;
    host.ctx.codeFiles = {"/plant/TEST.qv"};
    host.ctx.activeCodeCaption = "TEST.qv";
    monitor.startButtonClick();
    monitor.FillMonitorGrid(qelmo::kKindMemory, "014110544553542E515600000000000000000099");
    monitor.setGridItems(qelmo::kGridSDI, {"1- A", "2- B"});
    monitor.BuildMonitorQueue();
    ASSERT_TRUE(host.request());
    EXPECT_TRUE(host.live);
    EXPECT_EQ(host.label, "Program Found: TEST");

    peer.Stop();
    // Tick by tick until the monitor notices: the reply does not come, or
    // the line cannot be opened any more.
    ASSERT_TRUE(host.pumpUntil([&] {
        // The tick is part of the condition, so each check of it also moves the monitor on towards
        // giving up the wait or finding that the port won't open.
        monitor.SerialTimerTimer();
        return !host.live;
    }));
    EXPECT_TRUE(host.label == qelmo::kTextNoReply || host.label == qelmo::kTextDisconnected) << host.label;
    // These are the values from the one reply before the peer ended: input 1 on and input 2 off.
    EXPECT_EQ(monitor.grid(qelmo::kGridSDI).at(0).value, "1");
    EXPECT_EQ(monitor.grid(qelmo::kGridSDI).at(1).value, "0");
    monitor.stopButtonClick();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The environment has to be registered before the tests run. Googletest takes ownership of the
    // object, so it must not be deleted here.
    testing::AddGlobalTestEnvironment(new Peer);
    return RUN_ALL_TESTS();
}
