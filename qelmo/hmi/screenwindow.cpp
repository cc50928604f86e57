/*
 * Holds the open screens as tabs, lays their pages out from the configuration entries, and
 * presents them together as one document that can be named, written and discarded. The
 * configuration lists must be filled before a model is read from them, and the keyboard pictures
 * are placed from the frame which that model gives a page. The document keeps no screens of its
 * own: it works on the window's tabs, where the first tab's path stands for the file of the whole
 * set and a change in one page marks the set modified. Saving runs from the document through the
 * window to the set writer, and the modified marks go only once that has succeeded.
 */
#include "qelmo/hmi/screenwindow.h"

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/hmi/screensetfile.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/project/documents.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// One default view shared by the windows built without one, so `view_` can be used without a null
// check.
ScreenWindowView& SilentView() {
    static ScreenWindowView view;
    return view;
}

// A display size: a whole decimal number from 1 to 9999.
bool ParseDisplaySize(const std::string& text, int& value) {
    // The length limit comes before the conversion, so the sum stays at or below 9999 and cannot
    // overflow. "0040" gives 40, while "00040", "-5" and "0" are refused; `value` is written only
    // on success.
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

bool FindConf(const std::vector<std::string>& names, const std::vector<std::string>& values, const std::string& name,
              std::string& value) {
    // Stops at the shorter list, so a name without a stored value counts as not found. Of
    // duplicate names the first one wins.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (EqualNoCase(names[i], name)) {
            value = values[i];
            return true;
        }
    }
    return false;
}

}  // namespace

std::string DisplayModelProblemOf(const std::vector<std::string>& names, const std::vector<std::string>& values) {
    std::string model, text;
    // Tests the same entries by the same rules as `ApplyModel` does when it reads the
    // configuration, so the two must be changed together. The model name is looked up among the
    // supported ones last: a bad size is reported before an unsupported model.
    if (!FindConf(names, values, kConfModel, model)) return std::string(kConfModel) + kTextEntryMissing;
    for (const char* entry : {kConfLines, kConfColumns, kConfPixelLines, kConfPixelColumns}) {
        int value = 0;
        if (!FindConf(names, values, entry, text)) return std::string(entry) + kTextEntryMissing;
        if (!ParseDisplaySize(text, value)) return std::string(entry) + kTextEntryNotNumber + text;
    }
    for (const DisplayModel& m : kDisplayModels)
        if (EqualNoCase(model, m.name)) return {};
    return kTextModelNotSupported + std::string(" ") + model;
}

ScreenWindow::ScreenWindow(IHMTemplates& templates, DefineLookups& lookups, ScreenWindowView* view)
    : templates_(&templates), lookups_(&lookups), view_(view ? view : &SilentView()) {}

bool ScreenWindow::ConfValue(const std::string& name, std::string& value) const {
    return FindConf(ConfNames, ConfValues, name, value);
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
    // Taken before the tab is appended, when the count equals the index the new tab will get.
    tab.Page->FieldSet.ScreenNumber = ScreenCount();
    tabs_.push_back(std::move(tab));
    active_ = ScreenCount() - 1;
    view_->ScreensChanged();
    // The page lives on the heap, so this reference outlasts later growth of `tabs_`; a
    // `ScreenTab` pointer from `Tab` does not.
    return *tabs_.back().Page;
}

void ScreenWindow::RemoveScreen(int n) {
    if (n < 0 || n >= ScreenCount()) return;
    tabs_.erase(tabs_.begin() + n);
    for (int i = 0; i < ScreenCount(); ++i) tabs_[static_cast<size_t>(i)].Page->FieldSet.ScreenNumber = i;
    // With the last of three tabs active, a removal takes the index from 2 to 1; removing the only
    // tab leaves -1, which means no active screen.
    if (active_ >= ScreenCount()) active_ = ScreenCount() - 1;
    if (tabs_.empty()) RepairedAtLoad = false;
    view_->ScreensChanged();
}

