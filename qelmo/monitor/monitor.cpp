#include "qelmo/monitor/monitor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

#include "qelmo/monitor/frames.h"
#include "qelmo/monitor/monitortexts.h"
#include "qelmo/monitor/watchlist.h"

namespace qelmo {

namespace {

// The monitors reachable from the port handler, by port object. The lock also
// keeps a monitor alive while the handler works for it. Never destroyed: the
// program's port object may still report while static objects go.
struct Registry {
    std::mutex mutex;
    std::vector<std::pair<Tserial_event*, Monitor*>> monitors;
};
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

constexpr int kKindOfGrid[kGridCount] = {kKindDigitalInputs, kKindDigitalOutputs, kKindTemperatures,
                                         kKindRegisters, kKindMemory};

constexpr int kProgramNameAddress = 1;  // first byte, counting from 1
constexpr int kProgramNameMemory = 2;   // memory selector of the name text
// The most a request may ask for: its reply (11 characters of frame around
// the data) must fit the port's receive buffer.
constexpr int kReplyRoom = Tserial_event::kMaxReceiveSize - 11;
constexpr int kMaxBitsPerRequest = kReplyRoom / 2 * 8;  // two characters per 8 bits
constexpr int kMaxWordsPerRequest = kReplyRoom / 4;     // four characters per word
static_assert(11 + 2 * kMaxRegionBytes <= Tserial_event::kMaxReceiveSize, "a memory reply must fit the buffer");
static_assert(kMaxWordsPerRequest == 61, "kTextTooFarApart names the limit");
constexpr int kRegistersPerRun = 16;

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

bool equalNoCase(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

// A decimal number (blanks around it allowed); false for anything else.
bool parseNumber(const std::string& text, long& value) {
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos || e - b + 1 > 9) return false;
    value = 0;
    for (size_t i = b; i <= e; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The name after "- " in column 0.
std::string rowName(const std::string& item) {
    size_t p = item.find("- ");
    return p == std::string::npos ? std::string() : item.substr(p + 2);
}

int bitReplyLength(int q) { return 11 + 2 * ((q + 7) / 8); }

}  // namespace

int GridForKind(int kind) {
    for (int g = 0; g < kGridCount; ++g) {
        if (kKindOfGrid[g] == kind) return g;
    }
    return -1;
}

Monitor::Monitor(MonitorHost& host, Tserial_event& port) : host_(host), port_(port) {
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        registry().monitors.emplace_back(&port_, this);
    }
    port_.SetEventHandler(&Monitor::OnSerialEvent);
    // A reply ends at its line feed, so a short one (an exception) is not
    // left waiting for the full length.
    port_.SetReceiveFrame(':', '\n');
}

Monitor::~Monitor() {
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto& m = registry().monitors;
        m.erase(std::remove_if(m.begin(), m.end(), [this](const auto& e) { return e.second == this; }), m.end());
    }
    port_.Close();
}

// ---- Port events ----

void Monitor::OnSerialEvent(Tserial_event* port, int code) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    for (const auto& [p, monitor] : registry().monitors) {
        if (p == port) {
            monitor->onEventThread(code);
            return;
        }
    }
}

void Monitor::onEventThread(int code) {
    PostedSerialEvent ev;
    ev.code = code;
    switch (code) {
    case kSerialConnected: portConnected_.store(true); break;
    case kSerialDisconnected: portConnected_.store(false); break;
    case kSerialDataSent: awaitingReply_.store(true); break;
    case kSerialDataReceived: {
        awaitingReply_.store(false);
        int n = std::clamp(port_.ReceivedCount(), 0, Tserial_event::kMaxReceiveSize);
        ev.bytes.assign(port_.ReceiveBuffer(), static_cast<size_t>(n));
        break;
    }
    default: return;  // modem events are off
    }
    host_.postSerialEvent(std::move(ev));
}

