// What the main window needs of the subsystems around it, as interfaces:
// the Ladder and Screen windows (MDI children with tabs), the build and
// external tools, and the controller monitor. Each has a stub here that
// keeps the shell complete until the subsystem brings its own.
#pragma once

#include <optional>
#include <string>

#include "qelmo/shell/childwindow.h"

class QWidget;

namespace qelmo {

class VeskProject;

// The Ladder window (`TLadderForm`) as the main window uses it.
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

// The Screen window (`TScreenForm`) as the main window uses it.
class ScreenWindowService : public ChildWindowOps {
public:
    virtual QWidget* Widget() = 0;
    virtual bool HasActiveEditor() const { return ActiveTab() >= 0; }
    // `TScreenEditForm::Undo` and `Redo` of the active screen.
    virtual void Undo() {}
    virtual void Redo() {}
    // `TScreenForm::CopyButtonClick`: explains how screen fields are copied.
    virtual void CopyButtonClick() {}
};

// The build and external tools.
class BuildService {
public:
    virtual ~BuildService() = default;
    // The main window made its project: the build gives it its compiler object.
    virtual void ProjectCreated(VeskProject& /*project*/) {}
    // The per-user temporary folder, ending in a separator.
    virtual std::string ChooseTempFolder() = 0;
    // First start: compilers.ini into the options; true when compilers were added.
    virtual bool LoadCompilers() { return false; }
    virtual void DetectCompilers() {}
    virtual void LoadHelpLinks() {}
    virtual void LoadTools() {}
    // "UseProjectWorkingDirectory=" of workingdir.ini.
    virtual bool LoadWorkingDirOption() { return false; }
    // The build dialog's layout by the options' BuildLogo.
    virtual void ApplyBuildWindowLayout(bool /*buildLogo*/) {}
    // Commands.
    virtual void Compile() {}
    // Make: true when no error was counted.
    virtual bool Make() { return false; }
    virtual void Rebuild() {}
    virtual void Run() {}
    virtual void Download() {}
    // A tool item was chosen; no tag when the item's tag could not be read.
    virtual void RunTool(std::optional<int> /*tag*/) {}
    // A row of the message list was double-clicked.
    virtual void OpenMessage() {}
    virtual void ToggleOutputPanel() {}
    virtual void SwitchOutputView() {}
};

// The controller monitor.
class MonitorService {
public:
    virtual ~MonitorService() = default;
    virtual void MonitorStartClick() {}
    // Closing the project: grids reset and hidden, the watch list emptied.
    virtual void CloseProject() {}
};

}  // namespace qelmo
