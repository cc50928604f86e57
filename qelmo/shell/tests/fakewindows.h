// Stand-ins for the three child windows and the main window around the file
// commands: tabs with a modified flag, save questions answered from a
// script, and a log of what the main window was asked to do.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "qelmo/shell/filecommands.h"
#include "qelmo/testing/scriptedmessages.h"

namespace qelmo::testing_support {

class FakeFilesHost : public FileCommandsHost {
public:
    ScriptedMessageBoxes boxes;              // every box unexpected unless scripted
    std::deque<int> saveWindowAnswers;
    std::vector<SaveWindowContent> saveWindows;
    std::deque<std::vector<std::string>> openChoices;  // an empty choice cancels
    std::vector<int> openFilterIndexes;
    std::deque<std::string> saveNames;       // "" cancels
    std::vector<std::string> offeredNames;
    int selectedTab = 0;
    std::vector<std::string> tabTexts = {" Code ", " Ladder", " Screen"};
    std::vector<std::string> log;            // the main window's steps, in order
    std::string caption = "Qelmo - Mixer";
    std::string currentFolder;
    bool compileVisible = true;
    bool projManVisible = true;
    bool projManStored = false;
    bool terminated = false;
    std::string status2;
    std::vector<std::string> recentProjects, recentFiles, openedProjects, savedProjects;
    std::function<bool(const std::string&)> onOpenProject;

    FakeFilesHost() {
        boxes.strict = true;
        boxes.otherwise = kAnswerCancel;
    }

    MessageBoxService& Messages() override { return boxes; }
    int ShowSaveWindow(const SaveWindowContent& c) override {
        saveWindows.push_back(c);
        if (saveWindowAnswers.empty()) {
            ADD_FAILURE() << "unexpected save window: " << c.caption;
            return kAnswerCancel;
        }
        int a = saveWindowAnswers.front();
        saveWindowAnswers.pop_front();
        return a;
    }
    bool OpenFilesDialog(int filterIndex, std::vector<std::string>& files) override {
        openFilterIndexes.push_back(filterIndex);
        if (openChoices.empty()) return false;
        files = openChoices.front();
        openChoices.pop_front();
        return !files.empty();
    }
    bool SaveProjectDialog(std::string& name) override { return NextSaveName(name); }
    bool SaveFileDialog(std::string& name) override { return NextSaveName(name); }
    std::string ApplicationTitle() const override { return "Qelmo - Zentrel for Windows"; }
    int SelectedTab() const override { return selectedTab; }
    std::string SelectedTabText() const override {
        return selectedTab >= 0 && selectedTab < 3 ? tabTexts[size_t(selectedTab)] : std::string();
    }
    void SelectTab(int t) override {
        selectedTab = t;
        log.push_back("tab " + std::to_string(t));
    }
    void HideSaveButtons(bool hide) override { log.push_back(hide ? "hide save" : "show save"); }
    bool CompileButtonVisible() const override { return compileVisible; }
    void RefreshProjectTree() override { log.push_back("tree"); }
    void SetStatusText(int panel, const std::string& t) override {
        if (panel == 2) status2 = t;
    }
    void SetCaption(const std::string& c) override { caption = c; }
    std::string GetCurrentFolder() const override { return currentFolder; }
    void StoreProjManOn() override { projManStored = true; }
    void ResetMonitorView() override { log.push_back("monitor reset"); }
    void ShowNoProjectControls() override { log.push_back("no-project controls"); }
    void ShowProjectControls() override { log.push_back("project controls"); }
    void Terminate() override { terminated = true; }
    bool OpenProject(const std::string& f) override {
        openedProjects.push_back(f);
        return onOpenProject ? onOpenProject(f) : true;
    }
    bool SaveProject(const std::string& f) override {
        savedProjects.push_back(f);
        return true;
    }
    bool SaveProjectIfNamed() override {
        savedProjects.push_back("(named)");
        return true;
    }
    void AddRecentProject(const std::string& p) override { recentProjects.push_back(p); }
    void AddRecentFile(const std::string& p) override { recentFiles.push_back(p); }

private:
    bool NextSaveName(std::string& name) {
        offeredNames.push_back(name);
        if (saveNames.empty()) {
            ADD_FAILURE() << "unexpected save dialog for " << name;
            return false;
        }
        name = saveNames.front();
        saveNames.pop_front();
        return !name.empty();
    }
};

// One child window. Saving follows the document manager's rules: a tab with
// nothing to save answers 7; a file still outside the project folder is
// copied there without a question; an unnamed tab goes through the save
// dialog; otherwise the question "Save changes to <name>" is asked when
// asked for; a copy or write that fails answers 2 to a close that asked.
class FakeWindow : public ChildWindowOps {
public:
    struct Tab {
        std::string name;
        bool modified = false;
        bool editor = true;
    };
    FakeWindow(std::string kind, FakeFilesHost& host) : kind_(std::move(kind)), host_(host) {}

