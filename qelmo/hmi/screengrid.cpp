/*
 * Runs the property grid of an HMI screen page: a combo of the page's fields, rows of names and
 * values for the chosen one, and a text box or list that edits a row. FillPropGrid reads the shown
 * field into the rows, SelectCell opens the editor that fits the row's type, and EditorKey hands
 * the entry to Commit, which writes it into the field and fills combo and rows again. Busy ties
 * these steps together: it is set when an editor opens and keeps SelectCell from opening another
 * until Click or a refill clears it.
 */
#include "qelmo/hmi/screengrid.h"

#include "qelmo/hmi/screenkeys.h"
#include "qelmo/hmi/screentexts.h"
#include "qelmo/project/texthelpers.h"

#include <algorithm>

namespace qelmo {

namespace {

// The rows a field shows before its properties.
constexpr int kTypeRow = 0;
constexpr int kLineRow = 1;
constexpr int kColumnRow = 2;
// Row 3 of a field is its first property; the screen itself has no such leading rows and starts
// with its properties at row 0.
constexpr int kFirstPropertyRow = 3;
constexpr int kMaxOptions = 20;

bool Named(const CMD_ATTRIB* p, const char* name) { return p && EqualNoCase(p->Name, name); }

// The part of a caption after its first "-" (a shortcut stands before it);
// the whole caption without one.
std::string AfterShortcut(const std::string& caption) {
    const size_t dash = caption.find('-');
    return dash == std::string::npos ? caption : caption.substr(dash + 1);
}

std::string OptionShown(const ATT_TYPE& v, int option) {
    if (option < 0 || option >= static_cast<int>(v.OptionShow.size())) return {};
    return v.OptionShow[static_cast<size_t>(option)];
}

int CompareNoCase(const std::string& a, const std::string& b) {
    return CompareBytes(UpperCase1252(a), UpperCase1252(b));
}

// What a commit may change of a field, to tell whether it changed.
std::string StateOf(const FCommand& f) {
    // A value that a commit writes has to be part of this text, or its change would not mark the
    // page as modified. A move shows in Left and Top, as Lin and Col are not included.
    std::string s = f.Caption + '\n' + std::to_string(f.Left) + ',' + std::to_string(f.Top);
    for (const CMD_ATTRIB& p : f.Attribs)
        s += '\n' + p.Value.Text + ',' + std::to_string(p.Value.Selected) + ',' + std::to_string(p.Value.Kind) + ',' +
             std::to_string(p.Value.Index) + ',' + std::to_string(p.Value.TypeSlot);
    return s;
}

}  // namespace

bool ScreenKeyClaimsCode(const CMD_ATTRIB& property, const std::string& code) {
    const ATT_TYPE& v = property.Value;
    if (v.FirstType() != defkind::Range || v.Text.empty() || EqualNoCase(v.Text, "NONE") || code.empty()) return false;
    // The key code is the one character before the first "_" and must follow a "T": T1_GO with the
    // text "5" claims code "1", while F1_GO claims nothing. A code of more than one character
    // never matches.
    const size_t u = property.Name.find('_');
    if (u == std::string::npos || u < 2) return false;
    return EqualNoCase(property.Name.substr(u - 1, 1), code) && UpperChar1252(property.Name[u - 2]) == 'T';
}

bool IsShortcutFree(const ScreenPage& page, const std::string& code, const FCommand* except) {
    for (int i = 0; i < page.FieldCount(); ++i) {
        const FCommand& f = *page.Fields()[static_cast<size_t>(i)];
        if (&f == except) continue;
        if (i == 0) {
            for (const CMD_ATTRIB& p : f.Attribs) {
                // The screen's key properties have to stand ahead of its other ones, because the
                // search ends at the first property that is not a Range.
                if (p.Value.FirstType() != defkind::Range) break;
                if (ScreenKeyClaimsCode(p, code) || (Named(&p, "SHORTCUT") && EqualNoCase(p.Value.Text, code)))
                    return false;
            }
            continue;
        }
        if (!f.Has(kFieldClaimsShortcut)) continue;
        for (const CMD_ATTRIB& p : f.Attribs)
            if (Named(&p, "SHORTCUT") && EqualNoCase(p.Value.SelectedValue(), code)) return false;
    }
    return true;
}

// ---- Rows ----------------------------------------------------------------------------------

std::string ScreenGridModel::Text(int col, int row) const {
    const std::vector<std::string>& column = col == 0 ? Names : Values;
    if (col < 0 || col > 1 || row < 0 || row >= static_cast<int>(column.size())) return {};
    return column[static_cast<size_t>(row)];
}

void ScreenGridModel::SetText(int col, int row, const std::string& text) {
    std::vector<std::string>& column = col == 0 ? Names : Values;
    if (col < 0 || col > 1 || row < 0 || row >= static_cast<int>(column.size())) return;
    column[static_cast<size_t>(row)] = text;
}

FCommand* ScreenGridModel::Shown(ScreenPage& page) const {
    if (ShowsScreen()) return &page.ScreenField();
    const int at = page.FieldSet.SelectedIndex;
    if (at < 1 || at >= page.FieldCount()) return nullptr;
    return page.Fields()[static_cast<size_t>(at)].get();
}

CMD_ATTRIB* ScreenGridModel::PropertyOfRow(FCommand& field, int row) const {
    // A field's row 4 is Attribs[1]. Its rows 0 to 2 come out negative and give null, by which
    // SelectCell and CommitEdit tell the position rows from properties.
    const int i = ShowsScreen() ? row : row - kFirstPropertyRow;
    if (i < 0 || i >= static_cast<int>(field.Attribs.size())) return nullptr;
    return &field.Attribs[static_cast<size_t>(i)];
}

std::string ScreenGridModel::Hint(int row) const {
    ScreenPage* page = host_.ActivePage();
    FCommand* f = page ? Shown(*page) : nullptr;
    if (!f) return {};
    if (!ShowsScreen() && row == kTypeRow) return Trimmed(f->Description);
    const CMD_ATTRIB* p = PropertyOfRow(*f, row);
    return p ? p->Caption : std::string();
}

void ScreenGridModel::FillScreenItemsCombo() {
    ScreenPage* page = host_.ActivePage();
    Items = {};
    if (!page) return;
    Items.items.push_back(ScreenComboText(*page, 0));
    for (int i = 1; i < page->FieldCount(); ++i) {
        const std::string entry = ScreenComboText(*page, i);
        // Entries are sorted without regard to case, and equal ones keep the order of their
        // fields, since upper_bound inserts behind them. The search takes in the screen's entry
        // too, so that one stays first only while its text does not sort behind a field's.
        auto at = std::upper_bound(Items.items.begin(), Items.items.end(), entry,
                                   [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
        page->FieldSet.ComboIndex = static_cast<int>(at - Items.items.begin());
        Items.items.insert(at, entry);
    }
    // ComboIndex now holds the place of the last field inserted, not of the selected one, which is
    // why Commit and FollowPage choose the entry again afterwards. On a page without fields it is
    // left from before, hence the range check.
    const int chosen = page->FieldSet.ComboIndex;
    Items.selected = chosen >= 0 && chosen < static_cast<int>(Items.items.size()) ? chosen : -1;
}

void ScreenGridModel::FillPropGrid() {
    ScreenPage* page = host_.ActivePage();
    HideEditors();
    if (!page) {
        RowCount = 0;
        Names.clear();
        Values.clear();
        Busy = false;
        return;
    }
    ScreenFieldSet& set = page->FieldSet;
    // Without a selected field the page shows its screen. If the combo is still empty here, it is
    // filled below, and the fallback for a null field then sets the choice to 0.
    if (set.SelectedIndex == -1 || set.SelectedIndex == 0) {
        if (!Items.items.empty()) Items.selected = 0;
        set.SelectedIndex = 0;
    }
    if (Items.items.empty()) FillScreenItemsCombo();
    FCommand* f = Shown(*page);
    if (!f) {
        // A choice that names no field shows the screen.
        Items.selected = 0;
        set.SelectedIndex = 0;
        f = &page->ScreenField();
    }
    // Busy is raised while the rows change size and dropped right after, so a refill leaves
    // SelectCell free to open an editor.
    Busy = true;
    const int n = static_cast<int>(f->Attribs.size());
    RowCount = ShowsScreen() ? n : n + kFirstPropertyRow;
    Names.assign(static_cast<size_t>(RowCount), {});
    Values.assign(static_cast<size_t>(RowCount), {});
    Busy = false;
    DefineLookups& lookups = host_.Lookups();
    if (!ShowsScreen()) {
        const std::string shortcut = GetFieldShortcut(*f);
        Names[kTypeRow] = "TYPE";
        Values[kTypeRow] = f->Type;
        Names[kLineRow] = "LINE";
        Values[kLineRow] = std::to_string(f->Lin);
        Names[kColumnRow] = "COLUMN";
        Values[kColumnRow] = std::to_string(f->Col);
        Column0Width = 100;
        for (int i = 0; i < n; ++i) {
            const CMD_ATTRIB& p = f->Attribs[static_cast<size_t>(i)];
            const ATT_TYPE& v = p.Value;
            std::string value;
            // The first case that fits wins. Some texts live in the caption and not in the
            // property: with the shortcut "3" and the caption "3-Z999", the PIC row shows "Z999".
            // A define's name is asked from the lookups at each fill; the stored Text is the last
            // resort, for an Index of -1.
            if (f->Has(kFieldCaptionIsSource) && Named(&p, "SOURCE"))
                value = f->Caption;
            else if (Named(&p, "PIC"))
                value = shortcut.empty() ? f->Caption : AfterShortcut(f->Caption);
            else if (v.FirstType() == defkind::Select)
                value = OptionShown(v, v.Selected);
            else if (v.FirstType() == defkind::String && !f->Has(kFieldOwnCaption))
                value = f->Caption;
            else if (v.Index != -1)
                value = lookups.GetOperandName(v.Kind, v.Index, false);
            else
                value = v.Text;
            Names[static_cast<size_t>(kFirstPropertyRow + i)] = p.Name;
            Values[static_cast<size_t>(kFirstPropertyRow + i)] = value;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const ATT_TYPE& v = f->Attribs[static_cast<size_t>(i)].Value;
        Names[static_cast<size_t>(i)] = f->Attribs[static_cast<size_t>(i)].Name;
        if (v.FirstType() == defkind::Select)
            Values[static_cast<size_t>(i)] = v.Selected != -1 ? OptionShown(v, v.Selected) : std::string();
        else if (v.FirstType() == defkind::Range || v.Index == -1)
            Values[static_cast<size_t>(i)] = v.Text;
        else
            Values[static_cast<size_t>(i)] = lookups.GetOperandName(v.Kind, v.Index, false);
    }
}

void ScreenGridModel::ChooseSelectedFieldEntry() {
    ScreenPage* page = host_.ActivePage();
    if (!page || page->FieldSet.SelectedIndex < 1) return;
    // The search starts behind the screen's entry and goes by field number, since a sorted entry's
    // position says nothing about the field's index. Without a match the choice stays as it was.
    for (size_t i = 1; i < Items.items.size(); ++i) {
        if (ComboTextNamesField(Items.items[i], page->FieldSet.SelectedIndex, page->FieldSet.ScreenNumber)) {
            Items.selected = static_cast<int>(i);
            return;
        }
    }
}

void ScreenGridModel::FollowPage() {
    FillScreenItemsCombo();
    ChooseSelectedFieldEntry();
    FillPropGrid();
}

void ScreenGridModel::ComboBoxItemsChange(int index) {
    ScreenPage* page = host_.ActivePage();
    if (index >= 0 && index < static_cast<int>(Items.items.size())) Items.selected = index;
    if (page && Items.selected >= 0) {
        const std::string& entry = Items.items[static_cast<size_t>(Items.selected)];
        // The field's number stands between the first blank and the first dot: "A 12.B" gives 12.
        // A number outside 1 to FieldCount() - 1 selects no field.
        const size_t blank = entry.find(' '), dot = entry.find('.');
        int number = 0;
        if (blank != std::string::npos && dot != std::string::npos && dot > blank &&
            ReadWholeNumber(entry.substr(blank + 1, dot - blank - 1), number) && number >= 1 &&
            number < page->FieldCount()) {
            page->FieldSet.SelectedIndex = number;
            page->SelectField(page->Fields()[static_cast<size_t>(number)].get());
            host_.PageChanged();
            host_.FocusPage();
        } else if (ShowsScreen() && page->FieldSet.SelectedIndex >= 1) {
            // The screen itself is shown: no field stays selected, so that
            // Delete and the field commands act on none.
            page->SelectScreen();
            host_.PageChanged();
        }
    }
    FillPropGrid();
}

// ---- Editors --------------------------------------------------------------------------------

void ScreenGridModel::HideEditors() {
    Edit.Visible = false;
    List.Visible = false;
}

void ScreenGridModel::MoveCurrent(int col, int row) {
    SelectCell(col, row);
    CurrentCol = col;
    CurrentRow = row;
}

void ScreenGridModel::SelectCell(int col, int row) {
    ScreenPage* page = host_.ActivePage();
    if (Busy || RowCount == 0 || !page || row < 0 || row >= RowCount) return;
    // Row 0 is the screen's F1_GO, or a field's TYPE, which is not edited.
    if (row == 0 && !EqualNoCase(Text(col, 0), "F1_GO")) return;
    FCommand* f = Shown(*page);
    if (!f) return;
    CMD_ATTRIB* p = PropertyOfRow(*f, row);
    if (!p) {
        if (!ShowsScreen() && (row == kLineRow || row == kColumnRow)) OpenEdit(row);
        return;
    }
    const int type = p->Value.FirstType();
    if (Named(p, "PIC") || type == defkind::Range || type == defkind::String) {
        OpenEdit(row);
    } else if (type == defkind::Select) {
        OpenList(row, *f, *p);
    } else if (type == defkind::File) {
        Busy = true;
    } else {
        HideEditors();
        // A define chosen is a change of the screen, to be saved.
        if (host_.PickDefineForScreenItem(*f, row)) {
            page->Modified = true;
            host_.PageChanged();
        }
        // Busy is set whether or not a define was picked, so SelectCell does not ask again until
        // Click or a refill clears it.
        Busy = true;
    }
}

void ScreenGridModel::OpenEdit(int row) {
    List.Visible = false;
    // The box starts empty and not with the present value, so that leaving it without typing
    // reaches CommitEdit as an empty text and changes nothing.
    Edit.Text.clear();
    Edit.Row = row;
    Edit.Visible = true;
    Busy = true;
}

void ScreenGridModel::OpenList(int row, FCommand& field, CMD_ATTRIB& property) {
    Edit.Visible = false;
    ScreenPage* page = host_.ActivePage();
    const ATT_TYPE& v = property.Value;
    const bool shortcut = Named(&property, "SHORTCUT");
    List.List = {};
    for (int k = 0; k < kMaxOptions && k < v.OptionCount(); ++k) {
        const std::string& shown = v.OptionShow[static_cast<size_t>(k)];
        // The first empty shown text ends the options, even if others follow it.
        if (shown.empty()) break;
        const std::string& value = v.OptionValue[static_cast<size_t>(k)];
        // A shortcut that another field or the screen's keys use is not offered.
        if (shortcut && page && !value.empty() && !IsShortcutFree(*page, value, &field)) continue;
        List.List.items.push_back(shown);
    }
    // The present choice is chosen, so that the keys that move on keep it.
    if (List.List.items.empty() || !SelectComboItemByText(List.List, OptionShown(v, v.Selected)))
        List.List.selected = List.List.items.empty() ? -1 : 0;
    List.Row = row;
    List.Visible = true;
    Busy = true;
}

void ScreenGridModel::Click() {
    // A click on a name is taken to the value beside it. Busy is dropped last, because opening an
    // editor sets it, so the next cell chosen can open its own.
    if (CurrentCol == 0) MoveCurrent(1, CurrentRow);
    Busy = false;
}

std::string ScreenGridModel::KeyCheckName() const { return Text(0, Edit.Row); }

std::string ScreenGridModel::KeyCheckFirstRow() const {
    // A text of the screen is typed freely; its numbers give "NONE" for a letter.
    ScreenPage* page = host_.ActivePage();
    FCommand* f = page ? Shown(*page) : nullptr;
    const CMD_ATTRIB* p = f ? PropertyOfRow(*f, Edit.Row) : nullptr;
    if (p && p->Value.FirstType() == defkind::String) return {};
    return Text(0, 0);
}

bool ScreenGridModel::EditorKey(Editor& editor, Key key, bool dropped) {
    const bool list = &editor == &List;
    switch (key) {
        case Key::Enter:
            Commit(editor);
            break;
        case Key::Escape:
            editor.Visible = false;
            break;
        case Key::Up:
        case Key::Down: {
            // An opened list moves its own choice with the arrows; false hands the key back.
            if (list && dropped) return false;
            Busy = true;
            // A successful Commit refills the grid, which hides the editors and clears Busy, so
            // MoveCurrent can open the next row's editor. With nothing typed, CommitEdit closes
            // the box but Busy stays set: the row changes and no editor opens.
            Commit(editor);
            if (editor.Visible) break;  // the value was refused: the editor stays
            if (key == Key::Up && CurrentRow > 0) MoveCurrent(CurrentCol, CurrentRow - 1);
            if (key == Key::Down && CurrentRow < RowCount - 1) MoveCurrent(CurrentCol, CurrentRow + 1);
            break;
        }
        case Key::CtrlHome:
            if (CurrentRow != 0) {
                Busy = true;
                Commit(editor);
                if (!editor.Visible) MoveCurrent(CurrentCol, 0);
            }
            break;
    }
    if (!Edit.Visible && !List.Visible) FocusGrid = true;
    return true;
}

// ---- Commits --------------------------------------------------------------------------------

void ScreenGridModel::Commit(Editor& editor) {
    ScreenPage* page = host_.ActivePage();
    FCommand* f = page ? Shown(*page) : nullptr;
    if (!f || (!ShowsScreen() && page->FieldSet.SelectedIndex < 1)) return;
    // Entering the value the field already had leaves this text equal, and the page is then not
    // marked as modified.
    const std::string before = StateOf(*f);
    if (&editor == &List) {
        CommitList(*page, *f);
    } else if (!CommitEdit(*page, *f)) {
        // A refused or empty text ends here, before the refill, so that a box CheckValue left open
        // stays open for another try.
        return;
    }
    if (StateOf(*f) != before) {
        page->Modified = true;
        host_.PageChanged();
    }
    // The field list names a field by its caption: it is made again, on the same entry.
    const bool screen = ShowsScreen();
    // Rebuilding the combo replaces its choice, which is why ShowsScreen was asked beforehand.
    FillScreenItemsCombo();
    if (screen)
        Items.selected = 0;
    else
        ChooseSelectedFieldEntry();
    FillPropGrid();
}

void ScreenGridModel::CommitList(ScreenPage& page, FCommand& f) {
    const int row = List.Row;
    const std::string chosen =
        List.List.selected >= 0 && List.List.selected < static_cast<int>(List.List.items.size())
            ? List.List.items[static_cast<size_t>(List.List.selected)]
            : std::string();
    List.Visible = false;
    CMD_ATTRIB* p = PropertyOfRow(f, row);
    if (!p) return;
    ATT_TYPE& v = p->Value;
    if (ShowsScreen()) {
        v.Selected = List.List.selected;
        return;
    }
    // The list leaves out shortcuts in use, so its positions can differ from the option indexes.
    // With options A, B and C and B taken, the list holds A and C; choosing C gives list position
    // 1, and the search by text turns it into 2. Of equal texts the last wins; without a match the
    // list position is kept.
    int selected = List.List.selected;
    for (int k = 0; k < kMaxOptions && k < v.OptionCount(); ++k)
        if (v.OptionShow[static_cast<size_t>(k)] == chosen) selected = k;
    v.Selected = selected;
    if (Named(p, "SHORTCUT")) {
        // The shortcut stands in front of the picture: "3-Z999".
        const std::string sc = GetFieldShortcut(f), rest = AfterShortcut(f.Caption);
        // The code comes from the choice stored just above, so that store has to come first.
        // Caption "3-Z999" with the new code "5" becomes "5-Z999"; an empty code leaves "Z999".
        f.Caption = sc.empty() ? rest : sc + "-" + rest;
        page.SizeField(f);
        page.FitFieldToLCD(f);
    }
}

bool ScreenGridModel::CheckValue(const ScreenPage& page, const FCommand& f, const CMD_ATTRIB* p, int row,
                                 const std::string& v) {
    // Three kinds of row must hold a number: a field's LINE and COLUMN, a bar's LENGHT and a
    // Range. Other texts pass unchecked. A false result leaves the box visible, which EditorKey
    // takes as a refusal. Zero passes for all but the length.
    const bool position = !p && (row == kLineRow || row == kColumnRow);
    const bool length = f.Has(kFieldBarCaption) && Named(p, "LENGHT");
    const bool range = p && p->Value.FirstType() == defkind::Range;
    if (!position && !length && !range) return true;
    if (range && !length && EqualNoCase(v, "NONE")) return true;
    MessageBoxService& messages = host_.Messages();
    int n = 0;
    if (!ReadWholeNumber(v, n)) {
        messages.Show("'" + v + kTextNotInteger, kCaptionError, DialogIcon::Error);
        return false;
    }
    if (n < 0) {
        messages.Show(Text(0, row) + kTextNegative, kCaptionError, DialogIcon::Error);
        return false;
    }
    // A bar longer than the display would stand out of it.
    if (length && (n < 1 || n > page.Columns)) {
        messages.Show(kTextLengthBound + std::to_string(page.Columns) + kTextLengthBoundEnd, kCaptionError,
                      DialogIcon::Error);
        return false;
    }
    return true;
}

std::string ScreenGridModel::ScreenValueRefusal(const ScreenPage& page, const CMD_ATTRIB& p,
                                                const std::string& v) const {
    if (v == "0") return kTextScreenZero;
    // A key enters one thing on a screen: a screen key (T1_GO) does not
    // take the key that a field of the screen has as its shortcut.
    CMD_ATTRIB given = p;
    // ScreenKeyClaimsCode reads the property's Text, so the entered value is tried on a copy and
    // the stored one stays untouched. NONE claims no key and therefore never collides.
    given.Value.Text = v;
    for (int i = 1; i < page.FieldCount(); ++i) {
        const FCommand& f = *page.Fields()[static_cast<size_t>(i)];
        const std::string code = f.Has(kFieldClaimsShortcut) ? GetFieldShortcut(f) : std::string();
        if (code != "NULL" && ScreenKeyClaimsCode(given, code))
            return kTextKeyInUse + code + kTextKeyInUseMiddle + f.Caption + kTextKeyInUseEnd;
    }
    // A key's screen (F1_GO, T3_GO, ...) is one of the set's screens.
    const std::string& name = p.Name;
    const bool key = p.Value.FirstType() == defkind::Range && name.size() > 3 &&
                     EqualNoCase(name.substr(name.size() - 3), "_GO");
    int n = 0;
    // Texts that are not numbers, such as NONE, pass here. With 3 screens a key takes 1 to 3, and
    // 4 is refused.
    if (!key || !ReadWholeNumber(v, n)) return {};
    const int screens = host_.ScreenCount();
    if (n >= 1 && n <= screens) return {};
    return kTextNoSuchScreen + v + kTextNoSuchScreenMiddle + std::to_string(screens) +
           (screens == 1 ? kTextNoSuchScreenEndOne : kTextNoSuchScreenEnd);
}

bool ScreenGridModel::CommitEdit(ScreenPage& page, FCommand& f) {
    const std::string v = Edit.Text;
    const int row = Edit.Row;
    if (v.empty()) {
        // Nothing typed: the value stays, and the grid stays busy.
        Edit.Visible = false;
        return false;
    }
    const bool screen = ShowsScreen();
    CMD_ATTRIB* p = PropertyOfRow(f, row);
    // Past this check a null property can only mean a field's LINE or COLUMN row, so the screen's
    // branch below may dereference it.
    if (!p && (screen || row >= kFirstPropertyRow || row == kTypeRow)) {
        Edit.Visible = false;
        return false;
    }
    if (!CheckValue(page, f, p, row, v)) return false;
    // A screen's value that names no screen is not stored: the box closes and
    // the row shows the value it had.
    const std::string refused = screen ? ScreenValueRefusal(page, *p, v) : std::string();
    if (!refused.empty()) {
        host_.Messages().Show(refused, kCaptionWriteAgain, DialogIcon::Information);
        Edit.Visible = false;
        return false;
    }
    bool bar = false;
    // A PIC's text is kept in the caption alone, unless the field has a numbered caption; then
    // each property row stores its text.
    if ((f.Has(kFieldNumberedCaption) && row >= kFirstPropertyRow) || (p && !Named(p, "PIC") && !Named(p, "LENGHT"))) {
        p->Value.Text = v;
    } else if (f.Has(kFieldBarCaption) && Named(p, "LENGHT")) {
        int n = 0;
        // CheckValue has let through only 1 up to the page's columns, so the result needs no test.
        // A typed "5" becomes the caption "*****" and the text "5". The bar flag keeps the block
        // below from replacing the asterisks with the typed digits when LENGHT is the first
        // property row.
        ReadWholeNumber(v, n);
        f.Caption = std::string(static_cast<size_t>(n), '*');
        p->Value.Text = std::to_string(n);
        bar = true;
    }
    if (!screen) {
        int n = 0;
        if (!p && row == kColumnRow && ReadWholeNumber(v, n)) page.PlaceAtColumn(f, n);
        if (!p && row == kLineRow && ReadWholeNumber(v, n)) page.PlaceAtLine(f, n);
        // The first property row and PIC write the caption: "Z999" under the shortcut "3" gives
        // "3-Z999", while an empty or missing shortcut adds no prefix.
        if (!bar && (row == kFirstPropertyRow || Named(p, "PIC"))) {
            const std::string sc = GetFieldShortcut(f);
            f.Caption = sc.empty() || EqualNoCase(sc, "NULL") ? v : sc + "-" + v;
        }
        page.SizeField(f);
        page.FitFieldToLCD(f);
    }
    Edit.Visible = false;
    return true;
}

}  // namespace qelmo
