// A child window for the IDE's tests: tabs with a file name and a modified
// flag, opened, activated and removed as the windows do, with a log of what
// happened. Each tab has its document, listed with the registry the main
// window hands over (`UseDocuments`); the registry writes it with
// `WriteTab`. `Base` is `ChildWindowOps` or a window service built on it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "qelmo/project/childwindow.h"

namespace qelmo::testing_support {

// What a window service built on `ChildWindowOps` already does its own way,
// a plain fake window does as a text window without places does.
template <class Base>
class FakeWindowOps : public Base {};
template <>
class FakeWindowOps<ChildWindowOps> : public ChildWindowOps {
public:
    bool PlaceOfTab(int /*tab*/, TabPlace& /*place*/) const override { return false; }
    void OpenAtPlace(const std::string& fileName, const TabPlace& /*place*/) override { OpenFile(fileName); }
    void ShowCurrentFile(const std::string& fileName) override { OpenFile(fileName); }
};

template <class Base = ChildWindowOps>
class FakeTabbedWindow : public FakeWindowOps<Base> {
public:
    struct Tab {
        std::string name;
        bool modified = false;
    };
    std::vector<Tab> tabs;
    int active = -1;
    std::vector<std::string> log;  // "opened X", "closed X" and what the test adds
    // The window its documents say they are in, and the caption of a tab without a file.
    Window holder = Window::Code;
    std::string untitled = "Untitled";

    void UseDocuments(DocumentRegistry& registry) override {
        registry_ = &registry;
        Sync();
    }
    int TabCount() const override { return int(tabs.size()); }
    std::string GetFileName(int t) const override { return tabs.at(size_t(t)).name; }
    int ActiveTab() const override { return active; }
    void ActivateTab(int t) override { active = t; }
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
        Sync();
    }
    Document* TabDocument(int t) override {
        Sync();
        return t >= 0 && t < int(docs_.size()) ? docs_[size_t(t)].get() : nullptr;
    }
    // The tab goes, and its document with it.
    void RemoveTab(int t) override {
        Sync();
        if (t < 0 || t >= int(tabs.size())) return;
        log.push_back("closed " + platform::path::fileName(tabs[size_t(t)].name));
        tabs.erase(tabs.begin() + t);
        docs_.erase(docs_.begin() + t);
        active = std::min(active, int(tabs.size()) - 1);
    }
    // Writes a tab into `fileName` for the registry; false when it cannot.
    // By default it only logs "saved X".
    virtual bool WriteTab(int /*t*/, const std::string& fileName) {
        log.push_back("saved " + platform::path::fileName(fileName));
        return true;
    }
    // The tabs' file names without their folders.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const Tab& t : tabs) names.push_back(platform::path::fileName(t.name));
        return names;
    }

private:
    class TabDoc : public Document {
    public:
        explicit TabDoc(FakeTabbedWindow& w) : w_(w) {}
        std::string FileName() const override { return w_.tabs.at(Index()).name; }
        void SetFileName(const std::string& f) override { w_.tabs.at(Index()).name = f; }
        std::string Caption() const override {
            return FileName().empty() ? w_.untitled : platform::path::fileName(FileName());
        }
        bool IsModified() const override { return w_.tabs.at(Index()).modified; }
        void SetModified(bool m) override { w_.tabs.at(Index()).modified = m; }
        WriteResult Write(const std::string& f) override { return WriteResult::Of(w_.WriteTab(int(Index()), f)); }
        Window Holder() const override { return w_.holder; }
        void Discard() override { w_.RemoveTab(int(Index())); }

    private:
        size_t Index() const {
            for (size_t i = 0; i < w_.docs_.size(); ++i)
                if (w_.docs_[i].get() == this) return i;
            return w_.docs_.size();
        }
        FakeTabbedWindow& w_;
    };
    // One document per tab, made also for the tabs a test added itself.
    void Sync() {
        while (docs_.size() < tabs.size()) {
            docs_.push_back(std::make_unique<TabDoc>(*this));
            if (registry_) registry_->Register(*docs_.back());
        }
    }
    std::vector<std::unique_ptr<TabDoc>> docs_;
    DocumentRegistry* registry_ = nullptr;
};

}  // namespace qelmo::testing_support