void Monitor::HandleSerialEvent(const PostedSerialEvent& ev) {
    switch (ev.code) {
    case kSerialConnected:
        host_.setStatusText(6, port_.PortName() + kTextConnectedSuffix);
        host_.setLed(true);
        break;
    case kSerialDisconnected:
        host_.setStatusText(6, kTextSerialDisconnected);
        host_.setLed(false);
        break;
    case kSerialDataSent: host_.setStatusText(6, kTextSendingData); break;
    case kSerialDataReceived: {
        host_.setStatusText(6, kTextDataReceived);
        port_.Close();
        MonitorReply reply = HandleMonitorReply(static_cast<int>(ev.bytes.size()), ev.bytes.data());
        if (reply.hasStatus) host_.setStatusText(1, reply.status);
        if (reply.outcome == ReplyOutcome::Decoded) {
            FillMonitorGrid(reply.kind, reply.text);
        } else if (!stopped_) {
            // A reply that cannot be used (wrong check byte, an exception, a
            // function not asked for) refreshes nothing: until a whole cycle
            // of requests has been answered again, the values are old.
            badReplyInCycle_ = true;
            SetValuesLive(false);
            ShowProgramLabel(kTextBadReply);
        }
        port_.ReleaseReceive();
        if (!stopped_) host_.setTimerEnabled(true);
        break;
    }
    default: break;
    }
}

// ---- Commands ----

void Monitor::PrepareMonitor() {
    ShowProgramLabel("");
    MonitorContext ctx = host_.context();
    bool ladder = !ctx.ladderFiles.empty();
    if (ladder) host_.clearLadderCellLists();
    if (!ladder && ctx.codeFiles.empty()) {
        host_.messages().Show(kTextNoFileOpen, kCaptionError, DialogIcon::Information);
        return;
    }
    if (!ladder) {
        host_.setBottomSplitterShown(false);
        host_.showMonitorPageOnly();
    }

    WatchListSources src;
    src.digitalInputs = host_.defineNames(kKindDigitalInputs);
    src.digitalOutputs = host_.defineNames(kKindDigitalOutputs);
    src.analogInputs = host_.defineNames(kKindTemperatures);
    src.protocolRegisters = host_.defineNames(kKindRegisters);
    src.ladderFiles = ctx.ladderFiles;
    src.currentFolder = ctx.currentFolder;
    src.firstCodeFile = ctx.codeFiles.empty() ? std::string() : ctx.codeFiles.front();
    src.projectBaseName = ctx.projectBaseName;
    WatchList list(memoryRegions_, std::move(src));
    auto tickRows = [](std::vector<WatchItem>& items, const std::vector<MonitorGridRow>& rows) {
        for (auto& item : items) {
            for (const auto& row : rows) {
                if (equalNoCase(item.text, row.item)) item.checked = true;
            }
        }
    };
    tickRows(list.tp, grids_[kGridTP]);
    tickRows(list.memory, grids_[kGridMemory]);

    host_.setMonitorPageShown(true);
    if (!host_.runWatchList(list)) {
        host_.setMonitorPageShown(false);
        return;
    }
    for (int g = 0; g < kGridCount; ++g) host_.setGridShown(g, false);
    const std::vector<WatchItem>* lists[kGridCount] = {&list.sdi, &list.sdc, &list.tp, &list.protreg, &list.memory};
    for (int g = 0; g < kGridCount; ++g) {
        std::vector<std::string> items;
        for (const auto& i : *lists[g]) {
            if (i.checked) items.push_back(i.text);
        }
        setGridItems(g, items);
        if (ladder && (g == kGridSDI || g == kGridSDC || g == kGridPR)) {
            for (const auto& row : grids_[g]) host_.collectLadderCells(g, rowName(row.item));
        }
        host_.setGridShown(g, !items.empty());
    }
    host_.setBottomSplitterShown(true);
    // The Monitor page stays, with its Start button, whatever was ticked
    // (with nothing ticked Start still checks the controller's program name),
    // and the panel stays shown: the grids just chosen do not vanish.
}

void Monitor::setGridItems(int g, const std::vector<std::string>& items) {
    grids_[g].clear();
    for (const auto& i : items) grids_[g].push_back({i, ""});
    host_.gridRowsChanged(g);
}

