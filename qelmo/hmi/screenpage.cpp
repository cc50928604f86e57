#include "qelmo/hmi/screenpage.h"

namespace qelmo {

namespace {

// The largest multiple of `step` not above `value` (step > 0).
int FloorMultiple(int value, int step) {
    int r = value % step;
    if (r < 0) r += step;
    return value - r;
}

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

void ScreenPage::FitFieldToLCD(FCommand& field) const {
    const int l = Display.Left, t = Display.Top, w = Display.Width, h = Display.Height;
    if (l + w <= field.Left + field.Width) field.Left = SnapColumn(w - field.Width + l);
    if (l >= field.Left) field.Left = SnapColumn(l + 10);
    if (t + h <= field.Top + field.Height) field.Top = SnapLine(h - field.Height + t);
    if (t >= field.Top) field.Top = SnapLine(t + 10);
    field.Lin = (field.Top - t) / kPixelsPerLine + 1;
    field.Col = (field.Left - l) / kPixelsPerColumn + 1;
}

void ScreenPage::PlaceAtColumn(FCommand& field, int col) const {
    field.Col = col;
    field.Left = SnapColumn(col * kPixelsPerColumn + Display.Left);
}

void ScreenPage::PlaceAtLine(FCommand& field, int lin) const {
    field.Lin = lin;
    field.Top = SnapLine(lin * kPixelsPerLine + Display.Top);
}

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

void ScreenPage::RenumberNotices() {
    int k = 1;
    for (int i = 1; i < FieldCount(); ++i) {
        FCommand& f = *FieldSet.Fields[static_cast<size_t>(i)];
        if (f.IsType("NOTICE")) f.Caption = "STR" + std::to_string(k++);
    }
}

}  // namespace qelmo
