// The Ladder window wired into the main window: its message boxes, the
// project and its define tables, the code-block table, the save dialog, the
// copy into the project folder, the status bar and the tab set, the options,
// the monitor's live values and the message list for read reports.
#pragma once

#include <memory>
#include <string>

#include "qelmo/ladder/forms/ladderservice.h"
#include "qelmo/shell/forms/mainservices.h"

class QToolButton;

namespace qelmo {

class DocumentRegistry;
class ShellFrame;
struct IdeState;

// The main window's services the Ladder window asks: the ladder palette's
// buttons, the project manager's Ladder page, its grids and hint, and the
// monitor's live values.
struct LadderPanels {
    ToolParts* tools = nullptr;
    WindowLayout* layout = nullptr;
    MainParts* parts = nullptr;
};

std::unique_ptr<LadderWindowService> MakeMainLadder(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents,
                                                    const LadderPanels& panels);

}  // namespace qelmo
