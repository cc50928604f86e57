// The Screen window (`TScreenForm`) as the main window uses it: an MDI child
// with a tab per screen of the open screen set, and its edit commands.
#pragma once

#include "qelmo/project/childwindow.h"

class QWidget;

namespace qelmo {

class ScreenWindow;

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
    // Edit > Screen: the selected field of the active screen is deleted,
    // brought to the front or sent to the back.
    virtual void DeleteControl() {}
    virtual void BringToFront() {}
    virtual void SendToBack() {}
    // `CheckScreens`, after a project's screen set was read: removes the
    // screens that name no screen entry of the project.
    virtual void CheckScreens() {}
    // The screens the build makes its screen code of; null when the window
    // holds none.
    virtual const ScreenWindow* Model() const { return nullptr; }
    // The main window's "Screen" page: the field list over the screen
    // property grid; null for a window without one.
    virtual QWidget* PropertyPage() { return nullptr; }
    // The HMI definition dialog for the open screen set (the project tree's
    // HMI entry); false, with nothing shown, when no screen set is open.
    virtual bool OpenHMIDefinition() { return false; }
};

}  // namespace qelmo
