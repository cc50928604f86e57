/*
 * Keeps the fields of one screen and places them on a character grid inside the display. Entry 0
 * of `FieldSet.Fields` stands for the screen itself, so loops over the fields start at 1 and a
 * selected index below 1 means no field. New fields come from `AddField`, then get caption, size
 * and position, pass through `FitFieldToLCD`, which also derives line and column, and end up
 * selected. The vector owns the fields through pointers, so references to them outlast its growth
 * and reordering.
 */
#include "qelmo/hmi/screenpage.h"

#include <algorithm>

namespace qelmo {

namespace {

// The largest multiple of `step` not above `value` (step > 0).
int FloorMultiple(int value, int step) {
    // The remainder of a negative value is negative or 0, so adding step makes this round down and
    // not towards 0: -3 with step 8 gives -8.
    int r = value % step;
    if (r < 0) r += step;
    return value - r;
}

// How far a drag must go before the field follows: a column, a line.
constexpr int kDragColumn = kPixelsPerColumn;
constexpr int kDragLine = kPixelsPerLine;

}  // namespace

ScreenPage::ScreenPage(const IHMTemplates& templates) : templates_(&templates) {
    FieldSet.Fields.push_back(std::make_unique<FCommand>(kScreenFieldType, templates));
}

FCommand& ScreenPage::AddField(const std::string& type) {
    FieldSet.Fields.push_back(std::make_unique<FCommand>(type, *templates_));
    FCommand& field = *FieldSet.Fields.back();
    field.Color = FieldSet.FieldColor;
    return field;
}

int ScreenPage::SnapColumn(int x) const {
    // A multiple is taken as it is, even 0 or a negative one; the display's left edge replaces
    // only values off the grid that round to 0 or below.
    if (x % kPixelsPerColumn == 0) return x;
    int snapped = FloorMultiple(x, kPixelsPerColumn);
    return snapped > 0 ? snapped : Display.Left;
}

int ScreenPage::SnapLine(int y) const {
    if (y % kPixelsPerLine == 0) return y;
    int snapped = FloorMultiple(y, kPixelsPerLine);
    if (snapped > 0) return snapped;
    // Stepping went down to 0: it goes on from the display's top.
    if (Display.Top % kPixelsPerLine == 0) return Display.Top;
    return FloorMultiple(Display.Top, kPixelsPerLine);
}

// Needs the field's Width and Height. The right and bottom edges are handled before the left and
// top ones, so the latter win for a field too large for the display. Touching an edge already
// counts as outside.
void ScreenPage::FitFieldToLCD(FCommand& field) const {
    const int l = Display.Left, t = Display.Top, w = Display.Width, h = Display.Height;
    if (l + w <= field.Left + field.Width) field.Left = SnapColumn(w - field.Width + l);
    if (l >= field.Left) field.Left = SnapColumn(l + 10);
    if (t + h <= field.Top + field.Height) field.Top = SnapLine(h - field.Height + t);
    if (t >= field.Top) field.Top = SnapLine(t + 10);
    // Whole cells from the display's edge, counted from 1: with columns of 8 pixels and
    // Display.Left 20, a field at 32 gets (32 - 20) / 8 + 1 = 2.
    field.Lin = (field.Top - t) / kPixelsPerLine + 1;
    field.Col = (field.Left - l) / kPixelsPerColumn + 1;
}

void ScreenPage::HoldEveryCell() {
    // Column c's cell starts at the grid point c columns past the one at or
    // before the display's left edge (line l's likewise); the display must
    // reach the end of the last one, or the last column and line cannot hold
    // a field: `FitFieldToLCD` pushes it one back. Only the grid's slack is
    // made up, less than a cell: a picture far smaller than its characters is
    // the model's own and is drawn as it gives it.
    const int right = FloorMultiple(Display.Left, kPixelsPerColumn) + (Columns + 1) * kPixelsPerColumn;
    const int bottom = FloorMultiple(Display.Top, kPixelsPerLine) + (Lines + 1) * kPixelsPerLine;
    // With columns of 8 pixels, Display.Left 20, width 160 and 20 columns, right is 16 + 21 * 8 =
    // 184 against 180, so the display grows by 4. A second call adds nothing.
    auto slack = [](int shortBy, int cell) { return shortBy > 0 && shortBy < cell ? shortBy : 0; };
    const int wider = slack(right - (Display.Left + Display.Width), kPixelsPerColumn);
    const int taller = slack(bottom - (Display.Top + Display.Height), kPixelsPerLine);
    Display.Width += wider;
    Display.Height += taller;
    Frame.Width += wider;
    Frame.Height += taller;
}

// Stores the column as given, without a check against `Columns` or a call of `FitFieldToLCD`. With
// columns of 8 pixels and Display.Left 20, column 1 gives 28, snapped to 24.
void ScreenPage::PlaceAtColumn(FCommand& field, int col) const {
    field.Col = col;
    field.Left = SnapColumn(col * kPixelsPerColumn + Display.Left);
}

void ScreenPage::PlaceAtLine(FCommand& field, int lin) const {
    field.Lin = lin;
    field.Top = SnapLine(lin * kPixelsPerLine + Display.Top);
}

// Null, the screen's own entry or a field of another page is not found: the result is false, and
// selection and colours stay. Index and pointer change together, as other methods test the one and
// use the other.
bool ScreenPage::SelectField(const FCommand* field) {
    int found = -1;
    for (int i = 1; i < FieldCount(); ++i)
        if (FieldSet.Fields[static_cast<size_t>(i)].get() == field) found = i;
    if (found < 0) return false;
    FieldSet.SelectedIndex = found;
    FieldSet.SelectedField = FieldSet.Fields[static_cast<size_t>(found)].get();
    for (int i = 1; i < FieldCount(); ++i) FieldSet.Fields[static_cast<size_t>(i)]->Color = FieldSet.FieldColor;
    FieldSet.SelectedField->Color = FieldSet.SelectedColor;
    return true;
}

void ScreenPage::SelectScreen() {
    FieldSet.SelectedIndex = 0;
    FieldSet.SelectedField = nullptr;
    for (int i = 1; i < FieldCount(); ++i) FieldSet.Fields[static_cast<size_t>(i)]->Color = FieldSet.FieldColor;
}

// Numbers follow the order of the vector and replace the captions, so this must run again when
// such a field is added or deleted or the order changes.
void ScreenPage::RenumberNotices() {
    int k = 1;
    for (int i = 1; i < FieldCount(); ++i) {
        FCommand& f = *FieldSet.Fields[static_cast<size_t>(i)];
        if (f.Has(kFieldNumberedCaption)) f.Caption = "STR" + std::to_string(k++);
    }
}

void ScreenPage::SizeField(FCommand& field) const {
    field.Width = std::max<int>(1, static_cast<int>(field.Caption.size())) * kPixelsPerColumn;
    field.Height = kPixelsPerLine;
}

FCommand& ScreenPage::CreateField(const ScreenFieldKind& kind, int x, int y) {
    FCommand& field = AddField(kind.type);
    field.Left = SnapColumn(x);
    field.Top = SnapLine(y);
    field.Caption = kind.caption;
    // Renumbering gives the field its final caption, so it comes before `SizeField`, whose result
    // `FitFieldToLCD` needs in turn.
    if (field.Has(kFieldNumberedCaption)) RenumberNotices();
    SizeField(field);
    FitFieldToLCD(field);
    SelectField(&field);
    Modified = true;
    return field;
}

FCommand& ScreenPage::AddText(const std::string& caption, int x, int y) {
    FCommand& field = AddField(TextEntryKind().type);
    field.Left = SnapColumn(x);
    field.Top = SnapLine(y);
    field.Caption = caption;
    SizeField(field);
    FitFieldToLCD(field);
    SelectField(&field);
    Modified = true;
    return field;
}

FCommand* ScreenPage::CopySelected(int x, int y) {
    FCommand* from = FieldSet.SelectedIndex >= 1 ? FieldSet.SelectedField : nullptr;
    if (!from) return nullptr;
    // `from` stays valid when the vector grows, as it points to the field and not to the vector's
    // entry. Type and caption are taken over, but not Attribs, which `Paste` does carry.
    FCommand& copy = AddField(from->Type);
    copy.Left = SnapColumn(x);
    copy.Top = SnapLine(y);
    // The copy has no shortcut: its picture is the original's without the
    // shortcut in front.
    copy.Caption = EditableCaption(*from);
    if (copy.Has(kFieldNumberedCaption)) RenumberNotices();
    SizeField(copy);
    FitFieldToLCD(copy);
    SelectField(&copy);
    Modified = true;
    return &copy;
}

std::pair<int, int> ScreenPage::CopyPlace(int x, int y) const {
    const FCommand* f = FieldSet.SelectedIndex >= 1 ? FieldSet.SelectedField : nullptr;
    if (!f) return {x, y};
    return FreePlace(std::max<int>(1, static_cast<int>(f->Caption.size())) * kPixelsPerColumn, SnapColumn(x),
                     SnapLine(y));
}

std::pair<int, int> ScreenPage::FreePlace(int width, int x, int y) const {
    const int l = Display.Left, t = Display.Top, r = Display.Left + Display.Width, b = Display.Top + Display.Height;
    // With columns of 8 pixels, beside a field at 40 that is 24 wide, a new one 16 wide fits at 72
    // or beyond, or at 16 or before. A field without a size is measured by its caption.
    auto covers = [&](int left, int top) {
        for (int i = 1; i < FieldCount(); ++i) {
            const FCommand& f = *FieldSet.Fields[static_cast<size_t>(i)];
            const int w = f.Width > 0 ? f.Width : std::max<int>(1, static_cast<int>(f.Caption.size())) * kPixelsPerColumn;
            const int h = f.Height > 0 ? f.Height : kPixelsPerLine;
            // A column is kept free on either side, so that two fields never
            // read as one.
            if (left < f.Left + w + kPixelsPerColumn && f.Left - kPixelsPerColumn < left + width &&
                top < f.Top + h && f.Top < top + kPixelsPerLine)
                return true;
        }
        return false;
    };
    // The grid places that keep a field of that width whole on the display
    // (where `FitFieldToLCD` leaves it), nearest to the point first; the
    // point itself when every one covers a field.
    std::pair<int, int> best{x, y};
    long long bestDistance = -1;
    // The strict comparisons match `FitFieldToLCD`, which would move a field that touches the
    // right or bottom edge.
    for (int top = FloorMultiple(t, kPixelsPerLine) + kPixelsPerLine; top + kPixelsPerLine < b; top += kPixelsPerLine) {
        for (int left = FloorMultiple(l, kPixelsPerColumn) + kPixelsPerColumn; left + width < r;
             left += kPixelsPerColumn) {
            if (left <= l || top <= t || covers(left, top)) continue;
            const long long dx = left - x, dy = top - y;
            const long long distance = dx * dx + dy * dy;
            // Of equally near places the first found wins: the upper one, then the left one. -1
            // means none found yet.
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = {left, top};
            }
        }
    }
    return best;
}

