// The Screen window (`TScreenForm`) as the main window uses it: an MDI child
// with a tab per screen of the open screen set, and its edit commands.
#pragma once

#include "qelmo/project/childwindow.h"

class QWidget;

namespace qelmo {

class ScreenWindowService : public ChildWindowOps {
public:
    // The window shown in the MDI area; lives as long as the service.
    virtual QWidget* Widget() = 0;
    virtual bool HasActiveEditor() const { return ActiveTab() >= 0; }
    // `TScreenEditForm::Undo` and `Redo` of the active screen.
    virtual void Undo() {}
    virtual void Redo() {}
    // `TScreenForm::CopyButtonClick`: explains how screen fields are copied.
    virtual void CopyButtonClick() {}
};

}  // namespace qelmo
