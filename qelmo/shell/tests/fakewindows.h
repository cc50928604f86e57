// Stand-ins for the three child windows and the main window around the file
// commands: tabs with a modified flag whose documents the registry lists,
// questions answered from a script, and a log of what the main window was
// asked to do.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "qelmo/shell/filecommands.h"
#include "qelmo/testing/faketabs.h"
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
    Window front = Window::Code;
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
    Window FrontWindow() const override { return front; }
    void SelectWindow(Window w) override {
        front = w;
        log.push_back("tab " + std::to_string(TabOfWindow(w)));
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
    bool ReloadProject() override {
        log.push_back("reload project");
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
// One child window: tabs whose documents the registry lists, saves and
// closes. A write records the name written, or fails when asked to.
class FakeWindow : public FakeTabbedWindow<ChildWindowOps> {
public:
    FakeWindow(std::string kind, Window window) {
        holder = window;
        untitled = kind + "Untitled";
    }

    bool writes = true;                 // false: a stand-in that writes no files
    bool failWrites = false;            // a write that fails (said by the registry's caller)
    std::vector<std::string> saved;     // names written, in order
    std::vector<std::string> opened;

    void Add(const std::string& name, bool modified) {
        tabs.push_back({name, modified});
        active = int(tabs.size()) - 1;
        TabDocument(active);
    }
    bool IsModified(int t) const { return tabs.at(size_t(t)).modified; }
    void OpenFile(const std::string& f) override {
        opened.push_back(f);
        FakeTabbedWindow::OpenFile(f);
    }
    bool WriteTab(int, const std::string& fileName) override {
        if (failWrites) return false;
        saved.push_back(fileName);
        return true;
    }
    bool WritesFiles() const override { return writes; }
};

}  // namespace qelmo::testing_support