bool ScreenPage::ClipSelected(ScreenClip& clip) const {
    const FCommand* f = FieldSet.SelectedIndex >= 1 ? FieldSet.SelectedField : nullptr;
    if (!f) return false;
    clip = {f->Type, f->Caption, f->Attribs, f->Left, f->Top};
    return true;
}

FCommand& ScreenPage::Paste(const ScreenClip& clip) {
    FCommand& field = AddField(clip.Type);
    field.Caption = clip.Caption;
    field.Attribs = clip.Attribs;
    // A key enters one field of a screen: the pasted field takes no shortcut
    // (its list's option without a key), and its picture loses the shortcut
    // in front.
    const std::string picture = EditableCaption(field);
    // The picture was taken while the old shortcut was still selected, because `EditableCaption`
    // strips the prefix only from a field that has one. Without an empty option, shortcut and
    // caption stay as pasted.
    if (CMD_ATTRIB* shortcut = field.FindProperty("SHORTCUT")) {
        for (int k = 0; k < shortcut->Value.OptionCount(); ++k) {
            if (!shortcut->Value.OptionValue[size_t(k)].empty()) continue;
            shortcut->Value.Selected = k;
            field.Caption = picture;
            break;
        }
    }
    SizeField(field);
    const auto [left, top] = FreePlace(field.Width, clip.Left, clip.Top);
    field.Left = SnapColumn(left);
    field.Top = SnapLine(top);
    FitFieldToLCD(field);
    if (field.Has(kFieldNumberedCaption)) RenumberNotices();
    SelectField(&field);
    Modified = true;
    return field;
}

