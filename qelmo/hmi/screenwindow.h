// The model of the Screen window: one tab per open screen, each with its
// editor page, in screen order; the HMI configuration of the open screen set
// (the three parallel lists of [IHM_CONF] entries); the display model applied
// to the pages. The screen set reader and writer and the screen code
// generator work on this model only. What must reach the user (message boxes,
// repaints, pending window messages) goes through `ScreenWindowView`, which
// the window's form implements and tests script.
#pragma once

#include "qelmo/hmi/screenpage.h"
#include "qelmo/project/ihmblocks.h"
#include "qelmo/project/operandnames.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qelmo/project/documents.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

// Results of `ScreenWindow::ApplyModel`.
inline constexpr int kModelApplied = 1;
inline constexpr int kModelRefused = 7;

class ScreenWindowView {
public:
    virtual ~ScreenWindowView() = default;
    // The message boxes of the window (none shown by default).
    virtual MessageBoxService& Messages() { return SilentMessageBoxes(); }
    // Lets pending window messages be handled during a long step.
    virtual void ProcessMessages() {}
    // The width of a tab sheet, into which a new page's display is centred.
    virtual int PageWidth() const { return 640; }
    // Tabs were added or removed: the form mirrors the model's tab list.
    virtual void ScreensChanged() {}
    // After a screen set was read: the field list and the property grid of
    // the main window and the window's captions are filled again.
    virtual void Refresh() {}
    // Before a set is written: the active tab's caption and the status bar
    // lose their modified marks.
    virtual void ShowUnmodified() {}
};

// Why a configuration (names and stored values) gives no display model: the
// entry that is missing or not a number, or the model that is not
// supported; "" when it gives one.
std::string DisplayModelProblemOf(const std::vector<std::string>& names, const std::vector<std::string>& values);

// What the window shows of screen n: its tab's caption, and of the set the
// screen is part of (the file it is written to, modified while any screen
// is) the text of the main window's "Screen" tab, the window caption and the
// status bar's modified indicator.
struct ScreenCaptions {
    std::string tab;     // the screen's file name, "*" after it while modified
    std::string tabSet;  // " Screen - <set>* ", " Screen - <set> ", or " Screen " without a screen
    std::string window;  // "Screen - <set>*", or the set's shortened path and "*" or " "; "Screen"
    std::string mark;    // "Mod" while the set is modified, else ""
};

struct ScreenTab {
    std::string Caption;  // the file name without folder, without modified mark
    std::string Name;     // the screen's path
    std::unique_ptr<ScreenPage> Page;
};

// The display models and what each gives the pages.
struct DisplayModel {
    const char* name;
    const char* picture;
    int fieldColor;
    int fontColor;
    int selectedColor;
};
inline constexpr DisplayModel kDisplayModels[] = {
    {"LCD", "IHMLCD", 0xD8E785, 0x000000, 0xFFFF00},
    {"VorlanA", "IHMBlue", 0x0000FF, 0xFFFFFF, 0x000000},
    {"VorlanB", "IHMGraf", 0xFFFFFF, 0x000000, 0xFFFF00},
    {"VorlanC", "IHMGraf", 0xFFFFFF, 0x000000, 0xFFFF00},
};

class ScreenWindow {
public:
    // `templates` gives the forms and keeps the current model; `lookups` names
    // the define entries. Both outlive the window. Without a view, message
    // boxes answer Ok and nothing is shown.
    ScreenWindow(IHMTemplates& templates, DefineLookups& lookups, ScreenWindowView* view = nullptr);

    // A set file read had lines the reader could not use (it said so): the
    // screens hold what could be read, and saving replaces that file. Until
    // the set is written, or its last screen goes.
    bool RepairedAtLoad = false;

    // The HMI configuration: names, stored values, values as shown.
    std::vector<std::string> ConfNames;
    std::vector<std::string> ConfValues;
    std::vector<std::string> ConfShown;
    // The value of a configuration entry (name without regard to case).
    bool ConfValue(const std::string& name, std::string& value) const;

    int ScreenCount() const { return static_cast<int>(tabs_.size()); }
    int ActiveTab() const { return active_; }
    void SetActiveTab(int n);
    // `GetActiveScreenEditor`, `GetScreenEditor`: null when there is none.
    ScreenPage* GetActiveScreenEditor();
    ScreenPage* GetScreenEditor(int n);
    const ScreenPage* GetScreenEditor(int n) const;
    // `GetFileName`: the path of screen n; "" out of range.
    std::string GetFileName(int n) const;
    const ScreenTab* Tab(int n) const;
    ScreenTab* Tab(int n);

