// The Screen window (`TScreenForm`) as the main window uses it: an MDI child
// with a tab per screen of the open screen set, and the commands it serves.
#pragma once

#include "qelmo/project/childwindow.h"
#include "qelmo/project/windowcommands.h"

class QComboBox;
class QTableWidget;
class QWidget;

namespace qelmo {

class ScreenWindow;

class ScreenWindowService : public ChildWindowOps {
public:
    // The window shown in the MDI area; lives as long as the service.
    virtual QWidget* Widget() = 0;
    virtual bool HasActiveEditor() const { return ActiveTab() >= 0; }
    // The main window's commands this window serves while it is in front:
    // Cut, Copy and Paste explain how screen fields are copied; Edit > Screen
    // deletes the selected field of the active screen or brings it to the
    // front or sends it to the back.
    virtual WindowCommands& Served() { return served_; }
    // `CheckScreens`, after a project's screen set was read: removes the
    // screens that name no screen entry of the project.
    virtual void CheckScreens() {}
    // The screens the build makes its screen code of; null when the window
    // holds none.
    virtual const ScreenWindow* Model() const { return nullptr; }
    // The main window's "Screen" page: the field list over the screen
    // property grid, each handed over as what it is; all null for a window
    // without one.
    struct PropertyPageParts {
        QWidget* page = nullptr;
        QComboBox* items = nullptr;
        QTableWidget* grid = nullptr;
    };
    virtual PropertyPageParts PropertyPage() { return {}; }
    // The HMI definition dialog for the open screen set (the project tree's
    // HMI entry); false, with nothing shown, when no screen set is open.
    virtual bool OpenHMIDefinition() { return false; }
    // The project file names every screen of the set, with no place of its
    // own. The set is loaded with the project (`LoadScreenSet`), and the
    // main window brings its tab in front afterwards.
    bool PlaceOfTab(int tab, TabPlace& place) const override {
        place = {};
        return tab >= 0 && tab < TabCount();
    }
    void OpenAtPlace(const std::string& fileName, const TabPlace& /*place*/) override { OpenFile(fileName); }
    void ShowCurrentFile(const std::string& /*fileName*/) override {}

protected:
    WindowCommands served_;
};

}  // namespace qelmo