// Index -1, unlike the 0 of `SelectScreen`, means that not even the screen is chosen.
void ScreenPage::DropSelection() {
    FieldSet.SelectedIndex = -1;
    FieldSet.SelectedField = nullptr;
}

bool ScreenPage::DeleteSelected() {
    const int at = FieldSet.SelectedIndex;
    if (at < 1 || at >= FieldCount()) return false;
    // Read before the erase destroys the field. `SelectedField` points to that field too, so the
    // selection is dropped right after.
    const bool notice = FieldSet.Fields[static_cast<size_t>(at)]->Has(kFieldNumberedCaption);
    FieldSet.Fields.erase(FieldSet.Fields.begin() + at);
    DropSelection();
    if (notice) RenumberNotices();
    Modified = true;
    return true;
}

bool ScreenPage::NudgeSelected(ScreenArrow arrow) {
    FCommand* f = FieldSet.SelectedIndex >= 1 ? FieldSet.SelectedField : nullptr;
    if (!f) return false;
    switch (arrow) {
        case ScreenArrow::Up: f->Top -= kPixelsPerLine; break;
        case ScreenArrow::Down: f->Top += kPixelsPerLine; break;
        case ScreenArrow::Left: f->Left -= kPixelsPerColumn; break;
        case ScreenArrow::Right: f->Left += kPixelsPerColumn; break;
    }
    // Brings back a field moved past an edge and renews Lin and Col, which `SelectNearestField`
    // compares.
    FitFieldToLCD(*f);
    Modified = true;
    return true;
}

