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

#include <memory>
#include <string>
#include <vector>

#include "qelmo/project/messagebox.h"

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

struct ScreenTab {
    std::string Caption;  // the file name without folder, without modified mark
    std::string Name;     // the screen's path (`ScreenNames` entry)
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
    // Lays the keyboard pictures out under the display frame.
    void PlaceKeyboardImages(ScreenPage& page) const;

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

}  // namespace qelmo
