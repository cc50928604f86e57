/*
 * Runs one serial connection at a time as a Session: a port, a waker and a thread that takes
 * signalled events by priority and moves reads and writes on in pieces. Open starts the thread;
 * after that, callers store data or settings and signal requests, while the thread does the port
 * I/O and calls the handler. A request leads to progress, then to a done event, then to a report.
 * After a completed read, the next one waits for ReleaseReceive. The send and receive buffers
 * belong to the object and are shared by successive sessions, so Open stops the old session first.
 */
#include "qelmo/monitor/serialevent.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <optional>

#include "platform/serial.h"

namespace qelmo {

namespace {

// The values are priorities, because take() scans upward from 0: a stop wins over I/O that is also
// signalled, and a finished read is handled before a new read request.
enum EventIndex {
    kStop = 0,
    kReadDone = 1,
    kReadRequest = 2,
    kWriteDone = 3,
    kWriteRequest = 4,
    kStatusDone = 5,
    kStatusRequest = 6,
    kEventCount = 7,
};

// Done events stay signalled until the loop resets them; requests reset when taken.
constexpr bool kManualReset[kEventCount] = {false, true, false, true, false, true, false};

// Modem-status event bits.
constexpr unsigned kEvRing = 0x100;
constexpr unsigned kEvRlsd = 0x20;

// Modem lines have no wait that the event thread could end, so while a
// modem-status wait is armed they are sampled at this interval.
constexpr int kModemSampleMs = 10;

}  // namespace

// Both the owner and the session's own thread hold it by shared_ptr, so a thread that ends late
// still has a valid session after current_ has moved on.
struct Tserial_event::Session {
    platform::serial::Port port;
    platform::serial::Waker waker;
    std::atomic<bool> signalled[kEventCount] = {};
    std::thread thread;
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    // Set when the owner gave up waiting at destruction: the thread then
    // touches the owner no more.
    std::atomic<bool> orphaned{false};
    // The thread waits for I/O with nothing signalled to handle.
    std::atomic<bool> waiting{false};

    // Owned by the event thread.
    bool readPending = false;
    // Tells a finished read from one still under way: readPending stays true until kReadDone is
    // handled, and WaitForIo must not ask for more input in between.
    bool readComplete = false;
    bool readFailed = false;
    // Received bytes are stored only while this is true; without a start byte to look for,
    // ProgressRead sets it at once.
    bool frameSeen = false;
    int readTarget = 0;
    int readOffset = 0;
    bool writing = false;
    bool writeFailed = false;
    int writeOffset = 0;
    bool statusPending = false;
    bool statusFailed = false;
    unsigned statusMask = 0;
    // Empty when the port gives no modem status; WaitForIo then does no sampling.
    std::optional<platform::serial::ModemStatus> lastModem;

    // The flag is set before the wake, so the thread finds the event when its wait returns.
    void signal(int i) {
        signalled[i].store(true);
        waiting.store(false);
        waker.wake();
    }
    bool anySignalled() const {
        for (const auto& flag : signalled)
            if (flag.load()) return true;
        return false;
    }
    // The lowest signalled event; automatic ones are reset by taking them.
    int take() {
        for (int i = 0; i < kEventCount; ++i) {
            // The exchange tests and resets in one step, so a request signalled just afterwards is
            // kept for the next call. Two signals of one request before it is taken count as one.
            if (kManualReset[i] ? signalled[i].load() : signalled[i].exchange(false)) return i;
        }
        return -1;
    }
    void markDone() {
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
        doneCv.notify_all();
    }
    // std::thread::join has no time limit, so callers wait here first and join only once the
    // thread has nothing left but to return.
    bool waitDone(int ms) {
        std::unique_lock<std::mutex> lock(doneMutex);
        return doneCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done; });
    }
};

Tserial_event g_serialEvent;

Tserial_event::Tserial_event() = default;

Tserial_event::~Tserial_event() {
    running.store(false);
    std::shared_ptr<Session> s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        s = std::move(current_);
    }
    if (s) StopSession(std::move(s), 2000);
    ReapSessions(2000);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& r : retired_) {
        // Still running after the wait: let it finish on its own, without us.
        r->orphaned.store(true);
        // Destroying a std::thread that is still joinable terminates the program, so the thread is
        // detached before its session can go.
        if (r->thread.joinable()) r->thread.detach();
    }
    retired_.clear();
}

void Tserial_event::SetEventHandler(SerialEventHandler handler) { eventHandler.store(handler); }

bool Tserial_event::Idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Both tests are needed: the loop sets waiting before its last look at the flags, so waiting
    // can briefly be true with an event still to handle.
    return current_ && current_->waiting.load() && !current_->anySignalled();
}

