// Test helper: a monitor host without widgets. It records what the monitor
// shows, runs the watch list through a script, and plays the user-interface
// thread: posted port events wait in a queue until pump() or the connection
// wait handles them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "qelmo/monitor/monitor.h"
#include "qelmo/monitor/watchlist.h"
#include "qelmo/testing/scriptedmessages.h"

namespace qelmo::monitortest {

class FakeHost : public MonitorHost {
public:
    MonitorContext ctx;
    MonitorOptions opts{"1", "", "9600"};
    std::map<int, std::vector<std::string>> defines;
    Monitor* monitor = nullptr;

    std::string status[7];
    std::vector<std::string> panel6;  // every text of the communication panel
    std::string label;
    bool live = false;  // the grids' values are the controller's of now
    bool led = false;
    bool timer = false;
    testing_support::ScriptedMessageBoxes boxes;
    std::vector<std::string> calls;                             // layout and ladder calls
    std::function<bool(WatchList&)> watchList = [](WatchList&) { return true; };
    // Run while the connection wait handles events (a tick, a Stop click).
    std::function<void()> duringWait;

    MonitorContext context() const override { return ctx; }
    MonitorOptions options() const override { return opts; }
    std::vector<std::string> defineNames(int kind) const override {
        auto it = defines.find(kind);
        return it == defines.end() ? std::vector<std::string>{} : it->second;
    }
    void setStatusText(int panel, const std::string& text) override {
        status[panel] = text;
        if (panel == 6) panel6.push_back(text);
    }
    void setProgramLabel(const std::string& text) override { label = text; }
    void setValuesLive(bool on) override { live = on; }
    void setLed(bool connected) override { led = connected; }
    void setTimerEnabled(bool on) override { timer = on; }
    MessageBoxService& messages() override { return boxes; }
    void processEvents() override {
        if (duringWait) {
            auto f = std::move(duringWait);
            duringWait = nullptr;
            f();
        }
        pumpOnce(1);
    }
    void postSerialEvent(PostedSerialEvent ev) override {
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(std::move(ev));
        }
        cv_.notify_all();
    }
    bool runWatchList(WatchList& list) override { return watchList(list); }
    void setGridShown(int grid, bool shown) override {
        calls.push_back("grid " + std::to_string(grid) + (shown ? " shown" : " hidden"));
    }
    void setMonitorPageShown(bool shown) override { calls.push_back(shown ? "page shown" : "page hidden"); }
    void showMonitorPageOnly() override { calls.push_back("page only"); }
    void clearLadderCellLists() override { calls.push_back("clear cells"); }
    void collectLadderCells(int grid, const std::string& name) override {
        calls.push_back("collect " + std::to_string(grid) + " " + name);
    }
    void repaintLadderCells(int grid, const std::string& name) override {
        calls.push_back("repaint " + std::to_string(grid) + " " + name);
    }
    void refreshLadder() override { calls.push_back("refresh"); }

    // Handles posted events, waiting at most waitMs for the first one.
    void pumpOnce(int waitMs) {
        std::deque<PostedSerialEvent> ready;
        {
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !queue_.empty(); });
            ready.swap(queue_);
        }
        for (auto& ev : ready) {
            codes.push_back(ev.code);
            if (monitor) monitor->HandleSerialEvent(ev);
        }
    }
    // Handles posted events until `done` holds or timeoutMs passes.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            pumpOnce(5);
        }
        return true;
    }
    std::vector<int> codes;  // port events handled, in order

    // Code `first` and later code `then` were handled after position `from`.
    bool follows(size_t from, int first, int then) const {
        size_t i = from;
        while (i < codes.size() && codes[i] != first) ++i;
        while (i < codes.size() && codes[i] != then) ++i;
        return i < codes.size();
    }
    // One tick, then the port events until the reply has been handled and the
    // port has said it is closed again, or the time is up.
    bool request(int timeoutMs = 10000) {
        size_t before = codes.size();
        monitor->SerialTimerTimer();
        return pumpUntil([&] { return follows(before, kSerialDataReceived, kSerialDisconnected); }, timeoutMs);
    }
    // One tick that sends, then the events until the frame has gone out.
    bool send() {
        size_t before = codes.size();
        monitor->SerialTimerTimer();
        return pumpUntil([&] { return follows(before, kSerialConnected, kSerialDataSent); });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<PostedSerialEvent> queue_;
};

}  // namespace qelmo::monitortest
