// `TLadderEditForm`: the editor of one diagram on a page of the Ladder
// window. It holds the diagram (`LadderEditor`) and is its host: it draws
// every cell picture with QPainter on a scrolled surface, turns keys, the
// mouse and the wheel into the editor's moves and commands, and keeps the
// search marks of its diagram.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QRect>
#include <memory>
#include <string>

#include "qelmo/ladder/laddereditor.h"
#include "qelmo/ladder/ladderhost.h"
#include "qelmo/ladder/laddernav.h"
#include "qelmo/ladder/laddersearch.h"

class QMenu;
class QPainter;

namespace qelmo {

class TLadderForm;

// The rung number in a line's margin: the font it is drawn in and the field
// left of the rail that holds it, right-aligned. The font is the cells'
// operand font, made smaller when a long number would not fit otherwise.
struct RungNumberLook {
    QFont font;
    QRect field;  // relative to the margin's top left
};
RungNumberLook RungNumberLayout(const QString& number);

class TLadderEditForm : public QAbstractScrollArea, public LadderHost {
    Q_OBJECT
public:
    explicit TLadderEditForm(TLadderForm& window, QWidget* parent = nullptr);
    ~TLadderEditForm() override;

    LadderEditor& Editor() { return *editor_; }
    const LadderEditor& Editor() const { return *editor_; }
    LadderSearch& Search() { return *search_; }
    bool Modified() const { return editor_->Modified; }
    void SetModified(bool modified) { editor_->Modified = modified; }
    const ScrollView& View() const { return view_; }

    // The cursor moves of the keys and the popup menu.
    LControl* MoveCursor(NavKey key, int line = -1, int row = 0, int col = 0);
    // Scrolls a cell to the top left and shows the main window's "Ladder" page.
    void ScrollToControl(const LControl* cell);
    // The cell picture under a point of the viewport; null for none.
    CellPicture* PictureAt(const QPoint& point) const;
    // The client rectangle of a picture.
    QRect ClientRectOf(const CellPicture& picture) const;
    // The key commands (`FormKeyDown` and `FormKeyPress`), also reached
    // through the Ladder window; true when the key was one of them.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool keypad);
    bool FormKeyPress(const QString& text);

    // ---- LadderHost ----
    MessageBoxService& Messages() override;
    std::string GetOperandName(const OperandRef& ref, bool raise) override;
    std::string GetConstantValueText(int kind, int index) override;
    std::string GetOperandComment(const OperandRef& ref) override;
    const CodeBlockTable* CodeBlocks() override;
    void PressPointerButton() override;
    void MarkTabModified() override;
    void UpdateCaption() override;
    void ShowProperties(FLadderProperties* bag) override;
    void CommitGridEdits() override;
    void HideGridEditors() override;
    void ClearGridTouched() override;
    bool PickDefineForLadder(FLadderProperties& bag, int row) override;
    void ShowLadderPage() override;
    bool InsertBehind() override;
    TransitionButton PressedTransition() override;
    void SetStatusText(int panel, const std::string& text) override;
    void Repaint(const LControl* cell) override;
    void EnsureScrollRange(const LControl* cell, int line, int row, int col) override;
    void ScrollIntoView(const LControl* cell) override;
    void LayoutChanged() override;
    std::optional<std::string> LiveValue(const std::string& operand) override;
    void ReportReadErrors(const std::string& report) override;

    QMenu* Popup = nullptr;

public slots:
    void Up1Click() { MoveCursor(NavKey::Up); }
    void Down1Click() { MoveCursor(NavKey::Down); }
    void Home1Click() { MoveCursor(NavKey::Home); }
    void Delete1Click();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void PaintCell(QPainter& p, LControl& cell);
    void PaintMargin(QPainter& p, const LControl& cell, const QRect& r);
    void PaintLabel(QPainter& p, LControl& cell, const QRect& r, bool selected);
    // Puts the scroll model's ranges and positions on the scroll bars.
    void ApplyScrollBars();
    // Keeps the view on the diagram (`KeepWithinDiagram`) and applies it.
    void FitView();
    void SelectionNeeded();
    // After a command: the window's captions and status panels.
    void Changed();

    TLadderForm& window_;
    std::unique_ptr<LadderEditor> editor_;
    std::unique_ptr<LadderSearch> search_;
    ScrollView view_;
    bool syncing_ = false;
};

}  // namespace qelmo