bool Tserial_event::HasThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ && current_->thread.joinable()) return true;
    for (const auto& r : retired_) {
        if (r->thread.joinable()) return true;
    }
    return false;
}

// On the session's own thread (Close called from the handler) a wait could only time out and a
// join would deadlock, so the session goes straight to retired_ for ReapSessions. Call it without
// mutex_ held, since it locks that mutex itself.
void Tserial_event::StopSession(std::shared_ptr<Session> s, int ms) {
    s->signal(kStop);
    bool self = s->thread.get_id() == std::this_thread::get_id();
    if (!self && s->waitDone(ms)) {
        if (s->thread.joinable()) s->thread.join();
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    retired_.push_back(std::move(s));
}

// The list is swapped out so that mutex_ is free during the waits. The time is one deadline for
// the whole list: with 2000 ms, a first session that takes 1500 leaves 500 for the second.
void Tserial_event::ReapSessions(int ms) {
    std::vector<std::shared_ptr<Session>> list;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        list.swap(retired_);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::vector<std::shared_ptr<Session>> keep;
    for (auto& s : list) {
        bool self = s->thread.get_id() == std::this_thread::get_id();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // After the deadline the wait is 0 ms, which still lets sessions that have already ended
        // be joined.
        if (!self && s->waitDone(static_cast<int>(std::max<long>(0, left.count())))) {
            if (s->thread.joinable()) s->thread.join();
        } else {
            keep.push_back(std::move(s));
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : keep) retired_.push_back(std::move(s));
}

// Can block for about four seconds when the old thread does not end: StopSession waits up to 2000
// ms, then ReapSessions waits again for the same session.
int Tserial_event::Open(const std::string& name, uint32_t baud, int par, int byteSize, bool modem) {
    // A previous connection's port is closed first: its thread ends and closes it.
    std::shared_ptr<Session> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old = std::move(current_);
    }
    if (old) StopSession(std::move(old), 2000);
    ReapSessions(2000);

    auto s = std::make_shared<Session>();
    int result = 0;
    if (name.empty()) {
        result = kOpenNoPortName;
    } else {
        portName = name;
        baudRate = baud;
        parity = par;
        modemEvents = modem;
        std::string error;
        if (!s->port.open(name, error)) {
            result = kOpenCannotOpen;
        } else {
            // No event mask to set here (modem lines are sampled) and no
            // time-outs (the port never blocks): only the line state can fail.
            platform::serial::LineSettings line;
            line.baudRate = baud;
            line.dataBits = byteSize;
            line.parity = par == 1   ? platform::serial::Parity::Odd
                          : par == 2 ? platform::serial::Parity::Even
                                     : platform::serial::Parity::None;
            line.stopBits = 1;
            line.xonXoffOutput = line.xonXoffInput = true;
            line.xonChar = 0x13;
            line.xoffChar = 0x19;
            line.dtr = line.rts = true;
            unsigned notApplied = 0;
            if (byteSize < 5 || byteSize > 8 || !s->port.applySettings(line, notApplied, error))
                result = kOpenLineState;
        }
    }
    if (!s->waker.valid()) result = kOpenEventHandles;
    if (result != 0) {
        s->port.close();
        return result;
    }
    // The session is published and its thread started under one lock, so a Close from another
    // thread cannot find a session whose thread member is not yet set.
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = s;
    s->thread = std::thread(&Tserial_event::ThreadEntry, this, s);
    return 0;
}

// Emptying current_ makes later Send and ReleaseReceive calls do nothing. A thread that needs
// longer than the short wait is kept in retired_, and the next Open or the destructor tries to
// join it.
void Tserial_event::Close() {
    running.store(false);
    std::shared_ptr<Session> s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        s = std::move(current_);
    }
    if (s) StopSession(std::move(s), 10);
}

// Takes effect with the next read request; a read under way keeps the target it started with. The
// upper limit also leaves room for the terminating zero: 300 becomes 256, and the zero then goes
// to index 256, the last of the buffer.
void Tserial_event::SetReceiveSize(int n) {
    if (n > kMaxReceiveSize) n = kMaxReceiveSize;
    if (n < 0) n = 0;
    receiveSize.store(n);
}

// ProgressRead loads both values afresh on each call, so a change also reaches a read that is
// already under way.
void Tserial_event::SetReceiveFrame(int start, int end) {
    frameStart.store(start);
    frameEnd.store(end);
}

void Tserial_event::ReleaseReceive() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_) current_->signal(kReadRequest);
}

