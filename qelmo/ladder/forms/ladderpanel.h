// The ladder editing panel as the Ladder window holds it: the property grid
// it lends to the main window's "Ladder" page, the palette buttons' clicks,
// and the define picker with its naming dialog. It is the grid's and the
// picker's host, and reaches the main window through the window's host.
#pragma once

#include <QPointer>
#include <string>

#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/ladder/laddergrid.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/ladder/ladderpickers.h"

namespace qelmo {

class TLadderForm;
class TLadderEditForm;

class LadderPanel : public LadderGridHost, public LadderPickHost {
public:
    explicit LadderPanel(TLadderForm& window);
    ~LadderPanel() override;

    TLadderGrid* Grid() const { return grid_; }
    // A button of the ladder palette was clicked: its tool goes in at the selected cell.
    void PaletteButtonClick(LadderTool tool);
    // The transition button whose click is being handled.
    TransitionButton PressedTransition() const { return pressed_; }
    // The grid follows the active page: it shows the bag of its selected cell.
    void ActivePageChanged();
    // An editor goes: the grid forgets its bag first.
    void EditorGoing(TLadderEditForm* editor);

    // ---- LadderGridHost and LadderPickHost ----
    MessageBoxService& Messages() override;
    const CodeBlockTable* CodeBlocks() override;
    LadderEditor* ActiveEditor() override;
    bool PickDefineForLadder(FLadderProperties& bag, int row) override;
    void MarkCaptionsModified() override;
    void Repaint(const LControl* cell) override;
    void RelayoutPages() override;
    DefineLookups* Lookups() override;
    std::vector<std::string> LadderNames() override;
    const LadderEditor* ActiveDiagram() override { return ActiveEditor(); }
    std::string ActiveDiagramName() override;
    std::string GridText(int col, int row) override;
    std::unique_ptr<LadderNameDialog> MakeNameDialog() override;
    void MarkDiagramModified() override;
    void SetGridText(int col, int row, const std::string& text) override;
    void RefreshViews(const LControl* cell) override;

private:
    TLadderForm& window_;
    QPointer<TLadderGrid> grid_;
    TransitionButton pressed_ = TransitionButton::None;
};

}  // namespace qelmo
