// A child window for the IDE's tests: tabs with a file name and a modified
// flag, opened, activated and closed as the windows do, with a log of what
// happened. How a tab is saved is each test's own (`SaveTab`); Save All
// hands the tabs to the document manager, which writes them with `WriteTab`.
// `Base` is `ChildWindowOps` or a window service built on it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "qelmo/project/childwindow.h"

namespace qelmo::testing_support {

template <class Base = ChildWindowOps>
class FakeTabbedWindow : public Base {
public:
    struct Tab {
        std::string name;
        bool modified = false;
    };
    std::vector<Tab> tabs;
    int active = -1;
    std::vector<std::string> log;  // "opened X", "closed X" and what the test adds

    int TabCount() const override { return int(tabs.size()); }
    std::string GetFileName(int t) const override { return tabs.at(size_t(t)).name; }
    void SetFileName(int t, const std::string& f) override { tabs.at(size_t(t)).name = f; }
    int ActiveTab() const override { return active; }
    void ActivateTab(int t) override { active = t; }
    bool HasEditor(int) const override { return true; }
    bool IsModified(int t) const override { return tabs.at(size_t(t)).modified; }
    void SetModified(int t, bool m) override { tabs.at(size_t(t)).modified = m; }
    // The active tab's save question first; 2 keeps the tab, and so does any
    // answer but 7 with `keep`.
    int CloseTab(bool keep) override {
        if (active < 0) return kAnswerNo;
        const int answer = this->SaveTab(active, true);
        if (answer == kAnswerCancel || (keep && answer != kAnswerNo)) return answer;
        log.push_back("closed " + platform::path::fileName(tabs[size_t(active)].name));
        tabs.erase(tabs.begin() + active);
        active = std::min(active, int(tabs.size()) - 1);
        return answer;
    }
    // A file already shown activates its tab.
    void OpenFile(const std::string& f) override {
        for (size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].name == f) {
                active = int(i);
                return;
            }
        tabs.push_back({f, false});
        active = int(tabs.size()) - 1;
        log.push_back("opened " + platform::path::fileName(f));
    }
    // Writes a tab into `fileName` for the document manager; false when it
    // cannot. By default it only logs "saved X".
    virtual bool WriteTab(int /*t*/, const std::string& fileName) {
        log.push_back("saved " + platform::path::fileName(fileName));
        return true;
    }
    std::unique_ptr<Document> TabDocument(int t) override { return std::make_unique<TabDoc>(*this, t); }
    void UpdateCaption(int) override {}
    void UpdateStatus(int) override {}
    // The tabs' file names without their folders.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const Tab& t : tabs) names.push_back(platform::path::fileName(t.name));
        return names;
    }

private:
    class TabDoc : public Document {
    public:
        TabDoc(FakeTabbedWindow& w, int t) : w_(w), t_(t) {}
        std::string FileName() const override { return w_.GetFileName(t_); }
        void SetFileName(const std::string& f) override { w_.SetFileName(t_, f); }
        std::string Caption() const override { return platform::path::fileName(FileName()); }
        bool IsModified() const override { return w_.IsModified(t_); }
        void SetModified(bool m) override { w_.SetModified(t_, m); }
        bool Write(const std::string& f, std::string&, std::string&) override { return w_.WriteTab(t_, f); }

    private:
        FakeTabbedWindow& w_;
        int t_;
    };
};

}  // namespace qelmo::testing_support