void Tserial_event::Send(const char* data, int length) {
    if (!data || length < 0 || length >= kSendBufferSize) return;
    bool expected = false;
    // Winning this exchange claims sendBuffer, which the event thread reads without a lock until
    // the write is done. A Send during that time is dropped, so callers wait for kSerialDataSent
    // before the next one.
    if (!writePending.compare_exchange_strong(expected, true)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!current_) {
        // Gives the claim back; otherwise further sends would be refused until a new event loop
        // resets it.
        writePending.store(false);
        return;
    }
    std::memcpy(sendBuffer, data, static_cast<size_t>(length));
    sendSize = length;
    current_->signal(kWriteRequest);
}

void Tserial_event::ThreadEntry(Tserial_event* self, std::shared_ptr<Session> session) {
    if (!self || !session) return;
    self->EventLoop(*session);
}

void Tserial_event::Report(Session& s, int code) {
    // Tested before eventHandler is touched, because that member belongs to the owner, which may
    // already be destroyed.
    if (s.orphaned.load()) return;
    SerialEventHandler handler = eventHandler.load();
    if (handler) handler(this, code);
}

void Tserial_event::EventLoop(Session& s) {
    if (s.signalled[kStop].load()) {
        // Closed before this thread ran (Close waits only briefly): the port
        // was never in use, so it says neither connected nor disconnected; a
        // late "connected" would have the owner take a closed port for open.
        s.port.close();
        s.markDone();
        return;
    }
    running.store(true);
    writePending.store(false);
    s.readPending = s.statusPending = false;
    Report(s, kSerialConnected);
    // The first read needs no ReleaseReceive. It uses the receive size in force when the request
    // is taken, which is 1 unless SetReceiveSize was called.
    s.signal(kReadRequest);
    if (modemEvents) s.signal(kStatusRequest);

    bool go = true;
    while (go) {
        int index = s.take();
        if (index < 0) {
            s.waiting.store(true);
            // A signal that arrives between take() and the store above has its waiting = false
            // overwritten; this second look finds its flag.
            if (s.anySignalled()) {
                s.waiting.store(false);
                continue;
            }
            go = WaitForIo(s);
            continue;
        }
        switch (index) {
        case kStop:
            go = false;
            break;
        case kReadDone:
            // A failed read ends the connection: the loop exits, the port is closed and the
            // handler gets kSerialDisconnected. Bytes of the unfinished read are not reported.
            if (s.readFailed) {
                go = false;
                break;
            }
            s.signalled[kReadDone].store(false);
            receivedCount.store(s.readOffset);
            s.readPending = false;
            // A read of nothing (receive size 0) completes without a report, so a handler that
            // calls ReleaseReceive only on data does not start another.
            if (s.readOffset > 0) Report(s, kSerialDataReceived);
            break;
        case kReadRequest:
            // A request during a running read is dropped, not queued.
            if (s.readPending) break;
            s.readPending = true;
            s.readComplete = s.readFailed = s.frameSeen = false;
            s.readTarget = receiveSize.load();
            s.readOffset = 0;
            ProgressRead(s);
            break;
        case kWriteDone:
            if (s.writeFailed) {
                go = false;
                break;
            }
            s.signalled[kWriteDone].store(false);
            // Cleared before the report so that the handler can call Send for the next frame right
            // away.
            writePending.store(false);
            Report(s, kSerialDataSent);
            break;
        case kWriteRequest:
            s.writing = true;
            s.writeFailed = false;
            s.writeOffset = 0;
            ProgressWrite(s);
            break;
        case kStatusDone:
            if (s.statusFailed) {
                go = false;
                break;
            }
            s.signalled[kStatusDone].store(false);
            s.statusPending = false;
            ReportModemStatus(s, s.statusMask);
            s.signal(kStatusRequest);
            break;
        case kStatusRequest:
            if (s.statusPending || !modemEvents) break;
            s.statusPending = true;
            s.statusMask = 0;
            // A device without modem lines never completes the wait.
            s.lastModem = s.port.modemStatus();
            break;
        }
    }
    if (!s.orphaned.load()) running.store(false);
    // The port is closed before the report, so a handler told of the disconnection finds the
    // device released.
    s.port.close();
    Report(s, kSerialDisconnected);
    // Must stay last: once done is set, the owner may join this thread and be destroyed, so
    // nothing after it may use the owner.
    s.markDone();
}

// Waits for the port or a signalled event and moves pending I/O on. False when
// the wait failed or the device went away with no I/O to report it through.
bool Tserial_event::WaitForIo(Session& s) {
    bool forRead = s.readPending && !s.readComplete;
    bool forWrite = s.writing;
    // Sampling requires a value in lastModem, which SampleModem dereferences without a test of its
    // own.
    bool sampling = modemEvents && s.statusPending && s.lastModem.has_value();
    auto w = s.port.wait(s.waker, forRead, forWrite, sampling ? kModemSampleMs : -1);
    s.waiting.store(false);  // busy until the loop finds nothing left to handle
    if (w.failed) return false;
    if (w.woken) s.waker.drain();
    // A hangup still goes through a pending read or write, so waiting bytes can be taken and an
    // error arrives through the done event. With neither pending, the hangup ends the loop below.
    if (forRead && (w.readable || w.hangup)) ProgressRead(s);
    if (forWrite && (w.writable || w.hangup)) ProgressWrite(s);
    if (w.hangup && !forRead && !forWrite) return false;
    if (sampling) SampleModem(s);
    return true;
}