bool ScreenPage::SelectNearestField(ScreenArrow arrow) {
    const FCommand* s = FieldSet.SelectedIndex >= 1 ? FieldSet.SelectedField : nullptr;
    if (!s) return false;
    const FCommand* nearest = s;
    int best = 0;
    for (int i = 1; i < FieldCount(); ++i) {
        const FCommand& f = *FieldSet.Fields[static_cast<size_t>(i)];
        int distance = 0;
        switch (arrow) {
            case ScreenArrow::Left: distance = f.Lin == s->Lin ? s->Col - f.Col : 0; break;
            case ScreenArrow::Right: distance = f.Lin == s->Lin ? f.Col - s->Col : 0; break;
            case ScreenArrow::Up: distance = s->Lin - f.Lin; break;
            case ScreenArrow::Down: distance = f.Lin - s->Lin; break;
        }
        if (distance > 0 && (best == 0 || distance < best)) {
            best = distance;
            nearest = &f;
        }
    }
    return SelectField(nearest);
}

bool ScreenPage::DragSelected(int dx, int dy) {
    FCommand* f = FieldSet.SelectedIndex >= 1 ? FieldSet.SelectedField : nullptr;
    if (!f) return false;
    const int left = f->Left, top = f->Top;
    // A move shorter than a cell is dropped, others are snapped down: with columns of 8 pixels, a
    // field at 40 dragged by 13 goes to 53, then 48.
    if (dx >= kDragColumn || dx <= -kDragColumn) f->Left = SnapColumn(f->Left + dx);
    if (dy >= kDragLine || dy <= -kDragLine) f->Top = SnapLine(f->Top + dy);
    FitFieldToLCD(*f);
    // Compared after the fit, so a drag held back by an edge reports false and does not set
    // `Modified`.
    if (f->Left == left && f->Top == top) return false;
    Modified = true;
    return true;
}