    std::vector<Tab> tabs;
    int active = -1;
    bool closingForExit = false;
    bool writes = true;                 // false: a stand-in that writes no files
    bool failWrites = false;            // a save that cannot write answers 7 (Save As keeps the old name)
    FileCommands* commands = nullptr;   // for the copy into the project folder
    std::vector<std::string> saved;     // names written, in order
    std::vector<std::string> opened;
    std::vector<std::string> screenSets;
    std::vector<std::string> events;

    void Add(const std::string& name, bool modified) {
        tabs.push_back({name, modified, true});
        active = int(tabs.size()) - 1;
    }

    int TabCount() const override { return int(tabs.size()); }
    std::string GetFileName(int i) const override { return tabs.at(size_t(i)).name; }
    void SetFileName(int i, const std::string& f) override { tabs.at(size_t(i)).name = f; }
    int ActiveTab() const override { return active; }
    void ActivateTab(int i) override { active = i; }
    bool HasEditor(int i) const override { return tabs.at(size_t(i)).editor; }
    bool IsModified(int i) const override { return tabs.at(size_t(i)).modified; }
    void SetModified(int i, bool m) override { tabs.at(size_t(i)).modified = m; }
    int SaveTab(int i, bool ask) override {
        Tab& t = tabs.at(size_t(i));
        bool toCopy = commands && commands->IsFileToCopyIntoProject(t.name);
        if (!t.modified && !toCopy) return kAnswerNo;
        // A save that was wanted and wrote nothing stops the close that asked.
        const int notWritten = ask ? kAnswerCancel : kAnswerNo;
        if (toCopy) {
            int a = commands->CopyFileIntoProjectFolder(t.name);
            if (a != kAnswerYes) return notWritten;
            Write(tabs.at(size_t(i)));
            return a;
        }
        int answer = kAnswerYes;
        if (t.name.empty()) {
            std::string chosen = kind_ + "Untitled";
            if (!host_.SaveFileDialog(chosen)) return kAnswerNo;
            t.name = chosen;
        } else if (ask) {
            answer = closingForExit ? kAnswerNo
                                    : host_.Messages().MessageBox("Save changes to " + t.name, "Save",
                                                                  DialogButtons::YesNoCancel, DialogIcon::Question);
        }
        if (answer == kAnswerYes && failWrites) return notWritten;
        if (answer == kAnswerYes) Write(t);
        return answer;
    }
    // A tab for the document manager's pass: written as `SaveTab` writes it.
    class TabDoc : public Document {
    public:
        TabDoc(FakeWindow& w, int i) : w_(w), i_(i) {}
        std::string FileName() const override { return w_.GetFileName(i_); }
        void SetFileName(const std::string& f) override { w_.SetFileName(i_, f); }
        std::string Caption() const override { return FileName().empty() ? w_.kind_ + "Untitled" : FileName(); }
        bool IsModified() const override { return w_.IsModified(i_); }
        void SetModified(bool m) override { w_.SetModified(i_, m); }
        bool Write(const std::string& f, std::string&, std::string&) override {
            if (w_.failWrites) return false;
            w_.saved.push_back(f);
            return true;
        }

    private:
        FakeWindow& w_;
        int i_;
    };
    std::unique_ptr<Document> TabDocument(int i) override { return std::make_unique<TabDoc>(*this, i); }
    int SaveTabAs(int i, const std::string& f) override {
        const std::string old = GetFileName(i);
        const int answer = ChildWindowOps::SaveTabAs(i, f);
        if (answer != kAnswerYes && failWrites) SetFileName(i, old);
        return answer;
    }
    int CloseTab(bool keep) override {
        if (active < 0) return kAnswerNo;
        int a = SaveTab(active, true);
        if (a == kAnswerCancel || (keep && a != kAnswerNo)) return a;
        events.push_back("closed " + tabs[size_t(active)].name);
        tabs.erase(tabs.begin() + active);
        active = tabs.empty() ? -1 : std::min(active, int(tabs.size()) - 1);
        return a;
    }
    void OpenFile(const std::string& f) override {
        opened.push_back(f);
        for (size_t i = 0; i < tabs.size(); ++i) {
            if (tabs[i].name == f) {
                active = int(i);
                return;
            }
        }
        Add(f, false);
    }
    bool ReloadTab(int i) override {
        events.push_back("reloaded " + tabs.at(size_t(i)).name);
        tabs.at(size_t(i)).modified = false;
        return true;
    }
    void UpdateCaption(int i) override { events.push_back("caption " + std::to_string(i)); }
    void UpdateStatus(int i) override { events.push_back("status " + std::to_string(i)); }
    std::string TabCaption(int i) const override { return "Screen" + std::to_string(i + 1); }
    bool SaveScreenSet(int, const std::string& f) override {
        screenSets.push_back(f);
        return true;
    }
    void SetClosingForExit(bool on) override { closingForExit = on; }
    bool WritesFiles() const override { return writes; }

private:
    void Write(Tab& t) {
        t.modified = false;
        saved.push_back(t.name);
    }
    std::string kind_;
    FakeFilesHost& host_;
};

}  // namespace qelmo::testing_support
