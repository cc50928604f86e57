// What the Screen window needs of the main window, as one small interface:
// the message boxes and modal dialogs (scripted by tests), the project, the
// screen palette, the "Screen" tab of the tab set, the status bar, the
// define picker and the save dialog with the project folder's rules. The
// main window implements it.
#pragma once

#include <string>

#include "qelmo/hmi/screenpage.h"
#include "qelmo/project/documents.h"
#include "qelmo/project/messagebox.h"
#include "qelmo/project/veskproject.h"

class QDialog;

namespace qelmo {

class ScreenWindowHost {
public:
    virtual ~ScreenWindowHost() = default;

    virtual MessageBoxService& Messages() = 0;
    // Shows a dialog modally and returns its result (1 OK, 2 Cancel).
    virtual int ExecDialog(QDialog& dialog) = 0;
    // The project: its screen entries are the blocks of the screen set.
    virtual VeskProject& Project() = 0;

    // The field kind whose button of the main window's screen palette is
    // down; null for the pointer.
    virtual const ScreenFieldKind* PaletteKind() const = 0;
    // Tab 2 ("Screen") of the main window's tab set: its text, and choosing
    // it (which brings the Screen window up with the screen palette).
    virtual void SetScreenTabText(const std::string& text) = 0;
    virtual void SelectScreenTab() = 0;
    // The status bar: panel 2 " Loaded." and " Saved.", panel 4 "Mod".
    virtual void SetStatusText(int panel, const std::string& text) = 0;

    // `PickDefineForScreenItem`: lets the user choose the define of a field's
    // property (row -1: its SOURCE, right after the field was placed); true
    // when a define was stored.
    virtual bool PickDefineForScreenItem(FCommand& field, int row) = 0;

    // The open documents: the window lists its screen set there, which is
    // saved and closed through it.
    virtual DocumentRegistry& Documents() = 0;
    // A later screen of the set that is a new file of the project, as the
    // set is saved: its name moves into the project folder (the screen has
    // no file of its own there). 6 moved, 7 not (said so).
    virtual int MoveScreenIntoProject(const std::string& /*fileName*/) { return kAnswerYes; }
    // The window took entries out of the project (the screens of a set never
    // saved, as it closed): the project's tree shows what is left.
    virtual void ProjectEntriesChanged() {}
    // The folder where new, unsaved files are made.
    virtual std::string TempFolder() const = 0;
    // The option "Show Filename in Code Window", and the display form of a path.
    virtual bool PathInCaption() const { return false; }
    virtual std::string ShortenPath(const std::string& path, int /*limit*/) const { return path; }
};

}  // namespace qelmo
