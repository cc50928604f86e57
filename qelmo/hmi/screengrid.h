// The screen property grid of the main window's "Screen" page without its
// widgets: the field list above the grid (`ComboBoxItems`), the rows the grid
// shows for the selected field of the active screen or for the screen itself
// (`PropGrid`), the value editor a cell opens (`ItemEdit`, `ItemCombo`, or
// the define picker), how a value is checked and written back into the
// field, and the shortcut bookkeeping of the choice lists. The form in
// forms/screengridform shows this model.
//
// An editor opens when a cell is selected (a click, or the keys moving the
// grid's current cell) and the grid is not busy; a typed value is written
// back only by the edit box's keys (Enter, Up, Down, Ctrl+Home), never when
// it loses the focus; a choice from the list is written as it is made.
#pragma once

#include "qelmo/hmi/screenpage.h"
#include "qelmo/project/comboitems.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/operandnames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qelmo {

// What the grid needs of the windows around it.
class ScreenGridHost {
public:
    virtual ~ScreenGridHost() = default;
    virtual MessageBoxService& Messages() = 0;
    virtual DefineLookups& Lookups() = 0;
    // The page of the active Screen tab; null without one.
    virtual ScreenPage* ActivePage() = 0;
    // Names the define of the property
    // that grid row shows; true when one was stored.
    virtual bool PickDefineForScreenItem(FCommand& field, int row) = 0;
    // The active page's fields, selection or modified state changed: its
    // labels and the Screen window's captions and marks follow.
    virtual void PageChanged() = 0;
    // The active page takes the keyboard focus.
    virtual void FocusPage() {}
    // The number of screens of the open set: the screens a key may show.
    virtual int ScreenCount() = 0;
};

// A RANGE property of the screen holding a value and named like T3_GO claims
// the key code "3".
bool ScreenKeyClaimsCode(const CMD_ATTRIB& property, const std::string& code);
// Whether the shortcut code is free on the page: no field of a kind that
// claims a shortcut (`kFieldClaimsShortcut`: READVAR, PASSWORD) and no
// leading RANGE property of its screen uses it.
// The field `except` is not looked at (the field whose list is being made
// keeps its own shortcut on offer).
bool IsShortcutFree(const ScreenPage& page, const std::string& code, const FCommand* except = nullptr);

class ScreenGridModel {
public:
    // One value editor: shown over the value cell of a row.
    struct Editor {
        bool Visible = false;
        int Row = 0;        // the tag: the grid row it edits
        std::string Text;   // the edit box's text
        ComboItems List;  // the choice list's entries
    };
    enum class Key { Up, Down, CtrlHome, Enter, Escape };

    explicit ScreenGridModel(ScreenGridHost& host) : host_(host) {}
    ScreenGridHost& Host() const { return host_; }

    // ---- ComboBoxItems ----
    ComboItems Items;
    // ---- PropGrid ----
    int RowCount = 0;
    std::vector<std::string> Names, Values;  // columns 0 and 1
    int Column0Width = 80;
    int CurrentRow = 0;
    int CurrentCol = 1;
    bool Busy = false;  // the grid's tag: a cell selected now opens no editor
    Editor Edit;        // `ItemEdit`
    Editor List;        // `ItemCombo`
    // Set when a key closed the editor and the grid takes the focus back; the form clears it.
    bool FocusGrid = false;

    std::string Text(int col, int row) const;
    void SetText(int col, int row, const std::string& text);
    // True while the grid shows the screen's own properties (entry 0 of the field list).
    bool ShowsScreen() const { return Items.selected == 0; }
    // The mark colour of a row's name cell (0xRRGGBB): white for the focused
    // cell, green for every other.
    static std::uint32_t MarkColour(bool focused) { return focused ? 0xFFFFFF : 0x00FF00; }
    // The hint of a row: its property's caption; the field's description for its TYPE row.
    std::string Hint(int row) const;

    // ---- Handlers ----
    // `FillScreenItemsCombo`: the screen and every field of the active page,
    // sorted; the entry of the last field chosen.
    void FillScreenItemsCombo();
    // `FillPropGrid`: the rows of the selected field, or of the screen.
    void FillPropGrid();
    // The page's fields or selection changed: the field list, with the
    // selected field's entry chosen (as `SelectField` chooses it), and the
    // rows follow.
    void FollowPage();
    // `ComboBoxItemsChange`: the field the chosen entry names is selected.
    void ComboBoxItemsChange(int index);
    // The grid's current cell moves (a click or a key; `SelectCell`
    // for the new cell first).
    void MoveCurrent(int col, int row);
    // A press of the mouse on a cell: a cell pressed always opens its editor.
    void Press(int col, int row) {
        Busy = false;
        MoveCurrent(col, row);
    }
    // Opens the editor of the cell's row.
    void SelectCell(int col, int row);
    // A click on a name goes on to the value cell; the grid is no longer busy.
    void Click();
    // Writes the open editor's value into the field.
    void Commit(Editor& editor);
    // The keys of the value editors (`dropped`: the list shows its entries);
    // true when the key was theirs.
    bool EditorKey(Editor& editor, Key key, bool dropped = false);
    void HideEditors();
    // The property name and the first row's name the key check of the edit
    // box reads (`CheckScreenTextKey`).
    std::string KeyCheckName() const;
    std::string KeyCheckFirstRow() const;

private:
    // The field whose rows are shown: the screen for entry 0, else the selected field.
    FCommand* Shown(ScreenPage& page) const;
    // The property of a row of the shown field; null for TYPE, LINE and COLUMN.
    CMD_ATTRIB* PropertyOfRow(FCommand& field, int row) const;
    // The field list's entry of the selected field is chosen.
    void ChooseSelectedFieldEntry();
    void OpenEdit(int row);
    void OpenList(int row, FCommand& field, CMD_ATTRIB& property);
    void CommitList(ScreenPage& page, FCommand& field);
    // False, with the editor kept open and a message shown, when the value is refused.
    bool CommitEdit(ScreenPage& page, FCommand& field);
    bool CheckValue(const ScreenPage& page, const FCommand& field, const CMD_ATTRIB* p, int row,
                    const std::string& value);
    // Why a value of the screen's own property is refused: 0, or a key's
    // screen the set does not have; "" when it is taken.
    std::string ScreenValueRefusal(const ScreenPage& page, const CMD_ATTRIB& property, const std::string& value) const;

    ScreenGridHost& host_;
};

}  // namespace qelmo
