// `MainFormParts`: what the tests of the main window look at inside it:
// its child windows, panels, the project and the options. `TMainForm`
// keeps these private and only this class reaches them (the hosts get what
// they need when they are made), so the window's public face stays its
// commands and operations. The widgets come as they are, for a test to
// click and read as a user would; the model and the state only to be read,
// so that a test changes them the way the program does.
#pragma once

#include "qelmo/shell/forms/mainform.h"

namespace qelmo {

class MainFormParts {
public:
    explicit MainFormParts(const TMainForm& form) : f_(form) {}

    // The widgets, as a user finds them on the screen: tests click and read them.
    QLineEdit* AuxFind() const { return f_.AuxFind; }
    QWidget* ControlLadderScroller() const { return f_.ControlLadderScroller; }
    QWidget* ControlScroller() const { return f_.ControlScroller; }
    QLabel* HintWindow() const { return f_.HintWindow; }
    QTableWidget* LadderGrid() const { return f_.LadderGrid; }
    QMdiArea* MDIClient() const { return f_.MDIClient; }
    QWidget* MessagePanel() const { return f_.MessagePanel; }
    TProjectOptionsForm* ProjectOptionsForm() const { return f_.ProjectOptionsForm; }
    QTreeWidget* OutputListView() const { return f_.OutputListView; }
    QPlainTextEdit* OutputMemo() const { return f_.OutputMemo; }
    QWidget* OutputPanel() const { return f_.OutputPanel; }
    QTabWidget* PageControl1() const { return f_.PageControl1; }
    QDockWidget* ProjInnerPanel() const { return f_.ProjInnerPanel; }
    QTreeWidget* ProjectTreeView() const { return f_.ProjectTreeView; }
    TSearchAndReplaceForm* SearchAndReplaceForm() const { return f_.SearchAndReplaceForm; }
    QTimer* SerialTimer() const { return f_.SerialTimer; }
    QTabBar* TabSet1() const { return f_.TabSet1; }
    QWidget* TabSheet1() const { return f_.TabSheet1; }
    QWidget* TabSheet2() const { return f_.TabSheet2; }
    QWidget* TabSheet3() const { return f_.TabSheet3; }
    QWidget* TabSheet4() const { return f_.TabSheet4; }
    TTextEditForm* TextEditForm() const { return f_.TextEditForm; }
    QWidget* ToolbarPanel() const { return f_.ToolbarPanel; }
    QFrame* ledShape() const { return f_.ledShape; }

    // The model and the state, to be read: a test changes them as the
    // program does (its commands and dialogs, the files it reads).
    const VeskProject* Project() const { return f_.Project.get(); }
    const TVeskOptions& Options() const { return *f_.Options; }
    const NewProjectInfo& NewForm() const { return f_.NewForm; }
    const std::vector<std::string>& MonitorAddressMap() const { return f_.MonitorAddressMap; }
    std::string CurrentFolder() const { return f_.CurrentFolder; }
    std::string TempFolder() const { return f_.TempFolder; }
    bool FirstStart() const { return f_.FirstStart; }
    int SelectedNodeCode() const { return f_.SelectedNodeCode; }

private:
    const TMainForm& f_;
};

inline MainFormParts Parts(const TMainForm& form) { return MainFormParts(form); }

}  // namespace qelmo
