// The Ladder window (`TLadderForm`) as the main window uses it: an MDI child
// with a tab per open diagram, its edit commands, the palette and the jump
// from a message row to a rung cell.
#pragma once

#include <string>

#include "qelmo/project/childwindow.h"

class QWidget;

namespace qelmo {

class VeskProject;

class LadderWindowService : public ChildWindowOps {
public:
    // The window shown in the MDI area; lives as long as the service.
    virtual QWidget* Widget() = 0;
    virtual bool HasActiveEditor() const { return ActiveTab() >= 0; }
    // The edit commands of the active diagram (`TLadderEditForm::Undo` and so on).
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void Cut() {}
    virtual void Copy() {}
    virtual void Paste() {}
    virtual void Repaint() {}
    // A button of the ladder palette was pressed (`SBcontactClick` and the rest).
    virtual void PaletteButtonClick(const std::string& /*button*/) {}
    // The message jump: opens a diagram (`TLadderForm::OpenLadder` without a
    // position), selects a cell of the active diagram (`TLadderEditForm::
    // SelectPosition` with the keep flag; line and row from 0), false when
    // there is no such cell, and scrolls to it (`ScrollToControl`).
    virtual void OpenLadder(VeskProject& /*project*/, const std::string& fileName) { OpenFile(fileName); }
    virtual bool SelectPosition(int /*line*/, int /*row*/, int /*column*/) { return false; }
    virtual void ScrollToSelection() {}
};

}  // namespace qelmo
