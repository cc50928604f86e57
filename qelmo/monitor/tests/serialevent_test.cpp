/*
 * Exercises the serial port object over pseudo-terminal pairs, with the test playing the device at
 * the other end. The object reports from a thread of its own, so a handler stores each event in a
 * recorder and the test waits for a code before it checks the results. In the recorded sequences 0
 * is connected, 1 disconnected, 2 data sent and 3 data received. An event that must not happen
 * cannot be waited for, so those checks first let the thread become idle.
 */
#include "qelmo/monitor/serialevent.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/serial.h"
#include "platform/tests/ptypair.h"
#include "tests/support/testsupport.h"

using platform::testing::PtyPair;
using qelmo::Tserial_event;

namespace {

// Collects what a port reports; handlers are plain functions, so the recorder
// of each port object is found in a table.
struct Recorder {
    // Guards codes and received, which the port's thread writes while the test looks at them.
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> codes;
    std::vector<std::string> received;
    bool closeOnReceive = false;

    // Counts every event of this code since the recorder began, not just new ones, so a second
    // connection is awaited with occurrence 2. An event that came before the call is found at
    // once, and with ms 0 the call only looks at the present state.
    bool waitFor(int code, size_t occurrence = 1, int ms = 10000) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            size_t n = 0;
            for (int c : codes) n += c == code;
            return n >= occurrence;
        });
    }
    std::vector<int> snapshot() {
        std::lock_guard<std::mutex> lock(m);
        return codes;
    }
};

std::mutex g_tableMutex;
std::map<Tserial_event*, Recorder*> g_table;

// Runs on the port's thread. The table's lock is released before the recorder's is taken, so the
// two are never held together.
void recordEvent(Tserial_event* port, int code) {
    Recorder* r;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        // The lookup adds a null entry for a port that is not in the table; the check below then
        // drops the event.
        r = g_table[port];
    }
    if (!r) return;
    bool close = false;
    {
        std::lock_guard<std::mutex> lock(r->m);
        r->codes.push_back(code);
        if (code == qelmo::kSerialDataReceived) {
            // Copied with an explicit length, so zero bytes in a reply would be kept too.
            r->received.emplace_back(port->ReceiveBuffer(), static_cast<size_t>(port->ReceivedCount()));
            close = r->closeOnReceive;
        }
    }
    r->cv.notify_all();
    // Called only after the recorder's lock is released: if Close reported the disconnection from
    // inside, this handler would need the same mutex again and deadlock.
    if (close) port->Close();
}

// A port object with its recorder.
struct Watched {
    // Members are destroyed in reverse order, so the port goes before the recorder its handler
    // writes to.
    Recorder rec;
    Tserial_event port;
    Watched() {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        g_table[&port] = &rec;
        port.SetEventHandler(recordEvent);
    }
    ~Watched() {
        // The handler goes first, so that a port closing during destruction no longer looks itself
        // up in the table.
        port.SetEventHandler(nullptr);
        std::lock_guard<std::mutex> lock(g_tableMutex);
        g_table.erase(&port);
    }
    int open(const std::string& name, bool modem = false) { return port.Open(name, 9600, 0, 7, modem); }
};

// Before a check that nothing was reported: waits until the port's thread has
// read `taken` bytes in all and has handled everything since.
void settle(const Tserial_event& port, long taken = 0) {
    // Both conditions are needed, because a thread that has not yet seen the bytes may be idle
    // too. On a timeout the ASSERT leaves only this helper; the calling test goes on, marked as
    // failed.
    ASSERT_TRUE(testsupport::wait_until([&] { return port.BytesTaken() >= taken && port.Idle(); }))
        << port.BytesTaken() << " bytes taken";
}

TEST(SerialEvent, OpenFailuresReturnTheirCodeAndStartNoThread) {
    char name[] = "/tmp/qelmo-serialevent-XXXXXX";
    // A regular file can be opened but has no line settings, so it fails at a later step than the
    // missing device.
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    PtyPair pty;
    struct Case {
        const char* what;
        std::string port;
        int byteSize;
        int expected;
    } cases[] = {
        {"no port name", "", 7, qelmo::kOpenNoPortName},
        {"missing device", "/dev/ttyQELMO-none", 7, qelmo::kOpenCannotOpen},
        {"not a serial device", name, 7, qelmo::kOpenLineState},
        {"data bits out of range", pty.slave, 9, qelmo::kOpenLineState},
    };
    for (const auto& c : cases) {
        Watched w;
        EXPECT_EQ(w.port.Open(c.port, 9600, 0, c.byteSize, false), c.expected) << c.what;
        EXPECT_FALSE(w.port.HasThread()) << c.what;  // so nothing can report later
        EXPECT_TRUE(w.rec.snapshot().empty()) << c.what;
    }
    ::unlink(name);
}

