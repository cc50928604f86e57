// `MainFormParts`: what the tests of the main window look at inside it:
// its child windows, panels, the project and the options. `TMainForm`
// keeps these private; only its hosts and this class reach them, so the
// window's public face stays its commands and operations.
#pragma once

#include "qelmo/shell/forms/mainform.h"

namespace qelmo {

class MainFormParts {
public:
    explicit MainFormParts(TMainForm& form) : f_(form) {}

    auto& AuxFind() { return f_.AuxFind; }
    auto& ControlLadderScroller() { return f_.ControlLadderScroller; }
    auto& ControlScroller() { return f_.ControlScroller; }
    auto& CurrentFolder() { return f_.CurrentFolder; }
    auto& FirstStart() { return f_.FirstStart; }
    auto& HintWindow() { return f_.HintWindow; }
    auto& LadderGrid() { return f_.LadderGrid; }
    auto& MDIClient() { return f_.MDIClient; }
    auto& MessagePanel() { return f_.MessagePanel; }
    auto& MonitorAddressMap() { return f_.MonitorAddressMap; }
    auto& NewForm() { return f_.NewForm; }
    auto& Options() { return f_.Options; }
    auto& OutputListView() { return f_.OutputListView; }
    auto& OutputMemo() { return f_.OutputMemo; }
    auto& OutputPanel() { return f_.OutputPanel; }
    auto& PageControl1() { return f_.PageControl1; }
    auto& ProjInnerPanel() { return f_.ProjInnerPanel; }
    auto& Project() { return f_.Project; }
    auto& ProjectOptionsForm() { return f_.ProjectOptionsForm; }
    auto& ProjectTreeView() { return f_.ProjectTreeView; }
    auto& SearchAndReplaceForm() { return f_.SearchAndReplaceForm; }
    auto& SelectedNodeCode() { return f_.SelectedNodeCode; }
    auto& SerialTimer() { return f_.SerialTimer; }
    auto& TabSet1() { return f_.TabSet1; }
    auto& TabSheet1() { return f_.TabSheet1; }
    auto& TabSheet2() { return f_.TabSheet2; }
    auto& TabSheet3() { return f_.TabSheet3; }
    auto& TabSheet4() { return f_.TabSheet4; }
    auto& TempFolder() { return f_.TempFolder; }
    auto& TextEditForm() { return f_.TextEditForm; }
    auto& ToolbarPanel() { return f_.ToolbarPanel; }
    auto& ledShape() { return f_.ledShape; }

private:
    TMainForm& f_;
};

inline MainFormParts Parts(TMainForm& form) { return MainFormParts(form); }

}  // namespace qelmo
