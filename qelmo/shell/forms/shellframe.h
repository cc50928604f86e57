// `ShellFrame`: the main window's frame as the hosts of the child windows and
// of the search see it: the message boxes and dialogs, the status bar, the
// tab set's window in front and the editor settings. The window answers it;
// a host is handed this with the state, the registry and its own panels,
// never the window, so what it may reach stays written here.
#pragma once

#include <QString>

#include "qelmo/project/window.h"

namespace qelmo {

class MessageBoxService;
class ShellDialogService;
struct EditorOptions;

class ShellFrame {
public:
    virtual MessageBoxService& Messages() = 0;
    virtual ShellDialogService& Dialogs() = 0;
    virtual void SetStatus(int panel, const QString& text) = 0;
    virtual QString StatusText(int panel) const = 0;
    // A child window's status text: panel 4 (the modified mark) is the
    // registry's, and panel 3 (the cursor) shows only the window in front.
    virtual void SetWindowStatus(Window from, int panel, const QString& text) = 0;
    // The marks of the open documents, read from the registry, on the tab
    // set, the status bar and the title.
    virtual void ShowDocumentMarks() = 0;
    // The child window in front, as the tab set names it; None while no tab is chosen.
    virtual Window FrontWindow() const = 0;
    // Brings a child window in front as choosing its tab does; nothing while
    // it is there already.
    virtual void BringToFront(Window window) = 0;
    // Brings a child window in front as its tab in the tab set does.
    virtual void SelectWindow(Window window) = 0;
    // Whether the start ended on a fatal template error: the window then
    // holds no documents and leaves the stored settings alone.
    virtual bool StartFailed() const = 0;
    // The editor settings, from the options.
    virtual const EditorOptions& CodeEditorOptions() const = 0;

protected:
    ~ShellFrame() = default;
};

}  // namespace qelmo
