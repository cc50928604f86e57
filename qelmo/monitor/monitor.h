// The controller monitor's polling: the watch-list command that fills the
// five grids, Start, Stop and Clear, the request queue built from the grids,
// the 250 ms tick that sends one request per tick through the serial port
// object, the program-name check, and the decoding of replies into the grids.
//
// All of it runs on the user-interface thread except OnSerialEvent, which the
// port's event thread calls: it sets the two atomic flags, copies a reply out
// of the port and posts the rest to the user-interface thread through the
// host. The host is the main window: it owns the widgets, the timer, the
// option values, the define tables and the open files.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "qelmo/monitor/serialevent.h"
#include "qelmo/project/messagebox.h"

namespace qelmo {

class WatchList;

// The five grids, in the order the watch list fills them.
enum MonitorGridId : int {
    kGridSDI = 0,     // digital inputs (kind 0)
    kGridSDC = 1,     // digital outputs (kind 1)
    kGridTP = 2,      // temperature inputs (kind 2)
    kGridPR = 3,      // protocol registers (kind 4)
    kGridMemory = 4,  // memory regions (kind 5)
    kGridCount = 5,
};

// The grid that shows a request kind; -1 for kinds 3 and 6.
int GridForKind(int kind);

struct MonitorGridRow {
    std::string item;   // column 0: "7- NAME" or a memory region line
    std::string value;  // column 1
};

// One queued request: its frame, the reply length the read waits for and,
// for a register run or a memory region, the grid row its values go to.
struct MonitorRequest {
    std::string frame;
    int replyLength = 0;
    int firstRow = -1;
    int memoryRow = -1;
};

// A register run of GridPR: consecutive addresses, at most 16 registers.
struct RegisterRun {
    int start = 0;  // address of the first register (0-based)
    int firstRow = 0;
    int count = 0;
    int replyLength = 0;
};

// The option values the monitor reads (Tools > Options > Monitor).
struct MonitorOptions {
    std::string plcId;     // controller number, decimal
    std::string commPort;  // device path
    std::string commBaud;  // baud rate, decimal
};

// What is open in the IDE.
struct MonitorContext {
    std::vector<std::string> ladderFiles;  // open ladder tabs (an open project)
    std::vector<std::string> codeFiles;    // open Code tabs
    std::string activeCodeCaption;         // caption of the active Code tab
    std::string projectBaseName;           // project file without folder and extension
    // While a project is open: the base name of its build file (its output
    // name), whose upper-cased form the build stores as the program's name.
    std::string projectProgram;
    std::string currentFolder;
};

// A port event handed from the event thread to the user-interface thread.
struct PostedSerialEvent {
    int code = 0;
    std::string bytes;  // the received bytes, for code 3
};

class MonitorHost {
public:
    virtual ~MonitorHost() = default;

    virtual MonitorContext context() const = 0;
    virtual MonitorOptions options() const = 0;
    // The define table of a kind (0 digital inputs, 1 digital outputs,
    // 2 analog inputs, 4 protocol registers): names by entry number - 1,
    // empty for free or unnamed entries.
    virtual std::vector<std::string> defineNames(int kind) const = 0;

    // Status bar panels: 1 the reply check, 6 the communication status.
    virtual void setStatusText(int panel, const std::string& text) = 0;
    virtual void setProgramLabel(const std::string& text) = 0;
    // The grids' values are those the controller is sending now (live), or
    // those of a reply before it stopped answering or polling stopped.
    virtual void setValuesLive(bool /*live*/) {}
    // The tool-bar indicator: lit (lime) while connected, dark green otherwise.
    virtual void setLed(bool connected) = 0;
    virtual void setTimerEnabled(bool on) = 0;
    // The message boxes (information boxes with an OK button).
    virtual MessageBoxService& messages() = 0;
    // Handles pending user-interface events (the connection wait).
    virtual void processEvents() = 0;
    // Called on the event thread: deliver `ev` to Monitor::HandleSerialEvent
    // on the user-interface thread (dropped when the monitor is gone).
    virtual void postSerialEvent(PostedSerialEvent ev) = 0;
    // Shows the watch-list dialog modally; true when closed with OK.
    virtual bool runWatchList(WatchList& list) = 0;

    // The monitor page and its grids.
    virtual void gridRowsChanged(int /*grid*/) {}
    virtual void gridValueChanged(int /*grid*/, int /*row*/) {}
    virtual void setGridShown(int /*grid*/, bool /*shown*/) {}
    virtual void setBottomSplitterShown(bool /*shown*/) {}
    virtual void setMonitorPageShown(bool /*shown*/) {}
    // A file but no project open: the project manager panel at 168 pixels
    // with the Monitor page as its only page (its splitters are hidden first).
    virtual void showMonitorPageOnly() {}

