/*
 * Turns palette clicks into insertions on the active editor's diagram and keeps the property grid
 * on that diagram's property bag. The other methods mostly answer the grid and the define picker
 * by forwarding to the ladder window, its host or the active editor, which is looked up anew on
 * each call and may be absent. The grid sits behind a guarded pointer, so it is tested before it
 * is used once the panel is built.
 */
#include "qelmo/ladder/forms/ladderpanel.h"

#include <cstddef>
#include <iterator>

#include "platform/path.h"
#include "qelmo/ladder/forms/ladderedit.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/ladder/forms/laddernameform.h"
#include "qelmo/project/handlearray.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

namespace {

// The palette: the cell each tool inserts and where.
struct PaletteButton {
    LadderTool tool;
    int kind;
    int flags;
    // `None` sends the click down the plain insertion; other values make it a transition
    // insertion.
    TransitionButton transition;
};
constexpr PaletteButton kPalette[] = {
    {LadderTool::Contact, ctl::Contact, 0, TransitionButton::None},
    {LadderTool::ContactBelow, ctl::Contact, place::Below, TransitionButton::None},
    {LadderTool::Function, ctl::Function, 0, TransitionButton::None},
    {LadderTool::FunctionBelow, ctl::Function, place::Below, TransitionButton::None},
    {LadderTool::Coil, ctl::Coil, place::CoilColumn, TransitionButton::None},
    {LadderTool::CoilFunction, ctl::Function, place::CoilColumn, TransitionButton::None},
    {LadderTool::Jump, ctl::Jump, place::CoilColumn, TransitionButton::None},
    {LadderTool::Label, ctl::Label, 0, TransitionButton::None},
    {LadderTool::Call, ctl::Call, place::CoilColumn, TransitionButton::None},
    {LadderTool::Return, ctl::Return, place::CoilColumn, TransitionButton::None},
    {LadderTool::ContactNT, ctl::Function, 0, TransitionButton::ContNT},
    {LadderTool::ContactPT, ctl::Function, 0, TransitionButton::ContPT},
    {LadderTool::ContactNTBelow, ctl::Function, place::Below, TransitionButton::ContNTDown},
    {LadderTool::ContactPTBelow, ctl::Function, place::Below, TransitionButton::ContPTDown},
    {LadderTool::CoilNT, ctl::Function, place::CoilColumn, TransitionButton::CoilNT},
    {LadderTool::CoilPT, ctl::Function, place::CoilColumn, TransitionButton::CoilPT},
};

// One row per tool, in the tools' order: a tool without its row, or a row
// out of place, does not compile.
constexpr bool PaletteHoldsEveryToolInOrder() {
    // The sizes are compared first, so the loop cannot index past a table that lacks a row.
    if (std::size(kPalette) != kLadderToolCount) return false;
    for (std::size_t i = 0; i < kLadderToolCount; ++i)
        if (std::size_t(kPalette[i].tool) != i) return false;
    return true;
}
static_assert(PaletteHoldsEveryToolInOrder(), "the palette needs one row per ladder tool, in the tools' order");

}  // namespace

// The grid receives this panel as its host while the panel is still being built. `window_` is
// bound by then because it is declared before `grid_`; `pressed_` is not yet set.
LadderPanel::LadderPanel(TLadderForm& window) : window_(window), grid_(new TLadderGrid(*this)) {
    grid_->HintChanged = [this](const LadderGridModel::Hint* hint, const QPoint& at) {
        // A null hint goes out as two empty strings, with the position unchanged.
        window_.Host().ShowPropertyHint(hint ? hint->name : std::string(), hint ? hint->text : std::string(), at);
    };
}

LadderPanel::~LadderPanel() {
    // The grid lives on the main window's page; it must not outlive its host.
    delete grid_.data();
}

