// Test helper: a simulated controller, a Modbus ASCII slave on a
// pseudo-terminal. The port under test opens portName(). It answers functions
// 01 to 04, 0x41 and 0x42 (the program name is memory 2 from address 0),
// logs every frame it receives and can be told to misbehave. Made without
// arguments it opens a pseudo-terminal of its own; given the two ends of a
// pair made by socat (the qelmo-simcontroller program) it serves one end and
// holds the other open for the port under test.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qelmo::monitortest {

enum class Fault {
    None,
    NoReply,      // logs the request, answers nothing
    Late,         // answers when the test releases it (releaseLate)
    BadLrc,       // LRC one off
    LowerCase,    // hexadecimal digits in lower case
    Split,        // the reply in two writes, the second when the test releases it (releaseSplit)
    Garbage,      // bytes before the ":"
    Noise,        // the reply's length of bytes holding no frame
    NoLineEnd,    // the reply without CR LF
    Exception,    // exception reply with exceptionCode
};

class SimController {
public:
    SimController();
    SimController(const std::string& servedEnd, const std::string& portEnd);
    ~SimController();
    SimController(const SimController&) = delete;
    SimController& operator=(const SimController&) = delete;

    const std::string& portName() const { return slaveName_; }
    bool ok() const { return master_ >= 0; }

    void setSlave(int slave);
    void setDiscreteInput(int address, bool on);
    void setCoil(int address, bool on);
    void setInputRegister(int address, int value);
    void setHoldingRegister(int address, int value);
    int holdingRegister(int address) const;
    int inputRegister(int address) const;
    void setMemory(int selector, int address, const std::string& bytes);
    // Program names served to successive name reads (the last one stays).
    void setProgramNames(std::vector<std::string> names);

    // Faults for the next replies, one per reply, then normal replies again.
    void queueFaults(std::vector<Fault> faults);
    // A fault for every reply once the queued ones are used (None: normal
    // replies again).
    void setStandingFault(Fault fault);
    // Lets a held Late reply go out.
    void releaseLate();
    // Bytes of the first half of a held Split reply written so far (0 until
    // it is written); the test sees the reader take them, then lets the
    // second half go out.
    size_t splitHalfWritten() const { return splitHalf_.load(); }
    void releaseSplit();
    int exceptionCode = 2;

    // Every frame received, with its line end.
    std::vector<std::string> frames() const;
    // Waits until at least n frames have come; false after a generous time.
    bool waitForFrames(size_t n, int timeoutMs = 60000) const;
    // Waits until at least n replies (whole or faulty) have been written;
    // false after a generous time.
    bool waitForReplies(size_t n, int timeoutMs = 60000) const;
    // The device goes away (its pseudo-terminal is closed).
    void vanish();

private:
    void start();
    void run();
    void handleFrame(const std::string& frame);
    std::string reply(const std::string& frame, bool& answer);
    void writeAll(const std::string& bytes);

    int master_ = -1;
    int holder_ = -1;  // keeps the line open while the port under test is closed
    int wake_ = -1;
    std::string slaveName_;
    std::string linkDir_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> lateReleased_{false};
    std::atomic<bool> splitReleased_{false};
    std::atomic<size_t> splitHalf_{0};
    std::atomic<size_t> replies_{0};

    mutable std::mutex m_;
    int slave_ = 1;
    std::vector<uint8_t> discrete_, coils_;
    std::vector<int> input_, holding_;
    std::map<int, std::vector<uint8_t>> memory_;
    std::deque<std::string> names_;
    std::deque<Fault> faults_;
    Fault standing_ = Fault::None;
    std::vector<std::string> log_;
};

// A frame with its LRC and CR LF from the hexadecimal body ("010302...").
std::string FrameOf(const std::string& body);

}  // namespace qelmo::monitortest