void Monitor::startButtonClick() {
    ShowProgramLabel(kTextTryingToConnect);
    MonitorContext ctx = host_.context();
    const std::string identified = programIdentified_ ? expectedProgramName_ : std::string();
    // An open project's program is the one its build names, whichever tab is
    // in front; without a project, the Code tab in front names it.
    if (!ctx.projectProgram.empty()) {
        expectedProgramName_ = upper(ctx.projectProgram);
    } else if (!ctx.ladderFiles.empty()) {
        expectedProgramName_ = upper(ctx.projectBaseName);
    } else if (!ctx.codeFiles.empty()) {
        std::string caption = ctx.activeCodeCaption;
        size_t p = upper(caption).find(".QV");
        expectedProgramName_ = upper(caption.substr(0, p));
    }
    // Start again while polling keeps the identification, unless the program
    // now expected is another than the one the controller was found to run.
    if (programIdentified_ && identified != expectedProgramName_) programIdentified_ = false;
    BuildMonitorQueue();
}

void Monitor::stopButtonClick() {
    StopMonitorTimer();
    stopped_ = true;
    awaitingReply_.store(false);
    host_.setLed(false);
    ValuesGoStale(kTextDisconnected);
}

void Monitor::ValuesGoStale(const std::string& label) {
    ShowProgramLabel(label);
    SetValuesLive(false);
    programIdentified_ = false;
    badReplyInCycle_ = badReplyLastCycle_ = false;
}

void Monitor::SetValuesLive(bool live) {
    if (live == valuesLive_) return;
    valuesLive_ = live;
    host_.setValuesLive(live);
    // The diagram's marks follow: none while the values are old, and every
    // one painted from the values (changed or not) once they are live again.
    if (!host_.context().ladderFiles.empty()) host_.refreshLadder();
}

void Monitor::ShowProgramLabel(const std::string& text) {
    programLabel_ = text;
    host_.setProgramLabel(text);
}

void Monitor::clearButtonClick() {
    for (int g = 0; g < kGridCount; ++g) {
        for (size_t r = 0; r < grids_[g].size(); ++r) {
            grids_[g][r].value.clear();
            host_.gridValueChanged(g, static_cast<int>(r));
        }
    }
    if (!host_.context().ladderFiles.empty()) host_.refreshLadder();
}

std::optional<std::string> Monitor::LiveValue(const std::string& operand) const {
    if (!programIdentified_ || !valuesLive_) return std::nullopt;
    for (int g : {kGridSDI, kGridSDC, kGridPR}) {
        for (const MonitorGridRow& row : grids_[g]) {
            const size_t dash = row.item.find('-');
            if (dash != std::string::npos && row.item.compare(std::min(dash + 2, row.item.size()), std::string::npos, operand) == 0)
                return row.value;
        }
    }
    return std::nullopt;
}

void Monitor::CloseProject() {
    host_.setMonitorPageShown(false);
    for (int g = 0; g < kGridCount; ++g) setGridItems(g, {});
    memoryRegions_.clear();
}

// ---- Queue ----

void Monitor::BuildMonitorFrame(int kind, int first, int value, int last) {
    monitorFrame_ = qelmo::BuildMonitorFrame(kind, slave_, first, value, last);
}

void Monitor::BuildMonitorQueue() {
    requests_.clear();
    monitorIndex_ = 0;
    ++queueGeneration_;
    stopped_ = false;
    host_.setTimerEnabled(true);

    long slave;
    if (!parseNumber(host_.options().plcId, slave) || slave > 255) {
        host_.setTimerEnabled(false);
        stopped_ = true;
        ValuesGoStale(kTextDisconnected);
        host_.messages().Show(std::string(kTextControllerNumberNotConfigured) + kTextGoToOptions,
                              kCaptionControllerNumber, DialogIcon::Information);
        return;
    }
    slave_ = static_cast<int>(slave);

    auto queueNameCheck = [this] {
        BuildMonitorFrame(kKindMemory, kProgramNameAddress, kProgramNameMemory, kProgramNameBytes);
        QueueMonitorRequest(11 + 2 * kProgramNameBytes);
    };
    if (!programIdentified_) {
        queueNameCheck();
        return;
    }
    for (int kind : {kKindDigitalInputs, kKindDigitalOutputs, kKindTemperatures}) {
        int first, last, length;
        if (!ComputeMonitorRange(kind, first, last, length)) {
            // Rows whose span needs a reply longer than the receive buffer.
            const int g = GridForKind(kind);
            if (!grids_[g].empty() && GetMonitorRowAddress(0, g) >= 0) host_.setStatusText(1, kTextTooFarApart);
            continue;
        }
        BuildMonitorFrame(kind, first, 0, last);
        QueueMonitorRequest(length);
    }
    for (const auto& run : ComputeRegisterRuns()) {
        BuildMonitorFrame(kKindRegisters, run.start + 1, 0, run.start + run.count);
        QueueRegisterRequest(run.replyLength, run.firstRow);
    }
    for (size_t r = 0; r < grids_[kGridMemory].size(); ++r) {
        int first, last, value, length;
        if (!ComputeMemoryRange(static_cast<int>(r), first, last, value, length)) continue;
        BuildMonitorFrame(kKindMemory, first + 1, value, last);
        QueueMonitorRequest(length, static_cast<int>(r));
    }
    // Nothing watched: the program's name goes on being read, so that
    // "Program Found" stays only while the controller answers with it.
    if (requests_.empty()) queueNameCheck();
}