bool ScreenPage::BringSelectedToFront() {
    const int at = FieldSet.SelectedIndex;
    if (at < 1 || at >= FieldCount()) return false;
    auto& fields = FieldSet.Fields;
    // Moves the entry to the end and keeps the order of the rest: screen, A, B, C with A selected
    // becomes screen, B, C, A. `SelectedField` stays right, since the pointers move and not the
    // fields; the index must follow.
    std::rotate(fields.begin() + at, fields.begin() + at + 1, fields.end());
    FieldSet.SelectedIndex = FieldCount() - 1;
    RenumberNotices();
    Modified = true;
    return true;
}

bool ScreenPage::SendSelectedToBack() {
    const int at = FieldSet.SelectedIndex;
    if (at < 1 || at >= FieldCount()) return false;
    auto& fields = FieldSet.Fields;
    // Starts at 1 so that the screen keeps entry 0: screen, A, B, C with C selected becomes
    // screen, C, A, B.
    std::rotate(fields.begin() + 1, fields.begin() + at, fields.begin() + at + 1);
    FieldSet.SelectedIndex = 1;
    RenumberNotices();
    Modified = true;
    return true;
}

namespace {

// The shortcut a READVAR field keeps in front of its caption; "" for none.
std::string CaptionShortcut(const FCommand& field) {
    if (!field.Has(kFieldShortcutInCaption)) return {};
    std::string shortcut = GetFieldShortcut(field);
    return shortcut == "NULL" ? std::string() : shortcut;
}

}  // namespace

std::string ScreenPage::EditableCaption(const FCommand& field) const {
    if (CaptionShortcut(field).empty()) return field.Caption;
    // The first dash ends the shortcut, so with shortcut 3 the caption "3-9-9" gives "9-9".
    size_t dash = field.Caption.find('-');
    return dash == std::string::npos ? field.Caption : field.Caption.substr(dash + 1);
}

bool ScreenPage::SetSelectedCaption(const std::string& text) {
    FCommand* f = FieldSet.SelectedIndex >= 1 ? FieldSet.SelectedField : nullptr;
    if (!f) return false;
    const std::string shortcut = CaptionShortcut(*f);
    // Puts back what `EditableCaption` leaves out, so the text must come without the shortcut.
    f->Caption = shortcut.empty() ? text : shortcut + "-" + text;
    SizeField(*f);
    Modified = true;
    return true;
}

// An index that names no field gives the screen's entry. Index 2 with ScreenNumber 0 and the
// caption TEMPERATURE gives Text 2.1 "TEMPER", the form `ComboTextNamesField` takes apart.
std::string ScreenComboText(const ScreenPage& page, int index) {
    const std::string screen = std::to_string(page.FieldSet.ScreenNumber + 1);
    if (index <= 0 || index >= page.FieldCount()) return "Screen " + screen;
    const FCommand& f = *page.Fields()[static_cast<size_t>(index)];
    return "Text " + std::to_string(index) + "." + screen + " \"" + f.Caption.substr(0, 6) + "\"";
}

bool ComboTextNamesField(const std::string& entry, int index, int screenNumber) {
    const size_t blank = entry.find(' ');
    const size_t quote = entry.find('"');
    // The screen's entry has no quote and ends here. A quote at 0 is refused too, as quote - 1
    // below would wrap around.
    if (blank == std::string::npos || quote == std::string::npos || quote == 0) return false;
    // Searching back from the first quote keeps blanks in the caption out of it: in Text 2.1
    // "TEMPER" the blanks are at 4 and 8, which leaves 2.1 between them.
    const size_t end = entry.rfind(' ', quote - 1);
    if (end == std::string::npos || end <= blank) return false;
    return entry.substr(blank + 1, end - blank - 1) ==
           std::to_string(index) + "." + std::to_string(screenNumber + 1);
}

}  // namespace qelmo
