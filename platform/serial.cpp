/*
 * Opens a terminal device through termios and moves raw bytes over it without blocking. Port owns
 * one descriptor: open locks and flushes the device, applySettings sets the line and reads back
 * what was taken, and read and write turn errno into an IoResult. After WouldBlock a caller can
 * use wait, which polls the port together with a Waker's eventfd, so that another thread can end
 * the wait. A closed port is fd_ == -1, and the calls that use the device check for it first.
 */
#include "platform/serial.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform::serial {

namespace {

struct SpeedEntry {
    uint32_t baud;
    speed_t speed;
};

// termios takes its speeds as constants whose values need not be the baud number, so a rate is
// looked up: 9600 gives B9600. A rate without a row, such as 12345, makes speedFor return false.
constexpr SpeedEntry kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool speedFor(uint32_t baud, speed_t& speed) {
    for (const auto& e : kSpeeds) {
        if (e.baud == baud) {
            speed = e.speed;
            return true;
        }
    }
    return false;
}

// Any count other than 5, 6 or 7 means eight bits. applySettings uses this both to set the size
// and to check it afterwards.
tcflag_t sizeFlag(int dataBits) {
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

std::string errnoText(int err) { return std::strerror(err); }

}  // namespace

// Searches the same table as applySettings, so a rate accepted here passes the lookup there.
bool baudRateKnown(uint32_t baudRate) {
    speed_t s;
    return speedFor(baudRate, s);
}

// ---- Waker ----

Waker::Waker() { fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

Waker::~Waker() {
    if (fd_ >= 0) ::close(fd_);
}

// Adds one to the eventfd counter, which makes the descriptor readable. The counter holds until
// drain, so a wake that comes before the other thread reaches poll still ends that wait.
void Waker::wake() {
    if (fd_ < 0) return;
    uint64_t one = 1;
    // A full counter already means "woken"; nothing to do on EAGAIN.
    [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
}

// One read takes the whole counter and sets it to zero: after three wakes a single drain is
// enough. With no wake pending it returns at once, since the descriptor is non-blocking.
void Waker::drain() {
    if (fd_ < 0) return;
    uint64_t value;
    [[maybe_unused]] ssize_t n = ::read(fd_, &value, sizeof value);
}

// ---- Port ----

Port::~Port() { close(); }

bool Port::open(const std::string& name, std::string& error) {
    close();
    // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps the open
    // itself from waiting for a carrier, and O_CLOEXEC keeps the descriptor out of programs
    // started by exec.
    int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open '" + name + "': " + errnoText(errno);
        return false;
    }
    // Not shared: a lock that cooperating programs respect, and the terminal's
    // exclusive mode, which refuses further opens while we hold it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        int err = errno;
        ::close(fd);
        error = "cannot open '" + name + "': " +
                (err == EWOULDBLOCK ? std::string("in use by another program") : errnoText(err));
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    // Bytes that arrived after an earlier user closed the device (a late reply)
    // must not be taken for the start of the next one.
    ::tcflush(fd, TCIFLUSH);
    // Set only once the lock is held, so a failed open leaves the port closed and without a name.
    fd_ = fd;
    name_ = name;
    return true;
}

bool Port::applySettings(const LineSettings& s, unsigned& notApplied, std::string& error) {
    notApplied = 0;
    if (fd_ < 0) {
        error = "port not open";
        return false;
    }
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) {
        error = "'" + name_ + "' is not a serial device: " + errnoText(errno);
        return false;
    }
    speed_t speed;
    // Checked before anything is set, so an unknown rate leaves the line as it was.
    if (!speedFor(s.baudRate, speed)) {
        error = "baud rate " + std::to_string(s.baudRate) + " is not supported";
        return false;
    }
    ::cfmakeraw(&t);
    // CSIZE is a mask of several bits: the old size must be cleared before the new one is added,
    // or the two would mix. CLOCAL makes the line ignore carrier, and CREAD turns the receiver on.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | sizeFlag(s.dataBits);
    if (s.parity != Parity::None) t.c_cflag |= PARENB | (s.parity == Parity::Odd ? PARODD : 0);
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    if (s.xonXoffOutput) t.c_iflag |= IXON;
    if (s.xonXoffInput) t.c_iflag |= IXOFF;
    if (s.parity != Parity::None) t.c_iflag |= INPCK;
    t.c_cc[VSTART] = s.xonChar;
    t.c_cc[VSTOP] = s.xoffChar;
    // Reads never wait (the port is non-blocking); with a minimum of one byte an
    // empty read means "nothing yet" (EAGAIN) and a zero-byte read hang-up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);

    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
        // Some devices refuse a frame format outright: keep the rest.
        t.c_cflag &= ~(CSIZE | PARENB | PARODD);
        t.c_cflag |= CS8;
        t.c_iflag &= ~INPCK;
        if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
            error = "cannot set the line of '" + name_ + "': " + errnoText(errno);
            return false;
        }
    }
    // tcsetattr succeeds when any part was taken: read back what holds.
    termios now{};
    if (::tcgetattr(fd_, &now) == 0) {
        // If 7 data bits with even parity fell back to the plain frame above, CS8 differs from CS7
        // and parity is off, so both kDataBits and kParity are reported.
        if ((now.c_cflag & CSIZE) != sizeFlag(s.dataBits)) notApplied |= kDataBits;
        bool parityOn = (now.c_cflag & PARENB) != 0;
        if (parityOn != (s.parity != Parity::None)) notApplied |= kParity;
    }
    // Each line goes into exactly one of the two masks. With dtr true and rts false, `on` is
    // TIOCM_DTR and `off` is TIOCM_RTS; an empty mask needs no call.
    int on = (s.dtr ? TIOCM_DTR : 0) | (s.rts ? TIOCM_RTS : 0);
    int off = (TIOCM_DTR | TIOCM_RTS) & ~on;
    bool linesOk = true;
    if (on && ::ioctl(fd_, TIOCMBIS, &on) != 0) linesOk = false;
    if (off && ::ioctl(fd_, TIOCMBIC, &off) != 0) linesOk = false;
    if (!linesOk) notApplied |= kModemLines;
    return true;
}

