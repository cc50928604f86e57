// Serial ports: one open device with its line settings, non-blocking reads and
// writes, the modem lines, and a wait that another thread can end. The POSIX
// version sits on termios; ports are device paths (/dev/ttyS0, /dev/ttyUSB0,
// a pseudo-terminal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::serial {

enum class Parity { None, Odd, Even };

struct LineSettings {
    uint32_t baudRate = 9600;
    int dataBits = 8;  // 5 to 8
    Parity parity = Parity::None;
    int stopBits = 1;  // 1 or 2
    // Software flow control: stop our output on xoff, ask the peer to stop
    // with xoff when our input fills.
    bool xonXoffOutput = false;
    bool xonXoffInput = false;
    unsigned char xonChar = 0x11;
    unsigned char xoffChar = 0x13;
    // DTR and RTS held on while the port is open.
    bool dtr = true;
    bool rts = true;
};

// Parts of the settings that the device did not take (a pseudo-terminal has no
// modem lines, some adapters lack 5 to 7 data bits). The port works without them.
enum NotApplied : unsigned {
    kDataBits = 1,
    kParity = 2,
    kModemLines = 4,
};

struct ModemStatus {
    bool ring = false;
    bool carrier = false;  // receive line signal detect
};

// Wakes a thread that waits on a port (Port::wait) from any thread.
class Waker {
public:
    Waker();
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    bool valid() const { return fd_ >= 0; }
    void wake();
    // Forgets the wake-ups that have arrived.
    void drain();
    int handle() const { return fd_; }

private:
    int fd_ = -1;
};

struct WaitResult {
    bool readable = false;
    bool writable = false;
    bool hangup = false;  // the device went away or reports an error
    bool woken = false;
    bool failed = false;  // the wait itself failed
};

// Outcome of a non-blocking read or write.
struct IoResult {
    enum Status { Done, WouldBlock, Failed } status = Done;
    size_t count = 0;
    int error = 0;  // errno when Failed
};

class Port {
public:
    Port() = default;
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Opens an existing device for reading and writing, not shared: fails when
    // another program holds it locked, and keeps others out while it is open.
    // Input still waiting from an earlier use is discarded. False with `error`
    // when the device cannot be opened.
    bool open(const std::string& name, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

    // Applies the settings: raw bytes, no time-outs (reads and writes never
    // block). What the device refuses of the data bits, parity and modem lines
    // is left out and named in `notApplied`; false with `error` when the device
    // takes no line settings at all (not a terminal) or the baud rate is not one
    // it knows.
    bool applySettings(const LineSettings& settings, unsigned& notApplied, std::string& error);

    IoResult read(void* data, size_t size);
    IoResult write(const void* data, size_t size);

    // The ring and carrier lines; nullopt when the device has none.
    std::optional<ModemStatus> modemStatus() const;

    // Waits until the port can be read (forRead) or written (forWrite), the
    // device goes away, the waker is woken, or timeoutMs passes (-1: no limit).
    WaitResult wait(Waker& waker, bool forRead, bool forWrite, int timeoutMs);

    void close();

private:
    int fd_ = -1;
    std::string name_;
};

// The termios speed for a baud rate; false when there is none.
bool baudRateKnown(uint32_t baudRate);

}  // namespace platform::serial
