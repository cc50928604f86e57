// The model of one screen's editor page: its fields (item 0 is the screen's
// own "SCREEN" field), the selection, the display model's size and colours,
// and the pixel geometry of the display picture on which fields sit on a
// character grid of 10 pixels per column and 12 per line. The page's form
// draws this and turns mouse and keys into calls on it.
#pragma once

#include "qelmo/hmi/screenfield.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qelmo {

inline constexpr int kPixelsPerColumn = 10;
inline constexpr int kPixelsPerLine = 12;
// The top of every page's display picture and of its frame.
inline constexpr int kDisplayTop = 35;
inline constexpr int kFrameTop = 20;

// The arrow keys of the page's keyboard commands.
enum class ScreenArrow { Up, Down, Left, Right };

struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = false;
};

// A field as the Edit menu's Cut and Copy keep it for Paste: its type,
// caption, properties (the defines it shows among them) and place.
struct ScreenClip {
    std::string Type;
    std::string Caption;
    std::vector<CMD_ATTRIB> Attribs;
    int Left = 0;
    int Top = 0;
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

    // The display picture, its frame and the two keyboard pictures, in page
    // pixels (the page's form draws them with `DrawDisplay` and its
    // neighbours); the picture the model chose, the font colour of the
    // display and the colour of the text entry boxes.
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
    // Grows the display picture (and its frame with it) to the right and down
    // until it holds every character cell of `Columns` x `Lines` on the grid,
    // when it falls short of that by less than a cell.
    void HoldEveryCell();
    // Places a field read from a screen set file at a column (line): its left
    // (top) edge on the grid cell of that column (line) of the display.
    void PlaceAtColumn(FCommand& field, int col) const;
    void PlaceAtLine(FCommand& field, int lin) const;

    // Makes a field of the page (not the screen's own) the selection and
    // gives it the selected colour, the others the field colour. A field not
    // on the page changes nothing; false then.
    bool SelectField(const FCommand* field);
    // The screen itself is chosen (its own properties shown): no field is
    // selected and every field has the field colour.
    void SelectScreen();
    // Gives the k-th field with a numbered caption (a NOTICE) the caption
    // "STR" + k.
    void RenumberNotices();

    // ---- Editing (each change marks the page modified) ----
    // A field is as wide as its caption (one grid cell per character, at
    // least one) and one line high.
    void SizeField(FCommand& field) const;
    // `CreateField`: a field of a kind the palette places, at a page point:
    // snapped to the grid, with the kind's first caption, kept on the display,
    // appended and selected; numbered captions are numbered again.
    FCommand& CreateField(const ScreenFieldKind& kind, int x, int y);
    // The text entry's Enter: a TEXT field with that caption at a page point.
    FCommand& AddText(const std::string& caption, int x, int y);
    // Copy: a field of the selected field's type and caption (its properties
    // the type's defaults) at a page point (snapped), kept on the display and
    // selected; null when no field is selected.
    FCommand* CopySelected(int x, int y);
    // Where the pop-up's Copy puts the copy when it was opened at a page
    // point: the grid place nearest to that point where a field as wide as
    // the selected one stands on the display and covers or touches no other
    // field; the point (snapped) itself when there is no such place.
    std::pair<int, int> CopyPlace(int x, int y) const;
    // The grid place (left, top) nearest to the page point (x, y) where a
    // field `width` pixels wide and one line high lies whole on the display
    // (where `FitFieldToLCD` leaves it) and covers no field, nor touches one
    // on its line; (x, y) when there is no such place.
    std::pair<int, int> FreePlace(int width, int x, int y) const;
    // Edit > Copy: the selected field as the clipboard keeps it; false when
    // no field is selected.
    bool ClipSelected(ScreenClip& clip) const;
    // Edit > Paste: a field made of the clip, whole (its properties too), on
    // the free grid place nearest to where the clipped field stood (that
    // place itself on another screen where it is free), then selected.
    FCommand& Paste(const ScreenClip& clip);
    // Delete: removes the selected field; false (nothing changes) when no
    // field is selected.
    bool DeleteSelected();
    // Shift+arrow: moves the selected field a line up or down or a column
    // left or right, kept on the display; false when none is selected.
    bool NudgeSelected(ScreenArrow arrow);
    // Ctrl+arrow: selects the nearest field in that direction (left and right
    // on the same line, up and down on any column; among equal distances the
    // first in list order); the selection stays when none qualifies.
    bool SelectNearestField(ScreenArrow arrow);
    // A drag with Shift or Ctrl: the pointer stands at (dx, dy) from the
    // selected field's left and top edges. The field follows it only when it
    // is a column (line) or more away: then left (top) += dx (dy), snapped.
    // True when the field moved.
    bool DragSelected(int dx, int dy);
    // Bring to front, send to back: the selected field goes last (drawn over
    // the others, in the editor and on the display, whose code draws the
    // fields in list order) or first; false when none is selected.
    bool BringSelectedToFront();
    bool SendSelectedToBack();
    // The text the in-place editor shows for a field: its caption, for a
    // field that keeps its shortcut in the caption (a READVAR) with a
    // shortcut only the part after the shortcut's "-".
    std::string EditableCaption(const FCommand& field) const;
    // The in-place editor's Enter: the selected field's caption becomes the
    // text (a field that keeps its shortcut in the caption keeps it in
    // front). False when no field is selected.
    bool SetSelectedCaption(const std::string& text);

private:
    void DropSelection();

    const IHMTemplates* templates_;
};

// The entry of the main window's field combo for field `index` of the page:
// "Screen n" for the screen itself (index 0), "Text i.n "caption"" with the
// first 6 characters of the caption for a field (n the screen number + 1).
std::string ScreenComboText(const ScreenPage& page, int index);
// Whether a combo entry names field `index` of screen `screenNumber` (0-based):
// its text from after its first blank to the blank before its first double
// quote is "index.screenNumber+1".
bool ComboTextNamesField(const std::string& entry, int index, int screenNumber);

}  // namespace qelmo