IoResult Port::read(void* data, size_t size) {
    IoResult r;
    if (fd_ < 0) return {IoResult::Failed, 0, EBADF};
    // Must return before the read below, where a result of zero counts as hang-up.
    if (size == 0) return r;
    ssize_t n = ::read(fd_, data, size);
    if (n > 0) {
        r.count = static_cast<size_t>(n);
    } else if (n == 0) {
        // A terminal without time-outs only reads nothing at hang-up.
        r = {IoResult::Failed, 0, EIO};
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        r.status = IoResult::WouldBlock;
    } else {
        r = {IoResult::Failed, 0, errno};
    }
    return r;
}

// May take only part of the data: `count` says how much, and the caller sends the rest later. An
// interrupted call counts as WouldBlock, so it is simply tried again.
IoResult Port::write(const void* data, size_t size) {
    IoResult r;
    if (fd_ < 0) return {IoResult::Failed, 0, EBADF};
    if (size == 0) return r;
    ssize_t n = ::write(fd_, data, size);
    if (n >= 0) {
        r.count = static_cast<size_t>(n);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        r.status = IoResult::WouldBlock;
    } else {
        r = {IoResult::Failed, 0, errno};
    }
    return r;
}

std::optional<ModemStatus> Port::modemStatus() const {
    int bits = 0;
    if (fd_ < 0 || ::ioctl(fd_, TIOCMGET, &bits) != 0) return std::nullopt;
    return ModemStatus{(bits & TIOCM_RNG) != 0, (bits & TIOCM_CAR) != 0};
}

// Either descriptor may be absent, so their places in `fds` are remembered as indexes. The waker
// is not drained here: until the caller does so, each further wait returns at once with `woken`
// set.
WaitResult Port::wait(Waker& waker, bool forRead, bool forWrite, int timeoutMs) {
    WaitResult r;
    pollfd fds[2];
    nfds_t n = 0;
    int portIndex = -1;
    if (fd_ >= 0) {
        portIndex = static_cast<int>(n);
        fds[n++] = {fd_, static_cast<short>((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0)), 0};
    }
    int wakeIndex = -1;
    if (waker.valid()) {
        wakeIndex = static_cast<int>(n);
        fds[n++] = {waker.handle(), POLLIN, 0};
    }
    int rc = ::poll(fds, n, timeoutMs);
    if (rc < 0) {
        // A signal ends the wait with no flag set, just as a time-out does.
        if (errno != EINTR) r.failed = true;
        return r;
    }
    if (portIndex >= 0) {
        short ev = fds[portIndex].revents;
        r.readable = (ev & POLLIN) != 0;
        r.writable = (ev & POLLOUT) != 0;
        // poll reports these three even when neither reading nor writing was asked for.
        r.hangup = (ev & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    if (wakeIndex >= 0) r.woken = (fds[wakeIndex].revents & POLLIN) != 0;
    return r;
}

void Port::close() {
    if (fd_ < 0) return;
    // Leave the terminal open to others again (the mode outlives us while some
    // other holder keeps the device open).
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    name_.clear();
}

}  // namespace platform::serial