TEST(SerialEvent, ConnectionSendsWaitsForTheWholeReplyAndDisconnects) {
    PtyPair pty;
    Watched w;
    // No frame is set, so this is a plain byte count: 5 bytes come first and 8 more complete it,
    // and the line end among them does not stop the read.
    w.port.SetReceiveSize(13);
    ASSERT_EQ(w.open(pty.slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));
    EXPECT_TRUE(w.port.IsRunning());

    w.port.Send(":010200000008F5\r\n", 17);
    EXPECT_EQ(pty.receive(17), ":010200000008F5\r\n");
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataSent));

    // Part of the reply completes nothing; the rest completes the read.
    ASSERT_TRUE(pty.send(":0102"));
    settle(w.port, 5);
    EXPECT_FALSE(w.rec.waitFor(qelmo::kSerialDataReceived, 1, 0));
    ASSERT_TRUE(pty.send("01A5\r\n!!"));
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataReceived));
    EXPECT_EQ(w.rec.received.at(0), ":010201A5\r\n!!");
    EXPECT_EQ(w.port.ReceivedCount(), 13);

    w.port.Close();
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDisconnected));
    EXPECT_EQ(w.rec.snapshot(), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_FALSE(w.port.IsRunning());
}

TEST(SerialEvent, ReceiveSizeIsCutToTheLongestReplyAndReadsRearmOnlyOnRelease) {
    PtyPair pty;
    Watched w;
    w.port.SetReceiveSize(300);  // cut to the 256-byte buffer
    ASSERT_EQ(w.open(pty.slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));
    ASSERT_TRUE(pty.send(std::string(265, 'A')));
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataReceived));
    EXPECT_EQ(w.rec.received.at(0).size(), 256u);

    // The remaining nine bytes wait until the next read is released.
    w.port.SetReceiveSize(9);
    settle(w.port, 256);
    // Setting a new size must not start a read by itself.
    EXPECT_FALSE(w.rec.waitFor(qelmo::kSerialDataReceived, 2, 0));
    w.port.ReleaseReceive();
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataReceived, 2));
    EXPECT_EQ(w.rec.received.at(1), std::string(9, 'A'));
}

TEST(SerialEvent, ReadOfNothingCompletesWithoutReport) {
    PtyPair pty;
    Watched w;
    w.port.SetReceiveSize(0);
    ASSERT_EQ(w.open(pty.slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));
    settle(w.port);
    EXPECT_EQ(w.port.ReceivedCount(), 0);
    EXPECT_EQ(w.rec.snapshot(), std::vector<int>{0});
    // The size is set before the release, because the release lets the next read begin.
    w.port.SetReceiveSize(3);
    w.port.ReleaseReceive();
    ASSERT_TRUE(pty.send("abc"));
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataReceived));
    EXPECT_EQ(w.rec.received.at(0), "abc");
}

TEST(SerialEvent, FrameModeCompletesAShortReplyAndDropsWhatCameBefore) {
    PtyPair pty;
    Watched w;
    w.port.SetReceiveSize(43);
    w.port.SetReceiveFrame(':', '\n');
    ASSERT_EQ(w.open(pty.slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));
    // Noise with a line end, then the rest of a stale reply, then the reply.
    const std::string stale = "x\n:01020101FB:0183027A\r\n";
    ASSERT_TRUE(pty.send(stale));
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataReceived));
    // The line end after x completes nothing, since no frame has begun. The second colon starts
    // the frame over, and its own line end completes it at 11 bytes where 43 were allowed.
    EXPECT_EQ(w.rec.received.at(0), ":0183027A\r\n");

    // The receive size counts from the frame's start.
    w.port.SetReceiveSize(4);
    w.port.ReleaseReceive();
    ASSERT_TRUE(pty.send("ab"));
    settle(w.port, static_cast<long>(stale.size()) + 2);
    EXPECT_FALSE(w.rec.waitFor(qelmo::kSerialDataReceived, 2, 0));
    ASSERT_TRUE(pty.send(":0123456\r\n"));
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataReceived, 2));
    // The dropped "ab" does not count towards the four bytes; otherwise the read would have ended
    // as "ab:0".
    EXPECT_EQ(w.rec.received.at(1), ":012");
}

