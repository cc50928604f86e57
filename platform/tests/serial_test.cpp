/*
 * Drives a serial port against a pseudo-terminal: the test holds the master and plays the far
 * device, while the port opens the slave by its path. Bytes sent from the master come back through
 * the port's wait and read, and bytes written to the port are collected at the master. Failures
 * come back as return values, statuses and error texts, so the tests check the wording that names
 * a cause as well as the result. Closing the master stands for unplugging the device, so the pair
 * has to stay open while the port is in use.
 */
#include "platform/serial.h"
#include "platform/tests/ptypair.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <string>
#include <thread>
#include <unistd.h>

using platform::serial::IoResult;
using platform::serial::LineSettings;
using platform::serial::Port;
using platform::serial::Waker;

namespace {

using platform::testing::PtyPair;

// None of the bytes the tests send is 0x13 or 0x19, so flow control takes nothing out of the data
// they compare.
LineSettings monitorLine() {
    LineSettings s;
    s.baudRate = 9600;
    s.dataBits = 7;
    s.xonXoffOutput = s.xonXoffInput = true;
    s.xonChar = 0x13;
    s.xoffChar = 0x19;
    return s;
}

// Gathers input until at least n bytes are in. It returns what it has when the device fails or 30
// seconds pass, so a lost byte shows as a failed comparison and not as a hang.
std::string readSome(Port& port, Waker& waker, size_t n) {
    std::string out;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (out.size() < n && std::chrono::steady_clock::now() < end) {
        // The short wait lets the loop look at its deadline again even when nothing arrives.
        auto w = port.wait(waker, true, false, 50);
        if (!w.readable) continue;
        char buf[64];
        IoResult r = port.read(buf, sizeof buf);
        if (r.status == IoResult::Done) out.append(buf, r.count);
        if (r.status == IoResult::Failed) break;
    }
    return out;
}

TEST(SerialPort, OpenFailsForMissingDeviceAndNamesIt) {
    Port port;
    std::string error;
    EXPECT_FALSE(port.open("/dev/does-not-exist-qelmo", error));
    EXPECT_NE(error.find("/dev/does-not-exist-qelmo"), std::string::npos) << error;
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPort, PlainFileTakesNoLineSettings) {
    // A writable array, because mkstemp puts the real name over the X's.
    char name[] = "/tmp/qelmo-serial-XXXXXX";
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    Port port;
    std::string error;
    // Opening an ordinary file succeeds; it is the line settings that show it is no serial device.
    ASSERT_TRUE(port.open(name, error)) << error;
    unsigned notApplied = 0;
    EXPECT_FALSE(port.applySettings(monitorLine(), notApplied, error));
    EXPECT_NE(error.find("not a serial device"), std::string::npos) << error;
    port.close();
    ::unlink(name);
}

TEST(SerialPort, PseudoTerminalTakesTheLineItCanAndCarriesBytesBothWays) {
    PtyPair pty;
    ASSERT_FALSE(pty.slave.empty());
    Port port;
    std::string error;
    ASSERT_TRUE(port.open(pty.slave, error)) << error;
    unsigned notApplied = 0;
    // Success here may still leave bits in notApplied, which tell what the device could not take.
    ASSERT_TRUE(port.applySettings(monitorLine(), notApplied, error)) << error;
    // A pseudo-terminal has no modem lines; the port is usable all the same.
    EXPECT_TRUE(notApplied & platform::serial::kModemLines);
    EXPECT_FALSE(port.modemStatus().has_value());

    IoResult w = port.write(":010200000008F5\r\n", 17);
    ASSERT_EQ(w.status, IoResult::Done);
    EXPECT_EQ(w.count, 17u);
    EXPECT_EQ(pty.receive(17), ":010200000008F5\r\n");

    char buf[8];
    // Nothing has been sent to the port yet, so a read returns at once with WouldBlock instead of
    // waiting.
    EXPECT_EQ(port.read(buf, sizeof buf).status, IoResult::WouldBlock);
    // Raw mode: CR, LF and 8-bit bytes arrive as sent.
    ASSERT_TRUE(pty.send(":01\r\n\xB0"));
    Waker waker;
    // 0xB0 has its top bit set and arrives whole although monitorLine asks for 7 data bits.
    EXPECT_EQ(readSome(port, waker, 6), ":01\r\n\xB0");
}

TEST(SerialPort, UnknownBaudRateIsRefused) {
    PtyPair pty;
    Port port;
    std::string error;
    ASSERT_TRUE(port.open(pty.slave, error)) << error;
    LineSettings s = monitorLine();
    s.baudRate = 12345;
    unsigned notApplied = 0;
    EXPECT_FALSE(port.applySettings(s, notApplied, error));
    EXPECT_NE(error.find("12345"), std::string::npos);
    EXPECT_TRUE(platform::serial::baudRateKnown(115200));
    // Zero is refused too; in termios B0 means hang up, not a speed.
    EXPECT_FALSE(platform::serial::baudRateKnown(0));
}

TEST(SerialPort, IsNotSharedAndCanBeOpenedAgainAfterClose) {
    PtyPair pty;
    Port first, second;
    std::string error;
    ASSERT_TRUE(first.open(pty.slave, error)) << error;
    // The refusal holds even between two ports of one process.
    EXPECT_FALSE(second.open(pty.slave, error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    first.close();
    EXPECT_TRUE(second.open(pty.slave, error)) << error;
}

TEST(SerialPort, OpeningDiscardsInputLeftFromAnEarlierUse) {
    PtyPair pty;
    // Someone else keeps the device open, so input survives our close.
    int holder = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    Port port;
    std::string error;
    ASSERT_TRUE(port.open(pty.slave, error)) << error;
    unsigned notApplied = 0;
    ASSERT_TRUE(port.applySettings(monitorLine(), notApplied, error));
    port.close();
    const std::string late = "late reply\r\n";
    ASSERT_TRUE(pty.send(late));
    // The stale reply stands in the device's input before the port opens.
    int queued = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Bytes written to the master may take a moment to reach the slave's input, so the test polls
    // until all 12 are queued.
    while (::ioctl(holder, FIONREAD, &queued) == 0 && queued < int(late.size()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(queued, int(late.size()));
    ASSERT_TRUE(port.open(pty.slave, error)) << error;
    // Sent only after the open, so the discard cannot take it. Had the old input stayed, the text
    // read would begin with "late rep".
    ASSERT_TRUE(pty.send(":fresh\r\n"));
    Waker waker;
    EXPECT_EQ(readSome(port, waker, 8), ":fresh\r\n");
    ::close(holder);
}

TEST(SerialPort, WaitEndsWhenWokenOrWhenTheDeviceGoesAway) {
    PtyPair pty;
    Port port;
    std::string error;
    ASSERT_TRUE(port.open(pty.slave, error)) << error;
    Waker waker;
    ASSERT_TRUE(waker.valid());
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        waker.wake();
    });
    // The 5 seconds are only an upper limit; the wake after about 20 ms should end the wait.
    auto r = port.wait(waker, true, false, 5000);
    other.join();
    EXPECT_TRUE(r.woken);
    EXPECT_FALSE(r.readable);
    // A wake stays pending until it is drained. With a timeout of 0 the next wait only looks, and
    // must find nothing.
    waker.drain();
    EXPECT_FALSE(port.wait(waker, true, false, 0).woken);

    pty.closeMaster();
    r = port.wait(waker, true, false, 5000);
    EXPECT_TRUE(r.hangup);
    char buf[4];
    // After a hangup a read gives Failed, not WouldBlock, which is what lets a loop like readSome
    // stop.
    EXPECT_EQ(port.read(buf, sizeof buf).status, IoResult::Failed);
}

}  // namespace