    // The active ladder diagram's monitor cell lists (grids SDI, SDC, PR).
    virtual void clearLadderCellLists() {}
    virtual void collectLadderCells(int /*grid*/, const std::string& /*name*/) {}
    virtual void repaintLadderCells(int /*grid*/, const std::string& /*name*/) {}
    virtual void refreshLadder() {}
};

class Monitor {
public:
    // Ticks spent waiting for a reply before the queue starts again.
    static constexpr int kReplyTicks = 7;
    // The most the connection wait lasts; then the open counts as failed.
    static constexpr int kConnectWaitMs = 2000;
    static constexpr int kProgramNameBytes = 16;

    // Registers with the port so that OnSerialEvent reaches this monitor.
    Monitor(MonitorHost& host, Tserial_event& port);
    // Stops polling and closes the port; later port events are dropped.
    ~Monitor();
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // The handler to register with Tserial_event::SetEventHandler.
    static void OnSerialEvent(Tserial_event* port, int code);

    // Commands.
    void MonitorStartClick() { PrepareMonitor(); }
    void PrepareMonitor();
    void startButtonClick();
    void stopButtonClick();
    void clearButtonClick();
    // Closing the project: empty grids and no memory regions.
    void CloseProject();
    // The live value of an operand while polling (the controller's program
    // identified, not stopped): grids SDI, SDC and PR in
    // this order, row by row, the first row whose name (column 0 from the
    // second character after its first "-") equals the operand gives its
    // value; none when not polling or no row has that name.
    std::optional<std::string> LiveValue(const std::string& operand) const;

    // The tick of SerialTimer.
    void SerialTimerTimer();
    // A port event on the user-interface thread.
    void HandleSerialEvent(const PostedSerialEvent& ev);

    // Queue.
    void BuildMonitorQueue();
    bool ComputeMonitorRange(int kind, int& first, int& last, int& replyLength) const;
    std::vector<RegisterRun> ComputeRegisterRuns() const;
    bool ComputeMemoryRange(int row, int& first, int& last, int& value, int& replyLength) const;
    void QueueMonitorRequest(int replyLength, int memoryRow = -1);
    void QueueRegisterRequest(int replyLength, int firstRow);
    // Builds the frame of a request into monitorFrame.
    void BuildMonitorFrame(int kind, int first, int value, int last);

    // Port.
    enum ConnectResult { kConnected = 0, kBadBaudRate = 1, kOpenFailed = 2, kWasOpen = 3, kCancelled = 4 };
    int ConnectMonitorPort();
    bool DisconnectMonitorPort();
    void StopMonitorTimer();
    void SendNextMonitorRequest(const MonitorRequest& request);

    // Replies.
    void FillMonitorGrid(int kind, const std::string& text);
    bool CheckProgramName();
    int GetMonitorRowAddress(int row, int grid) const;
    bool MonitorRowsContiguous(int grid) const;

    // State.
    const std::vector<MonitorGridRow>& grid(int g) const { return grids_[g]; }
    // Sets a grid's rows (the watch list does this after OK).
    void setGridItems(int g, const std::vector<std::string>& items);
    std::vector<std::string>& memoryRegions() { return memoryRegions_; }
    const std::vector<MonitorRequest>& requests() const { return requests_; }
    size_t monitorIndex() const { return monitorIndex_; }
    const std::string& monitorFrame() const { return monitorFrame_; }
    bool programIdentified() const { return programIdentified_; }
    // The grids show what the controller sends now: a grid reply has come in
    // since polling (re)started and none has been missed since.
    bool valuesLive() const { return valuesLive_; }
    const std::string& expectedProgramName() const { return expectedProgramName_; }
    const std::string& controllerProgramName() const { return controllerProgramName_; }
    bool portConnected() const { return portConnected_.load(); }
    bool awaitingReply() const { return awaitingReply_.load(); }
    int waitTicks() const { return waitTicks_; }

private:
    void onEventThread(int code);
    // Polling ended (Stop, a port that failed) or the controller went
    // silent: the values on the page are old.
    void ValuesGoStale(const std::string& label);
    void SetValuesLive(bool live);
    void ShowProgramLabel(const std::string& text);

    MonitorHost& host_;
    Tserial_event& port_;

    std::vector<MonitorGridRow> grids_[kGridCount];
    std::vector<std::string> memoryRegions_;
    std::vector<MonitorRequest> requests_;
    size_t monitorIndex_ = 0;
    unsigned queueGeneration_ = 0;
    std::string monitorFrame_;
    int slave_ = 1;
    std::atomic<bool> portConnected_{false};
    std::atomic<bool> awaitingReply_{false};
    int waitTicks_ = 0;
    bool programIdentified_ = false;
    bool valuesLive_ = false;
    // A reply of this cycle of requests, or of the one before, could not be
    // used: the values are not all being refreshed.
    bool badReplyInCycle_ = false;
    bool badReplyLastCycle_ = false;
    std::string programLabel_;
    std::string expectedProgramName_;
    std::string controllerProgramName_;
    std::string connectedPortName_;
    int currentRegisterRow_ = -1;
    int currentMemoryRow_ = -1;
    // Polling was stopped (Stop, a connection error): a reply that still comes
    // in does not start the timer again.
    bool stopped_ = true;
    bool inTick_ = false;
    bool connecting_ = false;
    bool connectCancelled_ = false;
};

}  // namespace qelmo