TEST(SerialEvent, SendTakesAtMost255BytesAndOneWriteAtATime) {
    PtyPair pty;
    Watched w;
    ASSERT_EQ(w.open(pty.slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));

    std::string big(256, 'B');
    // One byte over the limit, then a null pointer: both are ignored without an event. The last
    // check would also show any B that had been written.
    w.port.Send(big.data(), 256);
    w.port.Send(nullptr, 4);
    settle(w.port);
    EXPECT_EQ(w.rec.snapshot(), std::vector<int>{0});

    // The device stops our output (its XOFF is 0x19): the write stays pending
    // and a second one is dropped; XON (0x13) lets the first one through. The
    // byte after the XOFF, read by the port, shows that the XOFF has been
    // taken by then.
    ASSERT_TRUE(pty.send("\x19Z"));
    // No receive size was set, and the single Z already completes a read.
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataReceived));
    std::string first(255, '1');
    w.port.Send(first.data(), 255);
    w.port.Send("second", 6);
    // The held-back write reports nothing yet, so the test waits for idleness instead of an event.
    ASSERT_TRUE(testsupport::wait_until([&] { return w.port.Idle(); }));
    EXPECT_EQ(w.rec.snapshot(), (std::vector<int>{0, 3}));
    ASSERT_TRUE(pty.send("\x13"));
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataSent));
    // Nothing follows the first write: the next one is the first after it.
    w.port.Send("end", 3);
    // 255 bytes plus 3; had "second" been queued, it would stand between them.
    EXPECT_EQ(pty.receive(258, 60000), first + "end");
}

TEST(SerialEvent, CloseFromTheHandlerEndsTheConnection) {
    PtyPair pty;
    Watched w;
    // Set before Open, so no thread of the port can be reading it yet.
    w.rec.closeOnReceive = true;
    w.port.SetReceiveSize(2);
    ASSERT_EQ(w.open(pty.slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));
    ASSERT_TRUE(pty.send("ok"));
    // The handler closes the port on the port's own thread. If Close waited there for that thread
    // to end, it would never return and this wait would time out.
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDisconnected));
    EXPECT_EQ(w.rec.snapshot(), (std::vector<int>{0, 3, 1}));
    EXPECT_FALSE(w.port.IsRunning());
    // The port is free again.
    platform::serial::Port again;
    std::string error;
    EXPECT_TRUE(again.open(pty.slave, error)) << error;
}

TEST(SerialEvent, OpenWhileOpenClosesThePreviousPortFirst) {
    PtyPair a, b;
    Watched w;
    ASSERT_EQ(w.open(a.slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));
    ASSERT_EQ(w.open(b.slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected, 2));
    // The first port's disconnection is reported before the second connection.
    EXPECT_EQ(w.rec.snapshot(), (std::vector<int>{0, 1, 0}));
    platform::serial::Port again;
    std::string error;
    EXPECT_TRUE(again.open(a.slave, error)) << error;
    // An open port is held exclusively: a is free again, while b is refused as long as w has it.
    EXPECT_FALSE(again.open(b.slave, error));
}

TEST(SerialEvent, DeviceThatGoesAwayEndsTheConnection) {
    // Held by pointer so that the device can be taken away in the middle of a connection.
    auto pty = std::make_unique<PtyPair>();
    Watched w;
    // These ten bytes never come, so a read is still waiting when the device goes.
    w.port.SetReceiveSize(10);
    ASSERT_EQ(w.open(pty->slave), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));
    pty.reset();
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDisconnected));
    EXPECT_FALSE(w.port.IsRunning());
}

TEST(SerialEvent, ModemEventsOnADeviceWithoutModemLinesReportNothing) {
    PtyPair pty;
    Watched w;
    w.port.SetReceiveSize(2);
    ASSERT_EQ(w.open(pty.slave, true), 0);
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialConnected));
    ASSERT_TRUE(pty.send("hi"));
    // The read must still work although modem events were asked for.
    ASSERT_TRUE(w.rec.waitFor(qelmo::kSerialDataReceived));
    settle(w.port, 2);
    EXPECT_EQ(w.rec.snapshot(), (std::vector<int>{0, 3}));
}

TEST(SerialEvent, DestroyingAnOpenPortStopsItsThread) {
    PtyPair pty;
    // Watched is not used here, because its destructor removes the handler before the port goes,
    // and the disconnection would not be recorded.
    Recorder rec;
    auto port = std::make_unique<Tserial_event>();
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        g_table[port.get()] = &rec;
    }
    port->SetEventHandler(recordEvent);
    ASSERT_EQ(port->Open(pty.slave, 9600, 0, 7, false), 0);
    ASSERT_TRUE(rec.waitFor(qelmo::kSerialConnected));
    // Kept only as the key for the table; it is not dereferenced once the port is gone.
    Tserial_event* gone = port.get();
    port.reset();
    // The thread has ended and said so before the object went away.
    EXPECT_EQ(rec.snapshot(), (std::vector<int>{0, 1}));
    std::lock_guard<std::mutex> lock(g_tableMutex);
    g_table.erase(gone);
}

}  // namespace