bool Monitor::ComputeMonitorRange(int kind, int& first, int& last, int& replyLength) const {
    int g = GridForKind(kind);
    if (g < 0 || grids_[g].empty()) return false;
    int a0 = GetMonitorRowAddress(0, g);
    int an = GetMonitorRowAddress(static_cast<int>(grids_[g].size()) - 1, g);
    if (a0 < 0 || an < a0) return false;
    first = a0 + 1;
    last = an + 1;
    int q = last - first + 1;
    // The reply must fit the receive buffer.
    if (kind == kKindTemperatures) {
        if (q > kMaxWordsPerRequest) return false;
        replyLength = 11 + 4 * q;
    } else {
        if (q > kMaxBitsPerRequest) return false;
        replyLength = bitReplyLength(q);
    }
    return true;
}

std::vector<RegisterRun> Monitor::ComputeRegisterRuns() const {
    std::vector<RegisterRun> runs;
    const auto& rows = grids_[kGridPR];
    int n = static_cast<int>(rows.size());
    int i = 0;
    while (i < n) {
        int a = GetMonitorRowAddress(i, kGridPR);
        if (a < 0 || a > 0xFFFF) {
            ++i;
            continue;
        }
        int c = 1;
        while (i + c < n && c < kRegistersPerRun && GetMonitorRowAddress(i + c, kGridPR) == a + c) ++c;
        runs.push_back({a, i, c, 11 + 4 * c});
        i += c;
    }
    return runs;
}

bool Monitor::ComputeMemoryRange(int row, int& first, int& last, int& value, int& replyLength) const {
    if (row < 0 || row >= static_cast<int>(grids_[kGridMemory].size())) return false;
    MemoryRegion region;
    std::string error;
    // Rows come from the checked memory list; a bad one is passed over.
    if (!ParseMemoryRegion(grids_[kGridMemory][static_cast<size_t>(row)].item, region, error)) return false;
    first = region.first;
    last = region.last;
    value = region.xAddr;
    replyLength = 11 + 2 * (last - first);
    return true;
}

void Monitor::QueueMonitorRequest(int replyLength, int memoryRow) {
    for (const auto& r : requests_) {
        if (equalNoCase(r.frame, monitorFrame_)) return;
    }
    requests_.push_back({monitorFrame_, replyLength, -1, memoryRow});
}

void Monitor::QueueRegisterRequest(int replyLength, int firstRow) {
    for (const auto& r : requests_) {
        if (equalNoCase(r.frame, monitorFrame_)) return;
    }
    requests_.push_back({monitorFrame_, replyLength, firstRow, -1});
}

// ---- Tick and port ----

