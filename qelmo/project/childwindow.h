// The three child windows (Code, Ladder, Screen) as the file commands, the
// membership commands and the project file see them: tabs in order, the
// active one, opening a file, and what each does its own way. What a tab holds is a document (qelmo/project/documents.h): the
// window registers it with the registry while it is open, and it is saved
// and closed through the registry. The main window adapts each real window
// to this; tests use fakes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>

#include "qelmo/project/documents.h"
#include "qelmo/project/window.h"

namespace qelmo {

// A tab's place as the project file keeps it: fourteen numbers whose meaning
// is the window's own (the Code window's caret, top line, left column and
// bookmark lines; the Ladder window's cursor line, row and column).
using TabPlace = std::array<std::int32_t, 14>;

class ChildWindowOps {
public:
    virtual ~ChildWindowOps() = default;

    virtual int TabCount() const = 0;
    virtual std::string GetFileName(int tab) const = 0;
    virtual int ActiveTab() const = 0;  // -1 when no tab is open
    // Makes a tab active and runs the window's page-change handler.
    virtual void ActivateTab(int tab) = 0;
    // Opens a file in a new tab (or activates the tab that shows it).
    virtual void OpenFile(const std::string& fileName) = 0;
    // The document a tab shows, as the registry lists it; null for no such
    // tab. The Screen window's tabs are the screens of one set: one document.
    virtual Document* TabDocument(int tab) = 0;
    // Closes a tab without a question and without a write, its changes
    // dropped (its file left the project). A screen leaves its set.
    virtual void RemoveTab(int tab) = 0;
    // A file moved into the project folder: what the window shows of it that
    // is no document of its own (a later screen of a set) takes the new name.
    virtual void FileMoved(const std::string& /*from*/, const std::string& /*to*/) {}
    // A document of the window was saved under another name (Save As) and
    // its project entry renamed: what names the old file may follow (the
    // calls of a renamed subroutine diagram).
    virtual void FileRenamed(const std::string& /*from*/, const std::string& /*to*/) {}
    // The main window hands its registry to a window made outside it (a
    // test's), which lists its documents there; the shipped windows reach
    // it through their hosts.
    virtual void UseDocuments(DocumentRegistry& /*registry*/) {}
    // The status bar's cursor text while the window is in front ("" for none).
    virtual std::string CursorText() const { return {}; }
    // False for a window that cannot write its files (a stand-in until its
    // subsystem brings the real one): Save, Save As and Save All leave it
    // alone, so that nothing claims to have saved or renamed its files.
    virtual bool WritesFiles() const { return true; }
    // Tabs opened or closed one after another between the two (nested
    // pairs count as one): the window may lay its tab bar out once, at the end.
    virtual void BeginTabBatch() {}
    virtual void EndTabBatch() {}

    // ---- The project file ----
    // What each window does its own way, so that a window without them does
    // not compile.
    // The place of a tab the project file keeps; false for a tab it does not name.
    virtual bool PlaceOfTab(int tab, TabPlace& place) const = 0;
    // Opens a file again at a place `PlaceOfTab` gave (the project loaded).
    virtual void OpenAtPlace(const std::string& fileName, const TabPlace& place) = 0;
    // The file that was in front when the project was saved: the window
    // shows it and takes the focus (the main window then brings it in front).
    virtual void ShowCurrentFile(const std::string& fileName) = 0;
};

// A tab batch of a window for as long as it lives.
class TabBatch {
public:
    explicit TabBatch(ChildWindowOps& window) : w_(window) { w_.BeginTabBatch(); }
    ~TabBatch() { w_.EndTabBatch(); }
    TabBatch(const TabBatch&) = delete;
    TabBatch& operator=(const TabBatch&) = delete;

private:
    ChildWindowOps& w_;
};

// The operations of every child window, one row per window of
// `kChildWindowRows`: whoever works on the windows' tabs is handed this list
// and finds a window's operations by the window (the Code window's for None).
class ChildWindows {
public:
    struct Row {
        Window window;
        ChildWindowOps* ops;
    };
    // One row per child window, in any order; a window missing or given
    // twice is a fault of the caller, refused at once.
    explicit ChildWindows(std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            const int at = TabOfWindow(row.window);
            if (at < 0 || !row.ops || ops_[std::size_t(at)]) throw std::logic_error("a child window given twice or as none");
            ops_[std::size_t(at)] = row.ops;
        }
        for (ChildWindowOps* ops : ops_)
            if (!ops) throw std::logic_error("a child window without its operations");
    }
    ChildWindowOps& Of(Window window) const {
        const int at = TabOfWindow(window);
        return *ops_[std::size_t(at < 0 ? 0 : at)];
    }

private:
    std::array<ChildWindowOps*, std::size(kChildWindowRows)> ops_{};
};

}  // namespace qelmo
