// The three child windows (Code, Ladder, Screen) as the file commands see
// them: tabs addressed by their index in the window's list of file names,
// the active tab, the modified flag of each tab's editor, and the save and
// close operations that answer 6 (saved), 7 (nothing saved) or 2 (cancel).
// The main window adapts each real window to this; tests use fakes.
#pragma once

#include <memory>
#include <string>

#include "qelmo/project/documents.h"
#include "qelmo/project/messagebox.h"

namespace qelmo {

class ChildWindowOps {
public:
    virtual ~ChildWindowOps() = default;

    virtual int TabCount() const = 0;
    virtual std::string GetFileName(int tab) const = 0;
    // Replaces a tab's file name (Save As, a copy into the project folder).
    virtual void SetFileName(int tab, const std::string& fileName) = 0;
    virtual int ActiveTab() const = 0;  // -1 when no tab is open
    // Makes a tab active and runs the window's page-change handler.
    virtual void ActivateTab(int tab) = 0;
    virtual bool HasEditor(int tab) const = 0;
    virtual bool IsModified(int tab) const = 0;
    virtual void SetModified(int tab, bool modified) = 0;
    // Saves one tab; with `ask` the user is asked first.
    virtual int SaveTab(int tab, bool ask) = 0;
    // The tab as the document manager sees it, for a save of many documents
    // in one pass (Save All); once written it shows itself saved as
    // `SaveTab` does. Null for no such tab.
    virtual std::unique_ptr<Document> TabDocument(int tab) = 0;
    // Save As: the tab is written under the new name. The windows write
    // through the document manager (qelmo/project/documents.h), so the tab
    // takes the name only once written; a failed write answers 7 and
    // `GetFileName` still gives the old name. The default renames first.
    virtual int SaveTabAs(int tab, const std::string& fileName) {
        SetFileName(tab, fileName);
        SetModified(tab, true);
        return SaveTab(tab, false);
    }
    // Closes the active tab with its save question; with `keep` any answer
    // other than 7 keeps the tab.
    virtual int CloseTab(bool keep) = 0;
    // Opens a file in a new tab (or activates the tab that shows it).
    virtual void OpenFile(const std::string& fileName) = 0;
    // Reads a tab's file again into it, dropping what it held (the tab then
    // shows what another tab just wrote there); false when it cannot.
    virtual bool ReloadTab(int /*tab*/) { return false; }
    // The tab's caption (its modified mark refreshed).
    virtual void UpdateCaption(int tab) = 0;
    // The window's other marks after a save: the Code window's entry in the
    // tab set, the Ladder window's status bar, the Screen window's marks.
    virtual void UpdateStatus(int tab) = 0;
    // The caption of a tab as shown (the Screen window names its set by tab 0).
    virtual std::string TabCaption(int tab) const { return GetFileName(tab); }
    // The Screen window writes all its screens into one file; false when it
    // could not (the window has said why).
    virtual bool SaveScreenSet(int /*tab*/, const std::string& /*fileName*/) { return true; }
    // The Code window's closing-for-exit flag: while set, its save question
    // answers No without asking.
    virtual void SetClosingForExit(bool) {}
    // False for a window that cannot write its files (a stand-in until its
    // subsystem brings the real one): Save, Save As and Save All leave it
    // alone, so that nothing claims to have saved or renamed its files.
    virtual bool WritesFiles() const { return true; }
};

}  // namespace qelmo