void Monitor::SerialTimerTimer() {
    // A tick that comes while the connection wait handles events leaves the
    // port being opened alone.
    if (inTick_) return;
    inTick_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inTick_};

    if (awaitingReply_.load() && portConnected_.load()) {
        if (++waitTicks_ < kReplyTicks) return;
        waitTicks_ = 0;
        StopMonitorTimer();
        awaitingReply_.store(false);  // that reply is given up
        // The controller went silent: its values are old, and the one that
        // answers next (it may be another, or run another program) is asked
        // for its program's name first.
        ValuesGoStale(kTextNoReply);
        BuildMonitorQueue();
        return;
    }
    if (requests_.empty()) return;
    if (monitorIndex_ >= requests_.size()) {
        requests_.clear();
        monitorIndex_ = 0;
        badReplyLastCycle_ = badReplyInCycle_;
        badReplyInCycle_ = false;
        BuildMonitorQueue();
        if (requests_.empty()) return;
    }
    MonitorRequest request = requests_[monitorIndex_];
    unsigned generation = queueGeneration_;
    port_.SetReceiveSize(request.replyLength);
    switch (ConnectMonitorPort()) {
    case kConnected:
        SendNextMonitorRequest(request);
        if (generation == queueGeneration_) ++monitorIndex_;
        break;
    case kBadBaudRate:
        host_.setTimerEnabled(false);
        stopped_ = true;
        ValuesGoStale(kTextDisconnected);
        host_.messages().Show(std::string(kTextBaudRateNotConfigured) + kTextGoToOptions, kCaptionBaudRate,
                              DialogIcon::Information);
        break;
    case kOpenFailed: {
        host_.setTimerEnabled(false);
        stopped_ = true;
        ValuesGoStale(kTextDisconnected);
        std::string port = host_.options().commPort;
        host_.messages().Show(kTextConnectErrorStart + port + kTextConnectErrorMiddle + port + kTextConnectErrorEnd,
                              kCaptionCommPort, DialogIcon::Information);
        break;
    }
    default: break;
    }
}

int Monitor::ConnectMonitorPort() {
    if (portConnected_.load()) {
        port_.Close();
        return kWasOpen;
    }
    MonitorOptions opt = host_.options();
    long baud;
    if (!parseNumber(opt.commBaud, baud)) return kBadBaudRate;
    if (port_.Open(opt.commPort, static_cast<uint32_t>(baud), 0, 7, false) != 0) return kOpenFailed;

    connecting_ = true;
    connectCancelled_ = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectWaitMs);
    do {
        host_.processEvents();
    } while (!portConnected_.load() && !connectCancelled_ && std::chrono::steady_clock::now() < deadline);
    connecting_ = false;
    if (connectCancelled_) return kCancelled;
    if (!portConnected_.load()) {
        // The thread never said it was connected: count it as an open failure.
        port_.Close();
        return kOpenFailed;
    }
    return kConnected;
}

bool Monitor::DisconnectMonitorPort() {
    bool was = portConnected_.load();
    port_.Close();
    if (connecting_) connectCancelled_ = true;
    return was;
}

void Monitor::StopMonitorTimer() {
    host_.setTimerEnabled(false);
    DisconnectMonitorPort();
}

void Monitor::SendNextMonitorRequest(const MonitorRequest& request) {
    const std::string& f = request.frame;
    if (f.size() > 4 && f.compare(3, 2, "03") == 0) currentRegisterRow_ = request.firstRow;
    if (f.size() > 4 && f.compare(3, 2, "41") == 0) currentMemoryRow_ = request.memoryRow;
    waitTicks_ = 0;
    port_.Send(f.data(), static_cast<int>(f.size()));
}

// ---- Replies ----

int Monitor::GetMonitorRowAddress(int row, int grid) const {
    if (grid < 0 || grid >= kGridCount || row < 0 || row >= static_cast<int>(grids_[grid].size())) return -1;
    const std::string& item = grids_[grid][static_cast<size_t>(row)].item;
    long number;
    if (!parseNumber(item.substr(0, item.find("- ")), number) || number < 1) return -1;
    return static_cast<int>(number - 1);
}

bool Monitor::MonitorRowsContiguous(int grid) const {
    for (int r = 1; r < static_cast<int>(grids_[grid].size()); ++r) {
        if (GetMonitorRowAddress(r, grid) > GetMonitorRowAddress(r - 1, grid) + 1) return false;
    }
    return true;
}

