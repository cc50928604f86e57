// The serial port object of the controller monitor: one port opened per
// connection, one event thread per connection that does the reads and writes
// and reports what happens on the line to one registered handler.
//
// The thread waits on seven events (stop, read done, read request, write done,
// write request, modem-status done, modem-status request); the lowest signalled
// one wins. A read waits for exactly the receive size (or, when a frame end is
// set, for a whole frame); the next read starts only after ReleaseReceive.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qelmo {

class Tserial_event;

// Runs on the event thread; whatever it does to the user interface must be
// handed to the user-interface thread.
using SerialEventHandler = void (*)(Tserial_event* port, int code);

// Handler codes.
enum SerialEventCode : int {
    kSerialConnected = 0,
    kSerialDisconnected = 1,
    kSerialDataSent = 2,
    kSerialDataReceived = 3,
    kSerialRing = 4,
    kSerialCarrierOn = 5,
    kSerialCarrierOff = 6,
};

// Results of Tserial_event::Open other than 0; a later failing step replaces
// an earlier code.
enum SerialOpenError : int {
    kOpenNoPortName = 16,
    kOpenCannotOpen = 8,
    kOpenEventMask = 1,
    kOpenTimeouts = 2,
    kOpenLineState = 4,
    kOpenEventHandles = 32,
};

class Tserial_event {
public:
    // The receive buffer: 256 bytes (and a terminating zero). A read waits
    // for at most that many; the monitor asks only for replies that fit.
    static constexpr int kMaxReceiveSize = 256;
    static constexpr int kSendBufferSize = 256;

    Tserial_event();
    // Stops a running event thread (waiting at most 2000 ms) and closes the port.
    ~Tserial_event();
    Tserial_event(const Tserial_event&) = delete;
    Tserial_event& operator=(const Tserial_event&) = delete;

    // A null handler silences all reports.
    void SetEventHandler(SerialEventHandler handler);

    // Opens the port and starts its event thread: 0, or one of SerialOpenError
    // with the port closed again and no thread started. Parity 0 none, 1 odd,
    // 2 even; byteSize is the number of data bits. Settings the device cannot
    // take (7 data bits on a pseudo-terminal, modem lines) are left out.
    int Open(const std::string& portName, uint32_t baudRate, int parity, int byteSize,
             bool modemEvents);
    // Asks the event thread to stop and waits at most 10 ms for it; the thread
    // closes the port on its way out and reports code 1. May be called from the
    // handler.
    void Close();

    // Bytes the next read waits for, up to kMaxReceiveSize (larger is cut);
    // callers pass at least 1 (0 completes a read of nothing at once).
    void SetReceiveSize(int n);
    // Frame mode: a read also ends at the byte `end` once a frame has started,
    // so a frame shorter than the receive size (an exception reply) is not
    // left waiting. Each `start` byte begins the frame anew: what came before
    // it (line noise, a reply that came too late) is dropped and the receive
    // size counts from it. `end` -1 turns this off (the default); `start` -1
    // lets the frame start with the first byte.
    void SetReceiveFrame(int start, int end);
    const char* ReceiveBuffer() const { return receiveBuffer; }
    int ReceivedCount() const { return receivedCount.load(); }
    // Lets the event thread start the next read.
    void ReleaseReceive();
    // Writes when no write is pending, the length is at most 255 and there is
    // data; otherwise does nothing.
    void Send(const char* data, int length);

    bool IsRunning() const { return running.load(); }
    // Bytes the event thread has read from the device so far, and whether it
    // waits for the device with nothing left to handle: a caller that knows
    // what it sent learns that the thread has dealt with it.
    long BytesTaken() const { return bytesTaken.load(); }
    bool Idle() const;
    // An event thread of this object has not been joined yet.
    bool HasThread() const;
    const std::string& PortName() const { return portName; }

private:
    struct Session;

    static void ThreadEntry(Tserial_event* self, std::shared_ptr<Session> session);
    void EventLoop(Session& s);
    void ReportModemStatus(Session& s, unsigned mask);
    void Report(Session& s, int code);
    bool WaitForIo(Session& s);
    void ProgressRead(Session& s);
    void ProgressWrite(Session& s);
    void SampleModem(Session& s);
    // Stops a session's thread and waits at most `ms` for it (not when called
    // on that thread); keeps it for a later join when it has not ended.
    void StopSession(std::shared_ptr<Session> s, int ms);
    void ReapSessions(int ms);

    std::atomic<bool> running{false};
    bool modemEvents = false;
    std::string portName;
    uint32_t baudRate = 0;
    int parity = 0;
    std::atomic<bool> writePending{false};
    char receiveBuffer[kMaxReceiveSize + 1] = {};
    std::atomic<int> receiveSize{1};
    std::atomic<int> receivedCount{0};
    std::atomic<long> bytesTaken{0};
    std::atomic<int> frameStart{-1};
    std::atomic<int> frameEnd{-1};
    char sendBuffer[kSendBufferSize] = {};
    int sendSize = 0;
    std::atomic<SerialEventHandler> eventHandler{nullptr};

    mutable std::mutex mutex_;                      // guards current_ and retired_
    std::shared_ptr<Session> current_;              // the connection Send and ReleaseReceive reach
    std::vector<std::shared_ptr<Session>> retired_;  // stopped, thread not joined yet
};

// The program's one serial port object: constructed before the main window
// and destroyed after it (it then stops its thread and closes the port).
extern Tserial_event g_serialEvent;

}  // namespace qelmo