    // Appends a tab with a new page, makes it active and numbers the page.
    ScreenPage& AddScreen(const std::string& caption, const std::string& name);
    // Removes tab n with its page; later pages are numbered again so that
    // screen numbers stay the tab order.
    void RemoveScreen(int n);

    // `ApplyModel`: sets the page up for the display model of the
    // configuration (or, `fromFirstScreen`, copies the first page's set-up):
    // size in characters and pixels, colours, the current model. 1 when done;
    // 7, with nothing changed, for a model not in kDisplayModels or a display
    // size that is missing or not a positive number.
    int ApplyModel(ScreenPage& page, int pageWidth, bool fromFirstScreen);
    // `ApplyModel` for a page the window opens: a display whose left edge
    // would fall on the 10-pixel grid (which leaves no grid line for the
    // first column, and counts a column read from a set one too far) is laid
    // out on a page 2 pixels wider.
    int ApplyModelOffGrid(ScreenPage& page, int pageWidth);
    // Why the configuration gives no display model: the entry that is missing
    // or not a number, or the model that is not supported; "" when it gives one.
    std::string DisplayModelProblem() const;
    // Lays the keyboard pictures out under the display frame.
    void PlaceKeyboardImages(ScreenPage& page) const;

    // ---- Tabs, names, captions ----
    // `OpenScreen`'s search for a tab that shows the file already: the first
    // whose path equals `path`, or, for a file of the temporary folder, whose
    // caption equals the file's name (both without regard to case); -1.
    int FindOpenTab(const std::string& path, const std::string& tempFolder) const;
    void SetFileName(int n, const std::string& path);
    bool IsModified(int n) const;
    // The captions of screen n (-1: the active one). `shorten` gives the
    // display form of a path for the window caption when `pathInCaption`
    // (the option "Show Filename in Code Window") is on.
    ScreenCaptions Captions(int n, bool pathInCaption,
                            const std::function<std::string(const std::string&)>& shorten) const;

    // ---- Saving ----
    // Writes the whole set to `fileName` (`SaveScreenSet`); every screen is
    // then saved.
    bool SaveSet(const VeskProject& project, const std::string& fileName);

    IHMTemplates& Templates() const { return *templates_; }
    DefineLookups& Lookups() const { return *lookups_; }
    ScreenWindowView& View() const { return *view_; }

private:
    IHMTemplates* templates_;
    DefineLookups* lookups_;
    ScreenWindowView* view_;
    std::vector<ScreenTab> tabs_;
    int active_ = -1;
};

// The open screen set as the registry lists it: one document for all its
// screens, which are written together into the set's file, the first
// screen's. Its name is that file's (never the name of a later screen, which
// no file has), it is modified while any screen is, Save As renames the set,
// and it leaves its window with all its screens. What its window does at
// those steps are its hooks.
struct ScreenSetHooks {
    std::function<void()> saved;    // once it was written
    std::function<void()> discard;  // its screens leave the window
    std::function<void()> marked;   // its modified state changed
    // Before a write: a later screen that is a new file is moved into the
    // project folder (false: it could not be, and has said why).
    std::function<bool()> prepare;
    // The set read again from its file, its screens' changes dropped (false:
    // it could not be read).
    std::function<bool()> reload;
};

class ScreenSetDocument : public Document {
public:
    ScreenSetDocument(ScreenWindow& window, const VeskProject& project, ScreenSetHooks hooks = {});
    std::string FileName() const override { return window_.GetFileName(0); }
    void SetFileName(const std::string& fileName) override;
    std::string Caption() const override;
    bool IsModified() const override;
    void SetModified(bool modified) override;
    WriteResult Write(const std::string& fileName) override;
    void Saved(const std::string& nameBefore) override;
    Window Holder() const override { return Window::Screen; }
    void Discard() override;
    bool Reload() override { return hooks_.reload && hooks_.reload(); }
    bool RepairedAtLoad() const override { return window_.RepairedAtLoad; }
    bool CopyText(std::string& bytes) override;

private:
    ScreenWindow& window_;
    const VeskProject& project_;
    ScreenSetHooks hooks_;
    std::string untitled_;  // the first screen's caption while it has no file
};

}  // namespace qelmo