int ScreenWindow::ApplyModel(ScreenPage& page, int pageWidth, bool fromFirstScreen) {
    if (fromFirstScreen) {
        const ScreenPage* first = GetScreenEditor(0);
        // The first page cannot be its own source, so it has to be set up from the configuration
        // before others copy it.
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
    // Every entry is checked before the page or the templates are touched, so a refusal leaves
    // both as they were.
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
    // Centres the display: a page width of 640 and 400 pixel columns give 320 - 200 = 120 as the
    // left edge. The frame is 80 wider, so its left edge is 320 - 240 = 80, a border of 40 on each
    // side.
    page.Display = {pageWidth / 2 - pxColumns / 2, kDisplayTop, pxColumns, pxLines, true};
    int frameWidth = pxColumns + 80;
    page.Frame = {pageWidth / 2 - frameWidth / 2, kFrameTop, frameWidth, pxLines + 30, true};
    // A model's picture may be a few pixels short of its characters on the
    // page's grid (a set written with 400 x 48 for 40 x 4): it grows to hold
    // them, so that a field clicked on the last column or line stays there.
    page.HoldEveryCell();
    return kModelApplied;
}

int ScreenWindow::ApplyModelOffGrid(ScreenPage& page, int pageWidth) {
    int result = ApplyModel(page, pageWidth, false);
    // Half the page width sets the left edge, so 2 more pixels move it by exactly 1, where 1 more
    // could be lost in the integer division. With 640 and 400 the edge goes from 120 to 121. The
    // second call lays the whole page out again.
    if (result == kModelApplied && page.Display.Left % kPixelsPerColumn == 0)
        result = ApplyModel(page, pageWidth + 2, false);
    return result;
}

std::string ScreenWindow::DisplayModelProblem() const { return DisplayModelProblemOf(ConfNames, ConfValues); }

void ScreenWindow::PlaceKeyboardImages(ScreenPage& page) const {
    const PixelRect& f = page.Frame;
    // Centres the picture under the frame, whichever is wider. A frame at 80 with width 480 gives
    // 80 - (-143 / 2) = 151, as the division drops the fraction.
    page.KeyboardPrimary = {f.Left - (337 - f.Width) / 2, f.Top + f.Height + 20, 337, 177, true};
    const PixelRect& p = page.KeyboardPrimary;
    page.KeyboardSecondary = {p.Left, p.Top + p.Height + 20, 338, 144, true};
}

int ScreenWindow::FindOpenTab(const std::string& path, const std::string& tempFolder) const {
    const std::string folder = platform::path::directoryWithSeparator(path);
    // The comparison is exact, so `tempFolder` must be spelled as `directoryWithSeparator` returns
    // it. An empty one turns the caption test off.
    const bool temporary = !tempFolder.empty() && folder == tempFolder;
    const std::string name = platform::path::fileName(path);
    for (int n = 0; n < ScreenCount(); ++n) {
        const ScreenTab& tab = tabs_[static_cast<size_t>(n)];
        if (platform::path::sameFile(tab.Name, path) || (temporary && tab.Caption == name)) return n;
    }
    return -1;
}

void ScreenWindow::SetFileName(int n, const std::string& path) {
    if (ScreenTab* tab = Tab(n)) {
        tab->Name = path;
        tab->Caption = platform::path::fileName(path);
    }
}

bool ScreenWindow::IsModified(int n) const {
    const ScreenPage* page = GetScreenEditor(n);
    return page && page->Modified;
}

ScreenCaptions ScreenWindow::Captions(int n, bool pathInCaption,
                                      const std::function<std::string(const std::string&)>& shorten) const {
    // Without screens the active index is -1 too, so `Tab` returns null and the plain captions
    // below are used.
    if (n < 0) n = active_;
    const ScreenTab* tab = Tab(n);
    ScreenCaptions c;
    if (!tab) {
        c.tabSet = " Screen ";
        c.window = "Screen";
        return c;
    }
    c.tab = tab->Caption + (tab->Page->Modified ? "*" : "");
    // The tab set, the window caption and the mark name the set: the file
    // it is written to, and whether any of its screens holds changes.
    const ScreenTab& set = tabs_.front();
    bool modified = false;
    for (const ScreenTab& t : tabs_) modified = modified || t.Page->Modified;
    const std::string setCaption = set.Caption + (modified ? "*" : "");
    c.tabSet = set.Caption.empty() ? " Screen " : " Screen - " + set.Caption + (modified ? "* " : " ");
    // Without a `shorten` function the caption form is used even when the path is asked for.
    c.window = pathInCaption && shorten ? shorten(set.Name) + (modified ? "*" : " ") : "Screen - " + setCaption;
    c.mark = modified ? "Mod" : "";
    return c;
}

bool ScreenWindow::SaveSet(const VeskProject& project, const std::string& fileName) {
    if (!SaveScreenSet(*this, project, fileName)) return false;
    // Reached only after a successful write; a refused or failed one leaves the modified marks
    // standing.
    for (ScreenTab& tab : tabs_) tab.Page->Modified = false;
    return true;
}

ScreenSetDocument::ScreenSetDocument(ScreenWindow& window, const VeskProject& project, ScreenSetHooks hooks)
    : window_(window), project_(project), hooks_(std::move(hooks)) {}

void ScreenSetDocument::SetFileName(const std::string& fileName) {
    ScreenTab* first = window_.Tab(0);
    if (!first) return;
    if (fileName.empty()) {
        // Untitled again (its write failed): the caption it had.
        first->Name.clear();
        first->Caption = untitled_;
        return;
    }
    // Remembered only on the step from no name to a name, so a later rename does not overwrite the
    // untitled caption.
    if (first->Name.empty()) untitled_ = first->Caption;
    window_.SetFileName(0, fileName);
}

std::string ScreenSetDocument::Caption() const {
    const ScreenTab* first = window_.Tab(0);
    return first ? first->Caption : std::string();
}

bool ScreenSetDocument::IsModified() const {
    for (int n = 0; n < window_.ScreenCount(); ++n)
        if (window_.IsModified(n)) return true;
    return false;
}

void ScreenSetDocument::SetModified(bool modified) {
    for (int n = 0; n < window_.ScreenCount(); ++n) window_.GetScreenEditor(n)->Modified = modified;
    if (hooks_.marked) hooks_.marked();
}

WriteResult ScreenSetDocument::Write(const std::string& fileName) {
    // Must run before the write, because it may still move a later screen's file; when it returns
    // false nothing is written.
    if (hooks_.prepare && !hooks_.prepare()) return WriteResult::Failed();
    return WriteResult::Of(window_.SaveSet(project_, fileName));
}

bool ScreenSetDocument::CopyText(std::string& bytes) {
    std::vector<std::string> lines;
    std::string error;
    // Builds the same lines a save would write, but touches no file and no modified mark. On
    // refusal `bytes` stays unchanged and the reason is dropped.
    if (!WriteScreenSet(window_, project_, lines, error)) return false;
    bytes = platform::text::joinLinesCrLf(lines);
    return true;
}

void ScreenSetDocument::Saved(const std::string&) {
    // The file now holds what the screens hold, so the lines lost in reading no longer matter to a
    // save.
    window_.RepairedAtLoad = false;
    if (hooks_.saved) hooks_.saved();
}

void ScreenSetDocument::Discard() {
    // A discard hook takes over the whole job, including the removal of the tabs. Without one they
    // go from last to first, so no remaining page changes its number on the way.
    if (hooks_.discard) {
        hooks_.discard();
        return;
    }
    while (window_.ScreenCount() > 0) window_.RemoveScreen(window_.ScreenCount() - 1);
}

}  // namespace qelmo