void LadderPanel::PaletteButtonClick(LadderTool tool) {
    TLadderEditForm* editor = window_.GetActiveEditor();
    if (!editor) return;
    const PaletteButton& b = HandleRow(kPalette, tool);
    LadderEditor& diagram = editor->Editor();
    // The kind cannot make this choice: `ContactNTBelow` has the same kind and flags as
    // `FunctionBelow`, and only the transition value separates them.
    if (b.transition != TransitionButton::None) {
        // The button is "pressed" while its click is handled: the editor
        // binds the new cell to the button's command, and the grid's
        // click asks for the first argument's operand.
        pressed_ = b.transition;
        diagram.InsertTransition(b.kind, b.flags);
        if (grid_) grid_->LadderGridClick();
        // Reset so that a later plain insertion does not find a transition still pressed.
        pressed_ = TransitionButton::None;
    } else if (b.kind == ctl::Label) {
        diagram.InsertLabelLine();
    } else {
        diagram.InsertFromMain(b.kind, b.flags);
    }
    window_.AfterEdit();
}

void LadderPanel::ActivePageChanged() {
    if (!grid_) return;
    TLadderEditForm* editor = window_.GetActiveEditor();
    FLadderProperties* bag = editor ? &editor->Editor().Props : nullptr;
    // Each editor's diagram has its own bag, so comparing addresses is enough to see a change of
    // page; a call for the page already shown leaves the grid alone.
    if (grid_->Model().Shown() != bag) grid_->ShowLadderElementProps(bag);
}

// Must run while the editor still exists, because the grid's bag is a member of the editor's
// diagram. A grid showing another editor's bag is not touched.
void LadderPanel::EditorGoing(TLadderEditForm* editor) {
    if (grid_ && editor && grid_->Model().Shown() == &editor->Editor().Props) grid_->ShowLadderElementProps(nullptr);
}

// ---- Hosts ------------------------------------------------------------------------------------

MessageBoxService& LadderPanel::Messages() { return window_.Host().Messages(); }
const CodeBlockTable* LadderPanel::CodeBlocks() { return window_.Host().CodeBlocks(); }
DefineLookups* LadderPanel::Lookups() { return window_.Host().Lookups(); }

LadderEditor* LadderPanel::ActiveEditor() {
    TLadderEditForm* editor = window_.GetActiveEditor();
    return editor ? &editor->Editor() : nullptr;
}

bool LadderPanel::PickDefineForLadder(FLadderProperties& bag, int row) { return qelmo::PickDefineForLadder(*this, bag, row); }

// Refreshes the status bar without setting the modified flag, unlike `MarkDiagramModified`; the
// editor passed on may be null.
void LadderPanel::MarkCaptionsModified() { window_.UpdateStatusBar(window_.GetActiveEditor()); }

void LadderPanel::MarkDiagramModified() {
    if (TLadderEditForm* editor = window_.GetActiveEditor()) {
        editor->SetModified(true);
        window_.UpdateStatusBar(editor);
    }
}

void LadderPanel::Repaint(const LControl* cell) {
    if (TLadderEditForm* editor = window_.GetActiveEditor()) editor->Repaint(cell);
}

void LadderPanel::RelayoutPages() { window_.Host().RelayoutProjectManager(); }

std::vector<std::string> LadderPanel::LadderNames() {
    VeskProject* project = window_.Host().Project();
    return project ? project->LadderNames : std::vector<std::string>{};
}

std::string LadderPanel::ActiveDiagramName() {
    return platform::path::baseName(window_.GetTabCaption(window_.ActiveTab()));
}

std::string LadderPanel::GridText(int col, int row) { return grid_ ? grid_->Model().Text(col, row) : std::string(); }

// The text goes into the model first and the grid is then synced from it; without a grid the text
// is dropped.
void LadderPanel::SetGridText(int col, int row, const std::string& text) {
    if (!grid_) return;
    grid_->Model().SetText(col, row, text);
    grid_->Sync();
}

void LadderPanel::RefreshViews(const LControl* cell) {
    if (grid_) grid_->Sync();
    Repaint(cell);
    Repaint(nullptr);
}

std::unique_ptr<LadderNameDialog> LadderPanel::MakeNameDialog() {
    LadderWindowHost& host = window_.Host();
    // The dialog gets this panel as its context and a lambda holding the host by reference, so
    // both must outlive the dialog the caller now owns.
    return std::make_unique<LadderNameBox>(*this, [&host](QDialog& d) { return host.ExecDialog(d); },
                                           window_.window());
}

}  // namespace qelmo
