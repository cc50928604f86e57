// A child window for the IDE's tests: tabs with a file name and a modified
// flag, opened, activated and closed as the windows do, with a log of what
// happened. How a tab is saved is each test's own (`SaveTab`). `Base` is
// `ChildWindowOps` or a window service built on it.
#pragma once

#include <algorithm>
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
    void UpdateCaption(int) override {}
    void UpdateStatus(int) override {}
    // The tabs' file names without their folders.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const Tab& t : tabs) names.push_back(platform::path::fileName(t.name));
        return names;
    }
};

}  // namespace qelmo::testing_support
