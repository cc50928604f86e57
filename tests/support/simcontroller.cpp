/*
 * Answers Modbus ASCII requests on one end of a pseudo-terminal pair from in-memory tables, on a
 * thread of its own, and spoils chosen replies on demand. Bytes read by run() are cut into frames;
 * handleFrame() logs each one, picks a fault and has reply() build the answer, which writeAll()
 * sends. The tables, names, faults and log are shared with the test's thread under m_, while the
 * stop flag, the release flags and the counters are atomics. Both constructors end in start() if
 * their end opened, and vanish() joins the thread before it closes the descriptors that thread
 * uses.
 */
#include "tests/support/simcontroller.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include "platform/text.h"

namespace qelmo::monitortest {

namespace {

// Appends to out without clearing it, and bytes decoded before a bad digit stay there, so callers
// pass an empty vector and ignore it on false. An empty body succeeds with no bytes.
bool decodeHex(const std::string& body, std::vector<uint8_t>& out) {
    if (body.size() % 2) return false;
    for (size_t i = 0; i < body.size(); i += 2) {
        int hi = platform::text::hexDigitValue(body[i]), lo = platform::text::hexDigitValue(body[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    char b[3];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X", v);
        s += b;
    }
    return s;
}

// The LRC of the first n bytes.
uint8_t lrcOf(const std::vector<uint8_t>& bytes, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n && i < bytes.size(); ++i) sum += bytes[i];
    // Two's complement of the sum, so all bytes plus the LRC add up to 0 modulo 256: 01 03 02 sums
    // to 06 and gives FA.
    return static_cast<uint8_t>(-sum & 0xFF);
}

std::string frameOfBytes(std::vector<uint8_t> bytes) {
    uint8_t lrc = lrcOf(bytes, bytes.size());
    bytes.push_back(lrc);
    return ":" + hex(bytes) + "\r\n";
}

}  // namespace

// Returns an empty string if the body has an odd number of digits or one that is not hexadecimal.
std::string FrameOf(const std::string& body) {
    std::vector<uint8_t> bytes;
    if (!decodeHex(body, bytes)) return {};
    return frameOfBytes(bytes);
}

SimController::SimController()
    : discrete_(65536), coils_(65536), input_(65536), holding_(65536) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // On failure master_ goes back to -1, which makes ok() false; no thread is started, and
    // vanish() then finds nothing to join or close.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
        return;
    }
    std::string pts = ::ptsname(master_);
    holder_ = ::open(pts.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The port is named by a link of our own, so that once the controller has
    // gone its name cannot lead to another test's pseudo-terminal.
    char dir[] = "/tmp/qelmo-sim-XXXXXX";
    // If the folder or the link cannot be made, the port goes by its real name instead. linkDir_
    // stays set when only the link fails, so vanish() still removes the folder.
    if (::mkdtemp(dir)) {
        linkDir_ = dir;
        slaveName_ = linkDir_ + "/ttySIM";
        if (::symlink(pts.c_str(), slaveName_.c_str()) != 0) slaveName_ = pts;
    } else {
        slaveName_ = pts;
    }
    start();
}

SimController::SimController(const std::string& servedEnd, const std::string& portEnd)
    : discrete_(65536), coils_(65536), input_(65536), holding_(65536) {
    // linkDir_ stays empty on this path, so vanish() leaves the caller's links alone.
    master_ = ::open(servedEnd.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) return;
    termios t{};
    if (::tcgetattr(master_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(master_, TCSANOW, &t);
    }
    // socat ends the pair when the last holder of an end lets go, and the
    // monitor closes its port after every reply.
    holder_ = ::open(portEnd.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    slaveName_ = portEnd;
    start();
}

void SimController::start() {
    termios t{};
    // Raw mode belongs to the terminal, not to one descriptor, so setting it here also covers the
    // port under test. Without it echo and line-end translation would alter the frames.
    if (holder_ >= 0 && ::tcgetattr(holder_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(holder_, TCSANOW, &t);
    }
    // Made before the thread starts, because run() polls it from its first pass.
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread(&SimController::run, this);
}

SimController::~SimController() { vanish(); }

// May be called again, as the destructor does after a test's own call: by then the thread is
// joined, the descriptors are -1 and linkDir_ is empty.
void SimController::vanish() {
    stop_.store(true);
    if (wake_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
    for (int* fd : {&holder_, &master_, &wake_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (!linkDir_.empty()) {
        ::unlink((linkDir_ + "/ttySIM").c_str());
        ::rmdir(linkDir_.c_str());
        linkDir_.clear();
    }
}

void SimController::setSlave(int slave) {
    std::lock_guard<std::mutex> lock(m_);
    slave_ = slave;
}
void SimController::setDiscreteInput(int address, bool on) {
    std::lock_guard<std::mutex> lock(m_);
    // A negative address turns into a huge size_t, so at() throws std::out_of_range for it just as
    // for 65536 and above.
    discrete_.at(static_cast<size_t>(address)) = on;
}
void SimController::setCoil(int address, bool on) {
    std::lock_guard<std::mutex> lock(m_);
    coils_.at(static_cast<size_t>(address)) = on;
}
void SimController::setInputRegister(int address, int value) {
    std::lock_guard<std::mutex> lock(m_);
    input_.at(static_cast<size_t>(address)) = value;
}
void SimController::setHoldingRegister(int address, int value) {
    std::lock_guard<std::mutex> lock(m_);
    holding_.at(static_cast<size_t>(address)) = value;
}
int SimController::holdingRegister(int address) const {
    std::lock_guard<std::mutex> lock(m_);
    return holding_.at(static_cast<size_t>(address));
}
int SimController::inputRegister(int address) const {
    std::lock_guard<std::mutex> lock(m_);
    return input_.at(static_cast<size_t>(address));
}
void SimController::setMemory(int selector, int address, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_);
    auto& mem = memory_[selector];
    // The first use of a selector creates 65536 zero bytes; later calls keep what is there.
    mem.resize(65536);
    for (size_t i = 0; i < bytes.size(); ++i) mem.at(static_cast<size_t>(address) + i) = static_cast<uint8_t>(bytes[i]);
}
void SimController::setProgramNames(std::vector<std::string> names) {
    std::lock_guard<std::mutex> lock(m_);
    names_.assign(names.begin(), names.end());
}
void SimController::queueFaults(std::vector<Fault> faults) {
    std::lock_guard<std::mutex> lock(m_);
    // Adds to the faults still waiting, whereas setProgramNames() replaces its list.
    faults_.insert(faults_.end(), faults.begin(), faults.end());
}

void SimController::setStandingFault(Fault fault) {
    std::lock_guard<std::mutex> lock(m_);
    standing_ = fault;
}

std::vector<std::string> SimController::frames() const {
    std::lock_guard<std::mutex> lock(m_);
    return log_;
}

// The flag stays set until a held reply consumes it, so a release given early lets the next Late
// reply through at once, and two early releases count as one.
void SimController::releaseLate() { lateReleased_ = true; }
void SimController::releaseSplit() { splitReleased_ = true; }

bool SimController::waitForReplies(size_t n, int timeoutMs) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Frames that get no answer do not add to replies_, so a NoReply fault must be left out of n.
    while (replies_.load() < n) {
        if (std::chrono::steady_clock::now() > end) return false;
        usleep(2000);
    }
    return true;
}

bool SimController::waitForFrames(size_t n, int timeoutMs) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (frames().size() >= n) return true;
        usleep(2000);
    }
    return false;
}

void SimController::run() {
    std::string pending;
    while (!stop_.load()) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // The timeout lets the loop see stop_ even if the eventfd could not be made, since poll
        // ignores a negative descriptor.
        if (::poll(fds, 2, 100) <= 0) continue;
        if (fds[1].revents) break;
        char buf[512];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) {
            // A failing read can leave the descriptor ready, and without the pause the loop would
            // spin.
            usleep(5000);
            continue;
        }
        pending.append(buf, static_cast<size_t>(n));
        for (;;) {
            size_t colon = pending.find(':');
            if (colon == std::string::npos) {
                pending.clear();
                break;
            }
            size_t lf = pending.find('\n', colon);
            if (lf == std::string::npos) {
                // An unfinished frame is kept from its colon on, so a request that arrives in
                // several reads is joined up; anything before the colon is dropped.
                pending.erase(0, colon);
                break;
            }
            std::string frame = pending.substr(colon, lf - colon + 1);
            pending.erase(0, lf + 1);
            handleFrame(frame);
        }
    }
}

void SimController::handleFrame(const std::string& frame) {
    Fault fault = Fault::None;
    bool answer = true;
    std::string out;
    {
        // The lock ends with this block, before any Late or Split wait, so the test can still call
        // frames() or the setters while a reply is held.
        std::lock_guard<std::mutex> lock(m_);
        log_.push_back(frame);
        if (!faults_.empty()) {
            fault = faults_.front();
            faults_.pop_front();
        } else {
            fault = standing_;
        }
        // Built even when the fault is NoReply, so a name read that goes unanswered still moves on
        // to the next program name.
        out = reply(frame, answer);
    }
    if (!answer || fault == Fault::NoReply) return;
    switch (fault) {
    case Fault::Late:
        while (!stop_.load() && !lateReleased_.exchange(false)) usleep(2000);
        break;
    case Fault::BadLrc: {
        size_t at = out.size() - 3;  // low digit of the LRC
        // The digit always changes: an LRC of FA goes out as F0, one of F0 as F1.
        out[at] = out[at] == '0' ? '1' : '0';
        break;
    }
    case Fault::LowerCase:
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        break;
    case Fault::Split: {
        writeAll(out.substr(0, out.size() / 2));
        // Set only after the write, so a nonzero value means those bytes are out. A 15-byte reply
        // goes as 7 and then 8.
        splitHalf_ = out.size() / 2;
        while (!stop_.load() && !splitReleased_.exchange(false)) usleep(2000);
        splitHalf_ = 0;
        out = out.substr(out.size() / 2);
        break;
    }
    case Fault::Garbage: out = "\x01\x7f##" + out; break;
    case Fault::Noise: out = std::string(out.size(), '#'); break;
    case Fault::NoLineEnd: out.resize(out.size() - 2); break;
    case Fault::Exception: {
        std::vector<uint8_t> bytes;
        // Takes the slave and function from the request, which reply() has already decoded. With
        // function 03 and code 2 the result is ":0183027A".
        decodeHex(frame.substr(1, 4), bytes);
        bytes[1] |= 0x80;
        bytes.push_back(static_cast<uint8_t>(exceptionCode));
        out = frameOfBytes(bytes);
        break;
    }
    default: break;
    }
    if (!stop_.load()) writeAll(out);
    ++replies_;
}

// Runs with m_ held by handleFrame() and must not lock it again. A malformed frame, a wrong LRC or
// another slave's number clears answer, which means silence rather than an exception.
std::string SimController::reply(const std::string& frame, bool& answer) {
    std::string body = frame.substr(1);
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.pop_back();
    std::vector<uint8_t> req;
    // Seven bytes are the slave, the function, two each for start and quantity, and the LRC. The
    // size test comes first because the tests after it index into req.
    if (!decodeHex(body, req) || req.size() < 7 || lrcOf(req, req.size() - 1) != req.back() ||
        req[0] != slave_) {
        answer = false;
        return {};
    }
    int fn = req[1];
    int start = req[2] * 256 + req[3];
    int quantity = req[4] * 256 + req[5];
    std::vector<uint8_t> out = {req[0], req[1]};
    auto exception = [&](int code) {
        out[1] |= 0x80;
        out.push_back(static_cast<uint8_t>(code));
        return frameOfBytes(out);
    };
    // Keeps every index below inside the 65536-entry tables: start 65535 with quantity 1 passes,
    // with quantity 2 it gets exception 2. It comes before the function is looked at.
    if (start + quantity > 65536) return exception(2);
    switch (fn) {
    case 0x01:
    case 0x02: {
        const auto& bits = fn == 0x01 ? coils_ : discrete_;
        std::vector<uint8_t> data(static_cast<size_t>((quantity + 7) / 8));
        for (int k = 0; k < quantity; ++k) {
            // The lowest address goes into bit 0 of the first byte. Ten coils take two bytes, and
            // the tenth (k = 9) is bit 1 of the second.
            if (bits[static_cast<size_t>(start + k)]) data[static_cast<size_t>(k / 8)] |= static_cast<uint8_t>(1 << (k % 8));
        }
        out.push_back(static_cast<uint8_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
        return frameOfBytes(out);
    }
    case 0x03:
    case 0x04: {
        const auto& regs = fn == 0x03 ? holding_ : input_;
        out.push_back(static_cast<uint8_t>(2 * quantity));
        for (int k = 0; k < quantity; ++k) {
            int v = regs[static_cast<size_t>(start + k)];
            // High byte first, so 300 goes out as 01 2C; bits above the low 16 are lost.
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v));
        }
        return frameOfBytes(out);
    }
    case 0x41:
    case 0x42: {
        // The selector follows one more byte after the quantity; in an eight-byte request req[7]
        // would be the LRC.
        if (req.size() < 9) return exception(3);
        int selector = req[7];
        auto& mem = memory_[selector];
        mem.resize(65536);
        if (selector == 2 && start == 0 && !names_.empty()) {
            std::string name = names_.front();
            // The last name is never removed: with A and B queued, successive reads give A, B, B.
            // The name is cut or zero-padded to 16 bytes and overwrites the start of memory 2.
            if (names_.size() > 1) names_.pop_front();
            name.resize(16, '\0');
            for (size_t i = 0; i < 16; ++i) mem[i] = static_cast<uint8_t>(name[i]);
        }
        out.push_back(static_cast<uint8_t>(quantity));
        for (int k = 0; k < quantity; ++k) out.push_back(mem[static_cast<size_t>(start + k)]);
        return frameOfBytes(out);
    }
    default: return exception(1);
    }
}

void SimController::writeAll(const std::string& bytes) {
    size_t done = 0;
    // The descriptor is non-blocking, so a write may take only part or fail while the buffer is
    // full; the rest is retried after a short poll. Checking stop_ keeps vanish() from waiting for
    // a reader that never comes.
    while (done < bytes.size() && !stop_.load()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            pollfd p{master_, POLLOUT, 0};
            ::poll(&p, 1, 50);
        }
    }
}

}  // namespace qelmo::monitortest
