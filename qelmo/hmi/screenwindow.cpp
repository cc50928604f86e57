#include "qelmo/hmi/screenwindow.h"

#include "qelmo/hmi/screentexts.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

ScreenWindowView& SilentView() {
    static ScreenWindowView view;
    return view;
}

// A display size: a whole decimal number from 1 to 9999.
bool ParseDisplaySize(const std::string& text, int& value) {
    std::string t = Trimmed(text);
    if (t.empty() || t.size() > 4) return false;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < 1) return false;
    value = v;
    return true;
}

}  // namespace

ScreenWindow::ScreenWindow(IHMTemplates& templates, DefineLookups& lookups, ScreenWindowView* view)
    : templates_(&templates), lookups_(&lookups), view_(view ? view : &SilentView()) {}

bool ScreenWindow::ConfValue(const std::string& name, std::string& value) const {
    for (size_t i = 0; i < ConfNames.size() && i < ConfValues.size(); ++i) {
        if (EqualNoCase(ConfNames[i], name)) {
            value = ConfValues[i];
            return true;
        }
    }
    return false;
}

void ScreenWindow::SetActiveTab(int n) {
    if (n >= 0 && n < ScreenCount()) active_ = n;
}

ScreenPage* ScreenWindow::GetActiveScreenEditor() { return GetScreenEditor(active_); }

ScreenPage* ScreenWindow::GetScreenEditor(int n) {
    ScreenTab* tab = Tab(n);
    return tab ? tab->Page.get() : nullptr;
}

const ScreenPage* ScreenWindow::GetScreenEditor(int n) const {
    const ScreenTab* tab = Tab(n);
    return tab ? tab->Page.get() : nullptr;
}

std::string ScreenWindow::GetFileName(int n) const {
    const ScreenTab* tab = Tab(n);
    return tab ? tab->Name : std::string();
}

const ScreenTab* ScreenWindow::Tab(int n) const {
    if (n < 0 || n >= ScreenCount()) return nullptr;
    return &tabs_[static_cast<size_t>(n)];
}

ScreenTab* ScreenWindow::Tab(int n) {
    if (n < 0 || n >= ScreenCount()) return nullptr;
    return &tabs_[static_cast<size_t>(n)];
}

ScreenPage& ScreenWindow::AddScreen(const std::string& caption, const std::string& name) {
    ScreenTab tab;
    tab.Caption = caption;
    tab.Name = name;
    tab.Page = std::make_unique<ScreenPage>(*templates_);
    tab.Page->FieldSet.ScreenNumber = ScreenCount();
    tabs_.push_back(std::move(tab));
    active_ = ScreenCount() - 1;
    view_->ScreensChanged();
    return *tabs_.back().Page;
}

void ScreenWindow::RemoveScreen(int n) {
    if (n < 0 || n >= ScreenCount()) return;
    tabs_.erase(tabs_.begin() + n);
    for (int i = 0; i < ScreenCount(); ++i) tabs_[static_cast<size_t>(i)].Page->FieldSet.ScreenNumber = i;
    if (active_ >= ScreenCount()) active_ = ScreenCount() - 1;
    view_->ScreensChanged();
}

int ScreenWindow::ApplyModel(ScreenPage& page, int pageWidth, bool fromFirstScreen) {
    if (fromFirstScreen) {
        const ScreenPage* first = GetScreenEditor(0);
        if (!first || first == &page) return kModelRefused;
        page.Display = first->Display;
        page.Display.Top = kDisplayTop;
        page.Display.Visible = true;
        page.Frame = first->Frame;
        page.Frame.Top = kFrameTop;
        page.Frame.Visible = true;
        page.DisplayPicture = first->DisplayPicture;
        page.FieldSet.FieldColor = first->FieldSet.FieldColor;
        page.FieldSet.SelectedColor = first->FieldSet.SelectedColor;
        page.EntryColor = first->EntryColor;
        page.FontColor = first->FontColor;
        page.Columns = first->Columns;
        page.Lines = first->Lines;
        return kModelApplied;
    }

    std::string model, text;
    int lines = 0, columns = 0, pxLines = 0, pxColumns = 0;
    if (!ConfValue(kConfModel, model)) return kModelRefused;
    if (!ConfValue(kConfLines, text) || !ParseDisplaySize(text, lines)) return kModelRefused;
    if (!ConfValue(kConfColumns, text) || !ParseDisplaySize(text, columns)) return kModelRefused;
    if (!ConfValue(kConfPixelLines, text) || !ParseDisplaySize(text, pxLines)) return kModelRefused;
    if (!ConfValue(kConfPixelColumns, text) || !ParseDisplaySize(text, pxColumns)) return kModelRefused;
    const DisplayModel* found = nullptr;
    for (const DisplayModel& m : kDisplayModels)
        if (!found && EqualNoCase(model, m.name)) found = &m;
    if (!found) return kModelRefused;

    page.DisplayPicture = found->picture;
    page.FieldSet.FieldColor = found->fieldColor;
    page.EntryColor = found->fieldColor;
    page.FontColor = found->fontColor;
    page.FieldSet.SelectedColor = found->selectedColor;
    page.Columns = columns;
    page.Lines = lines;
    templates_->CurrentModel = model;
    page.Display = {pageWidth / 2 - pxColumns / 2, kDisplayTop, pxColumns, pxLines, true};
    int frameWidth = pxColumns + 80;
    page.Frame = {pageWidth / 2 - frameWidth / 2, kFrameTop, frameWidth, pxLines + 30, true};
    return kModelApplied;
}

void ScreenWindow::PlaceKeyboardImages(ScreenPage& page) const {
    const PixelRect& f = page.Frame;
    page.KeyboardPrimary = {f.Left - (337 - f.Width) / 2, f.Top + f.Height + 20, 337, 177, true};
    const PixelRect& p = page.KeyboardPrimary;
    page.KeyboardSecondary = {p.Left, p.Top + p.Height + 20, 338, 144, true};
}

}  // namespace qelmo
