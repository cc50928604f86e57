// The Ladder window (`TLadderForm`) as the main window uses it: an MDI child
// with a tab per open diagram, the commands it serves, the palette, the jump
// from a message row to a rung cell, the search of the active diagram and
// what the project file and the monitor read of it.
#pragma once

#include <string>

#include "qelmo/ladder/ladderhost.h"
#include "qelmo/ladder/laddersearch.h"
#include "qelmo/project/childwindow.h"
#include "qelmo/project/windowcommands.h"

class QTableWidget;
class QWidget;

namespace qelmo {

class VeskProject;

class LadderWindowService : public ChildWindowOps {
public:
    // The window shown in the MDI area; lives as long as the service.
    virtual QWidget* Widget() = 0;
    virtual bool HasActiveEditor() const { return ActiveTab() >= 0; }
    // The main window's commands this window serves while it is in front.
    virtual WindowCommands& Served() { return served_; }
    virtual void Repaint() {}
    // A button of the ladder palette was pressed: the tool it picks.
    virtual void PaletteButtonClick(LadderTool /*tool*/) {}
    // The ladder property grid the main window puts on its "Ladder" page
    // (`LadderGrid`); null for a window without one.
    virtual QTableWidget* PropertyGrid() { return nullptr; }
    // The message jump: opens a diagram (`TLadderForm::OpenLadder` without a
    // position), selects a cell of the active diagram (`LadderEditor::
    // GotoPosition`; line and row from 0), false when
    // there is no such cell, and scrolls to it (`ScrollToControl`).
    virtual void OpenLadder(VeskProject& /*project*/, const std::string& fileName) { OpenFile(fileName); }
    virtual bool SelectPosition(int /*line*/, int /*row*/, int /*column*/) { return false; }
    virtual void ScrollToSelection() {}

    // ---- The project file ----
    // The cursor of a tab's diagram (line, row, column); false without one.
    virtual bool TabCursor(int /*tab*/, int& /*line*/, int& /*row*/, int& /*column*/) const { return false; }
    // The project reader puts the active diagram's cursor back (no keep flag).
    virtual void RestoreCursor(int /*line*/, int /*row*/, int /*column*/) {}
    // The window takes the keyboard focus.
    virtual void Focus() {}
    // A tab's place is its diagram's cursor, put back on the diagram opened
    // again; the diagram in front when the project was saved takes the focus.
    bool PlaceOfTab(int tab, TabPlace& place) const override {
        int line = 0, row = 0, column = 0;
        if (!TabCursor(tab, line, row, column)) return false;
        place = {line, row, column};
        return true;
    }
    void OpenAtPlace(const std::string& fileName, const TabPlace& place) override {
        OpenFile(fileName);
        RestoreCursor(place[0], place[1], place[2]);
    }
    void ShowCurrentFile(const std::string& fileName) override {
        OpenFile(fileName);
        Focus();
    }

    // ---- Search (the search-and-replace form) ----
    // `LadderSearch::SearchNext` on the active diagram: selects the next
    // cell whose operand text is `text`; the form's message line after it.
    virtual SearchMessage SearchNext(const std::string& /*text*/) { return {}; }
    // `LadderSearch::ClearSearchMarks` on the active diagram.
    virtual void ClearSearchMarks() {}

    // ---- The controller monitor ----
    // Repaints the cells of the active diagram that show this operand.
    virtual void RepaintOperand(const std::string& /*operand*/) {}

protected:
    WindowCommands served_;
};

}  // namespace qelmo
