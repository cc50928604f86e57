// The model of one screen's editor page: its fields (item 0 is the screen's
// own "SCREEN" field), the selection, the display model's size and colours,
// and the pixel geometry of the display picture on which fields sit on a
// character grid of 10 pixels per column and 12 per line. The page's form
// draws this and turns mouse and keys into calls on it.
#pragma once

#include "qelmo/hmi/screenfield.h"

#include <memory>
#include <string>
#include <vector>

namespace qelmo {

inline constexpr int kPixelsPerColumn = 10;
inline constexpr int kPixelsPerLine = 12;
// The top of every page's display picture and of its frame.
inline constexpr int kDisplayTop = 35;
inline constexpr int kFrameTop = 20;

struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
};

// `ScreenFieldSet`: the fields and the selection of one screen.
struct ScreenFieldSet {
    std::vector<std::unique_ptr<FCommand>> Fields;  // in creation order; item 0 the "SCREEN" field
    FCommand* SelectedField = nullptr;              // set while SelectedIndex >= 1
    int SelectedIndex = -1;                         // -1 none, 0 the screen itself
    int ComboIndex = 0;
    int ScreenNumber = 0;                           // 0-based
    int FieldColor = 0;                             // 0xRRGGBB
    int SelectedColor = 0;
};

class ScreenPage {
public:
    // Makes the page with its "SCREEN" field, built for the current model.
    explicit ScreenPage(const IHMTemplates& templates);

    ScreenFieldSet FieldSet;
    bool Modified = false;
    std::string FileName;  // as the screen set file names it
    int Columns = 0;       // character columns of the display model
    int Lines = 0;         // character lines

    // The display picture (`telaLCD`), its frame (`moldeLCD`) and the two
    // keyboard pictures, in page pixels; the picture the model chose, the
    // font colour of the display and the colour of the text entry boxes.
    PixelRect Display;
    PixelRect Frame;
    PixelRect KeyboardPrimary;
    PixelRect KeyboardSecondary;
    std::string DisplayPicture;
    int FontColor = 0;
    int EntryColor = 0;

    std::vector<std::unique_ptr<FCommand>>& Fields() { return FieldSet.Fields; }
    const std::vector<std::unique_ptr<FCommand>>& Fields() const { return FieldSet.Fields; }
    FCommand& ScreenField() { return *FieldSet.Fields.front(); }
    const FCommand& ScreenField() const { return *FieldSet.Fields.front(); }
    int FieldCount() const { return static_cast<int>(FieldSet.Fields.size()); }

    // Appends a new field of that type with the field colour and returns it.
    FCommand& AddField(const std::string& type);

    // The grid, in page pixels: the largest multiple of 10 (12) not above the
    // value. A column that would have to step down to 0 or below snaps to the
    // display's left edge; a line that would, restarts from the display's top.
    int SnapColumn(int x) const;
    int SnapLine(int y) const;
    // Keeps the field on the display picture and sets its Col and Lin from its
    // place.
    void FitFieldToLCD(FCommand& field) const;
    // Places a field read from a screen set file at a column (line): its left
    // (top) edge on the grid cell of that column (line) of the display.
    void PlaceAtColumn(FCommand& field, int col) const;
    void PlaceAtLine(FCommand& field, int lin) const;

    // Makes a field of the page (not the screen's own) the selection and
    // gives it the selected colour, the others the field colour. A field not
    // on the page changes nothing; false then.
    bool SelectField(const FCommand* field);
    // Gives the k-th NOTICE field the caption "STR" + k.
    void RenumberNotices();

private:
    const IHMTemplates* templates_;
};

}  // namespace qelmo