void Monitor::FillMonitorGrid(int kind, const std::string& text) {
    int g = GridForKind(kind);
    if (kind == kKindMemory && currentMemoryRow_ < 0) {
        // The program-name reply: the first one identifies the program, a
        // later one (nothing else watched) checks it is still the one.
        std::vector<uint8_t> data = ReplyDataBytes(text);
        controllerProgramName_.clear();
        for (size_t i = 0; i < data.size() && i < kProgramNameBytes && data[i] != 0; ++i)
            controllerProgramName_ += static_cast<char>(data[i]);
        programIdentified_ = CheckProgramName();
        if (!programIdentified_) SetValuesLive(false);
        return;
    }
    if (kind == kKindDigitalInputs || kind == kKindDigitalOutputs) {
        std::vector<uint8_t> data = ReplyDataBytes(text);
        auto& rows = grids_[g];
        bool contiguous = MonitorRowsContiguous(g);
        int a0 = GetMonitorRowAddress(0, g);
        for (size_t r = 0; r < rows.size(); ++r) {
            int k = contiguous ? static_cast<int>(r) : GetMonitorRowAddress(static_cast<int>(r), g) - a0;
            int bit = ReplyBit(data, k);
            if (bit < 0) continue;
            std::string value = bit ? "1" : "0";
            if (value == rows[r].value) continue;
            rows[r].value = value;
            host_.gridValueChanged(g, static_cast<int>(r));
            host_.repaintLadderCells(g, rowName(rows[r].item));
        }
    } else if (kind == kKindTemperatures) {
        std::vector<int> words = ReplyWords(text);
        auto& rows = grids_[g];
        bool contiguous = MonitorRowsContiguous(g);
        int a0 = GetMonitorRowAddress(0, g);
        for (size_t r = 0; r < rows.size(); ++r) {
            int k = contiguous ? static_cast<int>(r) : GetMonitorRowAddress(static_cast<int>(r), g) - a0;
            if (k < 0 || k >= static_cast<int>(words.size())) continue;
            int w = words[static_cast<size_t>(k)];
            rows[r].value = std::to_string(w) + (w >= 1 && w <= 4094 ? kTextDegrees : kTextTemperatureError);
            host_.gridValueChanged(g, static_cast<int>(r));
        }
    } else if (kind == kKindRegisters) {
        std::vector<int> words = ReplyWords(text);
        auto& rows = grids_[g];
        for (size_t k = 0; k < words.size(); ++k) {
            long row = static_cast<long>(currentRegisterRow_) + static_cast<long>(k);
            if (currentRegisterRow_ < 0 || row >= static_cast<long>(rows.size())) break;
            std::string value = std::to_string(words[k]);
            auto& cell = rows[static_cast<size_t>(row)];
            if (value == cell.value) continue;
            cell.value = value;
            host_.gridValueChanged(g, static_cast<int>(row));
            host_.repaintLadderCells(g, rowName(cell.item));
        }
    } else if (kind == kKindMemory) {
        std::vector<uint8_t> data = ReplyDataBytes(text);
        auto& rows = grids_[g];
        if (currentMemoryRow_ >= static_cast<int>(rows.size())) return;
        std::string value;
        if (data.size() == 1) {
            value = std::to_string(data[0]);
        } else if (data.size() == 2) {
            value = std::to_string(data[0] + 256 * data[1]);
        } else {
            // No number of this size: the bytes in address order.
            for (size_t i = 0; i < data.size(); ++i) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X", data[i]);
                if (i) value += ' ';
                value += hex;
            }
        }
        rows[static_cast<size_t>(currentMemoryRow_)].value = value;
        host_.gridValueChanged(g, currentMemoryRow_);
    }
    // Kind 6 has no grid.
    if (programIdentified_ && !badReplyInCycle_ && !badReplyLastCycle_) {
        // A grid reply in a cycle without bad replies: the values are live,
        // and the label says again whose they are (after Start, or after the
        // controller was silent or its replies were bad).
        SetValuesLive(true);
        const std::string found = kTextProgramFound + expectedProgramName_;
        if (programLabel_ != found) ShowProgramLabel(found);
    }
}

bool Monitor::CheckProgramName() {
    size_t p = controllerProgramName_.find(".QV");
    std::string name = p == std::string::npos ? std::string() : controllerProgramName_.substr(0, p);
    // An empty name never matches: nothing open must not pass for a program.
    if (!name.empty() && name == expectedProgramName_) {
        ShowProgramLabel(kTextProgramFound + name);
        return true;
    }
    ShowProgramLabel(kTextProgramNotFound);
    return false;
}

}  // namespace qelmo