// Continues the current read with whatever the port has; offset and frame state live in the
// session, so it can return on WouldBlock and resume later. Example with start 2, end 3 and target
// 5: of the bytes 9 2 65 2 66 3, the 9 is dropped, the second 2 sets the offset back to 0, and the
// 3 ends the read with 2 66 3 and a count of 3.
void Tserial_event::ProgressRead(Session& s) {
    int end = frameEnd.load();
    int start = frameStart.load();
    bool frames = end >= 0;
    if (!frames || start < 0) s.frameSeen = true;
    // In frame mode a start byte begins the frame anew: bytes before it (line
    // noise, the rest of a reply that came too late) are dropped, and the
    // receive size counts from it.
    bool done = s.readOffset >= s.readTarget;
    while (!done) {
        char chunk[kMaxReceiveSize];
        // Inside a frame only the missing bytes are requested, for example 5 when 3 of 8 are
        // stored. Before it, any number of bytes may have to be skipped, so a full chunk is
        // requested.
        int want = s.frameSeen ? s.readTarget - s.readOffset : kMaxReceiveSize;
        auto r = s.port.read(chunk, static_cast<size_t>(want));
        if (r.status == platform::serial::IoResult::WouldBlock) return;
        if (r.status == platform::serial::IoResult::Failed) {
            s.readFailed = true;
            s.readComplete = true;
            s.signal(kReadDone);
            return;
        }
        // Counts dropped bytes too, so it can grow by more than the bytes reported to the handler.
        bytesTaken += static_cast<long>(r.count);
        for (size_t i = 0; i < r.count && !done; ++i) {
            int c = static_cast<unsigned char>(chunk[i]);
            if (frames && c == start) {
                s.readOffset = 0;
                s.frameSeen = true;
            } else if (!s.frameSeen) {
                continue;
            }
            receiveBuffer[s.readOffset++] = chunk[i];
            done = (frames && c == end) || s.readOffset >= s.readTarget;
        }
    }
    // The offset is at most the target, which SetReceiveSize caps at 256, so the zero stays inside
    // the 257-byte buffer.
    receiveBuffer[s.readOffset] = '\0';
    s.readComplete = true;
    s.signal(kReadDone);
}

// Resumes after a partial write: if the port takes 5 of 8 bytes, the next call sends 3 from offset
// 5. The buffer stays unchanged meanwhile because writePending is still set.
void Tserial_event::ProgressWrite(Session& s) {
    while (s.writeOffset < sendSize) {
        auto r = s.port.write(sendBuffer + s.writeOffset, static_cast<size_t>(sendSize - s.writeOffset));
        if (r.status == platform::serial::IoResult::WouldBlock) return;
        if (r.status == platform::serial::IoResult::Failed) {
            s.writeFailed = true;
            // Leaves the loop instead of returning, so that kWriteDone is signalled; its handling
            // sees writeFailed and ends the connection.
            break;
        }
        s.writeOffset += static_cast<int>(r.count);
    }
    s.writing = false;
    s.signal(kWriteDone);
}

void Tserial_event::SampleModem(Session& s) {
    auto now = s.port.modemStatus();
    if (!now) {
        s.statusFailed = true;
        s.signal(kStatusDone);
        return;
    }
    unsigned mask = 0;
    // Ring counts only when it comes on, carrier when it changes either way. Both in one sample
    // give 0x120; ring going off alone gives 0 and no event.
    if (now->ring && !s.lastModem->ring) mask |= kEvRing;
    if (now->carrier != s.lastModem->carrier) mask |= kEvRlsd;
    s.lastModem = now;
    if (mask) {
        s.statusMask = mask;
        s.signal(kStatusDone);
    }
}

// Reads the lines again instead of using the sample: a ring that is already over is not reported,
// and the carrier code follows the present state.
void Tserial_event::ReportModemStatus(Session& s, unsigned mask) {
    auto status = s.port.modemStatus();
    if (!status) return;
    if ((mask & kEvRing) && status->ring) Report(s, kSerialRing);
    if (mask & kEvRlsd) Report(s, status->carrier ? kSerialCarrierOn : kSerialCarrierOff);
}

}  // namespace qelmo
