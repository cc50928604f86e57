// The Ladder window wired into the main window: its message boxes, the
// project and its define tables, the code-block table, the save dialog, the
// copy into the project folder, the status bar and the tab set, the options,
// the monitor's live values and the message list for read reports.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qelmo/ladder/forms/ladderservice.h"

class QToolButton;

namespace qelmo {

class DocumentRegistry;
class ShellFrame;
struct IdeState;

// The main window's parts the Ladder window reaches; they are made after
// the window, so each is asked for when it is used.
struct LadderPanels {
    std::function<QToolButton*(LadderTool tool)> paletteButton;  // the ladder palette's buttons
    std::function<QToolButton*()> pointerButton;                   // the palette's pointer
    std::function<void()> showLadderPage;  // the project manager shows the Ladder page
    std::function<void()> fitProjectManagerGrids;
    // The hint window over a property grid (an empty text hides it).
    std::function<void(const QString& name, const QString& text, const QPoint& at)> showPropertyHint;
    // The monitor's value of an operand while it polls.
    std::function<std::optional<std::string>(const std::string& operand)> liveValue;
};

std::unique_ptr<LadderWindowService> MakeMainLadder(ShellFrame& frame, const IdeState& ide, DocumentRegistry& documents,
                                                    const LadderPanels& panels);

}  // namespace qelmo
