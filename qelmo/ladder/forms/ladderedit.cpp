#include "qelmo/ladder/forms/ladderedit.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

#include "platform/qt/qtext.h"
#include "qelmo/ladder/forms/ladderform.h"
#include "qelmo/ladder/forms/laddergridform.h"
#include "qelmo/ladder/forms/ladderpanel.h"
#include "qelmo/ladder/forms/ladderglyphs.h"
#include "qelmo/ladder/ladderlook.h"
#include "qelmo/project/operandnames.h"

namespace qelmo {

namespace {

constexpr const char* kSelectPosition = "Select a position before using this command!";

QColor Rgb(std::uint32_t c) { return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)); }

QFont CellFont(int pixelSize, bool italic = false) {
    QFont font("Tahoma");
    font.setPixelSize(pixelSize);
    font.setItalic(italic);
    return font;
}

// Point sizes of the drawing at 96 dots per inch.
constexpr int kOperandPixels = 9;  // 7 points
constexpr int kPrefixPixels = 8;   // 6 points
constexpr int kLabelPixels = 12;   // 9 points
constexpr int kSmallestRungPixels = 6;

// The key commands of `FormKeyDown`: digits click the palette buttons.
struct PaletteKey {
    int key;
    LadderTool tool;
};
constexpr PaletteKey kPaletteKeys[] = {
    {Qt::Key_1, LadderTool::Contact}, {Qt::Key_2, LadderTool::ContactBelow},  {Qt::Key_3, LadderTool::Function},
    {Qt::Key_4, LadderTool::FunctionBelow}, {Qt::Key_5, LadderTool::Coil}, {Qt::Key_6, LadderTool::CoilFunction},
    {Qt::Key_7, LadderTool::Jump},    {Qt::Key_8, LadderTool::Label},        {Qt::Key_9, LadderTool::Call},
    {Qt::Key_0, LadderTool::Return},
};

// Keys that are moves: the shortcuts of the popup's hidden items.
struct MoveKey {
    int key;
    NavKey move;
};
constexpr MoveKey kMoveKeys[] = {
    {Qt::Key_Up, NavKey::Up}, {Qt::Key_Down, NavKey::Down}, {Qt::Key_Left, NavKey::Left}, {Qt::Key_Right, NavKey::Right},
};

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

}  // namespace

TLadderEditForm::TLadderEditForm(TLadderForm& window, QWidget* parent) : QAbstractScrollArea(parent), window_(window) {
    setObjectName("LadderEditForm");
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setSingleStep(12);
    verticalScrollBar()->setSingleStep(12);
    editor_ = std::make_unique<LadderEditor>(*this);
    search_ = std::make_unique<LadderSearch>(*editor_);

    Popup = new QMenu(this);
    Popup->setObjectName("PopupMenu1");
    QAction* del = Popup->addAction("Delete", this, &TLadderEditForm::DeleteSelection);
    del->setObjectName("Delete1");
    Popup->addSeparator()->setObjectName("N1");
    QAction* home = Popup->addAction("Home", this, &TLadderEditForm::MoveHome);
    home->setObjectName("Home1");
    Popup->addSeparator()->setObjectName("N2");
}

TLadderEditForm::~TLadderEditForm() {
    // The diagram goes first: its cells still reach this host while they go.
    search_.reset();
    editor_.reset();
}

// ---- Moves and scrolling -----------------------------------------------------------------

LControl* TLadderEditForm::MoveCursor(NavKey key, int line, int row, int col) {
    LControl* cell = qelmo::MoveCursor(*editor_, key, line, row, col);
    if (cell && key == NavKey::Left) {
        view_.h.position = 0;
        ApplyScrollBars();
    }
    Changed();
    return cell;
}

QRect TLadderEditForm::ClientRectOf(const CellPicture& picture) const {
    return QRect(picture.Left - view_.h.position, picture.Top - view_.v.position, picture.Width, picture.Height);
}

CellPicture* TLadderEditForm::PictureAt(const QPoint& point) const {
    CellPicture* hit = nullptr;
    auto test = [&](const LControl* cell) {
        if (!hit && cell && cell->Picture && cell->Picture->Visible && ClientRectOf(*cell->Picture).contains(point))
            hit = cell->Picture;
    };
    for (int i = 0; i < editor_->LineCount() && !hit; ++i) {
        const LadderLine& line = *editor_->GetLine(i);
        for (const auto& row : line.Rows)
            for (const LControl* cell : row) test(cell);
        for (const LControl* coil : line.Coils) test(coil);
    }
    return hit;
}

void TLadderEditForm::ApplyScrollBars() {
    syncing_ = true;
    view_.clientWidth = viewport()->width();
    view_.clientHeight = viewport()->height();
    auto apply = [](QScrollBar* bar, ScrollAxis& axis, int client) {
        const int maximum = std::max(0, axis.range - client);
        axis.position = std::clamp(axis.position, 0, maximum);
        bar->setRange(0, maximum);
        bar->setPageStep(std::max(1, client));
        bar->setValue(axis.position);
    };
    apply(horizontalScrollBar(), view_.h, view_.clientWidth);
    apply(verticalScrollBar(), view_.v, view_.clientHeight);
    syncing_ = false;
    viewport()->update();
}

void TLadderEditForm::scrollContentsBy(int, int) {
    if (syncing_) return;
    view_.h.position = horizontalScrollBar()->value();
    view_.v.position = verticalScrollBar()->value();
    viewport()->update();
}

void TLadderEditForm::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    FitView();
}

void TLadderEditForm::FitView() {
    view_.clientWidth = viewport()->width();
    view_.clientHeight = viewport()->height();
    if (editor_) KeepWithinDiagram(view_, DiagramExtent(*editor_));
    ApplyScrollBars();
}

void TLadderEditForm::EnsureScrollRange(const LControl* cell, int line, int row, int col) {
    if (!editor_ || !cell || !cell->Picture) return;
    view_.clientWidth = viewport()->width();
    view_.clientHeight = viewport()->height();
    const QRect r = ClientRectOf(*cell->Picture);
    bool changed = qelmo::EnsureScrollRange(view_, window_.KeptScrollMaximum(), {r.x(), r.y(), r.width(), r.height()},
                                            line, row, col);
    changed = GrowToPlacementNeed(view_, PlacementNeed(*editor_, cell->Line)) || changed;
    if (changed) ApplyScrollBars();
}

void TLadderEditForm::ScrollIntoView(const LControl* cell) {
    if (!editor_ || !cell || !cell->Picture) return;
    const QRect r = ClientRectOf(*cell->Picture);
    const ScrollDelta d = IntoViewDelta({r.x(), r.y(), r.width(), r.height()}, viewport()->width(), viewport()->height());
    if (!d.dx && !d.dy) return;
    view_.h.position += d.dx;
    view_.v.position += d.dy;
    view_.h.visible = view_.h.visible || d.dx;
    view_.v.visible = view_.v.visible || d.dy;
    FitView();
}

void TLadderEditForm::ScrollToControl(const LControl* cell) {
    if (!cell || !cell->Picture) return;
    EnsureScrollRange(cell, -1, -1, -1);
    // The cell goes to the top left as far as the diagram reaches past it.
    view_.h.position = cell->Picture->Left;
    view_.v.position = cell->Picture->Top;
    FitView();
    window_.Host().ShowLadderPage();
}

void TLadderEditForm::LayoutChanged() {
    if (editor_) FitView();
}

// ---- Painting ----------------------------------------------------------------------------

void TLadderEditForm::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.fillRect(e->rect(), Rgb(laddercolour::Background));
    for (int i = 0; i < editor_->LineCount(); ++i) {
        const LadderLine& line = *editor_->GetLine(i);
        auto paint = [&](LControl* cell) {
            if (cell && cell->Picture && cell->Picture->Visible &&
                e->rect().intersects(ClientRectOf(*cell->Picture).adjusted(0, 0, 0, 6)))
                PaintCell(p, *cell);
        };
        for (const auto& row : line.Rows)
            for (LControl* cell : row) paint(cell);
        for (LControl* coil : line.Coils) paint(coil);
    }
}

void TLadderEditForm::PaintCell(QPainter& p, LControl& cell) {
    if (!ctl::IsValid(cell.Type)) return;
    const QRect r = ClientRectOf(*cell.Picture);
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const CellLook look = DescribeCell(*editor_, cell);
    const bool selected = editor_->SelectedPicture() == cell.Picture;
    p.save();
    p.setPen(Rgb(laddercolour::Wire));
    if (cell.Type == ctl::Margin) {
        PaintMargin(p, cell, r);
        p.restore();
        return;
    }
    if (cell.Type == ctl::Label) {
        PaintLabel(p, cell, r, selected);
        p.restore();
        return;
    }
    // Background, selection and search mark.
    const bool marked = search_->IsMarked(cell.Picture);
    const QColor ground = Rgb(selected ? laddercolour::Selected : marked ? laddercolour::SearchMark : laddercolour::Background);
    p.fillRect(r, Rgb(laddercolour::Background));
    if (selected || marked) p.fillRect(QRect(x + 8, y, w - 16, h), ground);

    // The live state the monitor gives a contact or a coil.
    const LiveBox box = DecideLiveState(cell, cell.Type == ctl::Contact || cell.Type == ctl::Coil
                                                  ? LiveValue(look.operand)
                                                  : std::nullopt);
    if (box != LiveBox::None) {
        const BoxRect b = LiveBoxRect(cell, x, y, w, h);
        const QColor on = Rgb(cell.Type == ctl::Coil ? laddercolour::LiveCoil : laddercolour::LiveContact);
        p.fillRect(QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1)), box == LiveBox::On ? on : ground);
    }

    // The symbol and its leads to the cell's edges.
    if (look.glyph != Glyph::None) {
        p.drawImage(x + 26, y + 12, GlyphImage(look.glyph));
        p.drawLine((cell.Up & cflag::LeftEdge) ? x + 4 : x, y + 21, x + 31, y + 21);
        if (!look.endsLine) p.drawLine(x + w - 35, y + 21, (cell.Up & cflag::RightEdge) ? x + w - 3 : x + w, y + 21);
    }
    // Vertical wires: down to the wire level of the cell below, up to the top.
    if (cell.Down & cflag::WireDown) {
        if (cell.Down & cflag::LeftEdge) p.drawLine(x + 4, y + 21, x + 4, y + 21 + h + 1);
        if ((cell.Down & cflag::RightEdge) && !look.endsLine) p.drawLine(x + w - 4, y + 21, x + w - 4, y + 21 + h + 1);
    }
    if (cell.Up & cflag::WireUp) {
        if (cell.Up & cflag::LeftEdge) p.drawLine(x + 4, y, x + 4, y + 21);
        if ((cell.Up & cflag::RightEdge) && !look.endsLine) p.drawLine(x + w - 4, y, x + w - 4, y + 21);
    }

    // The operand text centred below the symbol, the prefix above its left part.
    if (!look.operand.empty()) {
        p.setFont(CellFont(kOperandPixels));
        p.setPen(Rgb(laddercolour::Operand));
        const QString text = platform::toQString(look.operand);
        const int offset = std::max(0, (80 - p.fontMetrics().horizontalAdvance(text)) / 2);
        p.setClipRect(QRect(x + 8, y + 31, 80, 12));
        p.drawText(x + 8 + offset, y + 31 + p.fontMetrics().ascent(), text);
        p.setClipping(false);
    }
    if (!look.prefix.empty()) {
        p.setFont(CellFont(kPrefixPixels, true));
        p.setPen(Rgb(laddercolour::Prefix));
        p.setClipRect(QRect(x + 30, y + 12, 8, 8));
        p.drawText(x + 30, y + 12 + p.fontMetrics().ascent(), platform::toQString(look.prefix));
        p.setClipping(false);
    }
    p.restore();
}

RungNumberLook RungNumberLayout(const QString& number) {
    // The whole rail left of its line: three digits fit in the operand font,
    // a longer number takes a smaller size of it (the least one that still
    // reads) rather than losing a digit.
    RungNumberLook look{CellFont(kOperandPixels), QRect(0, 12, 20, 12)};
    for (int pixels = kOperandPixels; pixels >= kSmallestRungPixels; --pixels) {
        look.font = CellFont(pixels);
        if (QFontMetrics(look.font).horizontalAdvance(number) <= look.field.width()) break;
    }
    return look;
}

void TLadderEditForm::PaintMargin(QPainter& p, const LControl& cell, const QRect& r) {
    const int x = r.x(), y = r.y(), h = r.height();
    p.fillRect(QRect(x, y, 22, h + 5), window_.Host().MarginColour());
    p.drawLine(x + 22, y, x + 22, y + h + 5);
    if (cell.Row != 0) return;
    p.drawLine(x + 22, y + 21, x + 31, y + 21);
    const QString number = QString::number(cell.Line + 1);
    const RungNumberLook look = RungNumberLayout(number);
    const QRect field = look.field.translated(x, y);
    p.setFont(look.font);
    const int offset = std::max(0, field.width() - p.fontMetrics().horizontalAdvance(number));
    p.setClipRect(field);
    p.drawText(field.left() + offset, field.top() + p.fontMetrics().ascent(), number);
    p.setClipping(false);
}

void TLadderEditForm::PaintLabel(QPainter& p, LControl& cell, const QRect& r, bool selected) {
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    p.fillRect(r, Rgb(laddercolour::Background));
    if (selected) p.fillRect(QRect(x + 8, y, w - 16, h), Rgb(laddercolour::Selected));
    p.setFont(CellFont(kLabelPixels));
    p.setPen(Rgb(laddercolour::LabelText));
    p.setClipRect(QRect(x + 8, y + 12, 160, 24));
    const std::string name = editor_->GetLabelName(static_cast<FLabelLCtrl&>(cell).Ref.index);
    p.drawText(x + 8, y + 12 + p.fontMetrics().ascent(), platform::toQString("LABEL: " + name));
    p.setClipping(false);
}

bool TLadderEditForm::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        CellPicture* picture = PictureAt(help->pos());
        LControl* cell = picture ? editor_->ControlFromPicture(picture, false) : nullptr;
        const std::string hint = cell ? DescribeCell(*editor_, *cell).hint : std::string();
        if (hint.empty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), platform::toQString(hint), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// ---- Keys ------------------------------------------------------------------------------------

void TLadderEditForm::SelectionNeeded() { Messages().Show(kSelectPosition); }

bool TLadderEditForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool keypad) {
    if (IsModifierKey(key)) return false;
    // Keys with Ctrl or Alt are the menus' shortcuts.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (!editor_->SelectedCell()) {
        SelectionNeeded();
        return true;
    }
    for (const MoveKey& m : kMoveKeys) {
        if (m.key == key && !(modifiers & Qt::ShiftModifier)) {
            MoveCursor(m.move);
            return true;
        }
    }
    for (const PaletteKey& k : kPaletteKeys) {
        if (k.key == key) {
            window_.Host().ClickPaletteButton(k.tool);
            Changed();
            return true;
        }
    }
    if (key == Qt::Key_Delete || (keypad && (key == Qt::Key_Period || key == Qt::Key_Comma))) {
        DeleteSelection();
        return true;
    }
    if (key == Qt::Key_Home) {
        MoveHome();
        return true;
    }
    if (keypad && key == Qt::Key_Plus) {
        editor_->InsertLine(false, -1, false);
        Changed();
        return true;
    }
    if (key == Qt::Key_Insert) {
        (window_.LeftButton->isEnabled() ? window_.LeftButton : window_.RightButton)->click();
        return true;
    }
    return false;
}

bool TLadderEditForm::FormKeyPress(const QString& text) {
    if (text.size() != 1 || !text[0].isPrint()) return false;
    if (!editor_->SelectedCell()) {
        SelectionNeeded();
        return true;
    }
    const QChar c = text[0].toUpper();
    if (c == '-') {
        // The cursor line, after its question.
        editor_->DeleteLine(-1, false);
    } else if (c == '=') {
        editor_->InsertLine(false, -1, false);
    } else if (c == 'L') {
        editor_->InsertLabelLine();
    } else {
        return false;
    }
    Changed();
    return true;
}

void TLadderEditForm::keyPressEvent(QKeyEvent* e) {
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    const bool hadSelection = editor_->SelectedCell() != nullptr;
    bool handled = FormKeyDown(e->key(), e->modifiers() & ~Qt::KeypadModifier, keypad);
    // Without a selection the key was answered once already.
    if (hadSelection && !(keypad && e->key() == Qt::Key_Plus) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        handled = FormKeyPress(e->text()) || handled;
    if (!handled) QAbstractScrollArea::keyPressEvent(e);
}

void TLadderEditForm::DeleteSelection() {
    editor_->DeleteSelection();
    search_->Forget();
    Changed();
}

// ---- Mouse -----------------------------------------------------------------------------------

void TLadderEditForm::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    CellPicture* picture = PictureAt(e->position().toPoint());
    if (!picture) return;
    if (picture->Tag == 2 && editor_->SelectedCell()) return;
    LControl* cell = editor_->ControlFromPicture(picture, true);
    if (!cell) return;
    picture->Tag = 1;
    editor_->ShowCellProperties(cell, true);
    window_.Host().ShowLadderPage();
    unsetCursor();
    viewport()->update();
    Changed();
}

void TLadderEditForm::mouseDoubleClickEvent(QMouseEvent* e) {
    CellPicture* picture = PictureAt(e->position().toPoint());
    if (!picture) return;
    picture->Tag = 2;
    if (picture == editor_->SelectedPicture())
        if (TLadderGrid* grid = window_.Panel().Grid()) grid->LadderGridClick();
}

void TLadderEditForm::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    CellPicture* picture = PictureAt(at);
    if (!picture) {
        unsetCursor();
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%X X=%d Y=%d (L=%d R=%d T=%d B=%d)", picture->Identity, at.x(), at.y(), 0, 0, 0, 0);
    SetStatusText(1, text);
    if (picture->Tag == 2) picture->Tag = 0;
}

void TLadderEditForm::wheelEvent(QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    if (delta < 0) MoveDown();
    else if (delta > 0) MoveUp();
    e->accept();
}

void TLadderEditForm::contextMenuEvent(QContextMenuEvent* e) { Popup->popup(e->globalPos()); }

void TLadderEditForm::Changed() {
    window_.UpdateStatusBar(this);
    viewport()->update();
}

// ---- LadderHost ----------------------------------------------------------------------------

MessageBoxService& TLadderEditForm::Messages() { return window_.Host().Messages(); }

std::string TLadderEditForm::GetOperandName(const OperandRef& ref, bool raise) {
    DefineLookups* lookups = window_.Host().Lookups();
    return lookups ? lookups->GetOperandNameOf(ref, raise) : "?";
}

std::string TLadderEditForm::GetConstantValueText(int kind, int index) {
    DefineLookups* lookups = window_.Host().Lookups();
    return lookups ? lookups->GetConstantValueText(kind, index) : "?";
}

std::string TLadderEditForm::GetOperandComment(const OperandRef& ref) {
    DefineLookups* lookups = window_.Host().Lookups();
    return lookups ? lookups->GetOperandCommentOf(ref) : "";
}

const CodeBlockTable* TLadderEditForm::CodeBlocks() { return window_.Host().CodeBlocks(); }
void TLadderEditForm::PressPointerButton() { window_.Host().PressPointerButton(); }

void TLadderEditForm::MarkTabModified() {
    if (editor_ && !editor_->Loading) editor_->Modified = true;
}

// The writer has the diagram's text: the page shows it saved (a failed
// write puts the mark back).
void TLadderEditForm::UpdateCaption() {
    const int index = window_.IndexOf(this);
    if (index >= 0) window_.UpdateCaption(false, index);
}

// The property grid is the window's panel's; it may be gone at the end of the program.
void TLadderEditForm::ShowProperties(FLadderProperties* bag) {
    if (TLadderGrid* grid = window_.Panel().Grid()) grid->ShowLadderElementProps(bag);
}
void TLadderEditForm::CommitGridEdits() {
    if (TLadderGrid* grid = window_.Panel().Grid()) grid->CommitLadderEdits();
}
void TLadderEditForm::HideGridEditors() {
    if (TLadderGrid* grid = window_.Panel().Grid()) grid->HideEditors();
}
void TLadderEditForm::ClearGridTouched() {
    if (TLadderGrid* grid = window_.Panel().Grid()) grid->Model().Touched = false;
}

bool TLadderEditForm::PickDefineForLadder(FLadderProperties& bag, int row) {
    return window_.Panel().PickDefineForLadder(bag, row);
}

void TLadderEditForm::ShowLadderPage() { window_.Host().ShowLadderPage(); }
bool TLadderEditForm::InsertBehind() { return window_.InsertBehind(); }
TransitionButton TLadderEditForm::PressedTransition() { return window_.Panel().PressedTransition(); }
void TLadderEditForm::SetStatusText(int panel, const std::string& text) { window_.Host().SetStatusText(panel, text); }

void TLadderEditForm::Repaint(const LControl* cell) {
    if (cell && cell->Picture) viewport()->update(ClientRectOf(*cell->Picture).adjusted(0, 0, 0, 6));
    else viewport()->update();
}

std::optional<std::string> TLadderEditForm::LiveValue(const std::string& operand) {
    return window_.Host().LiveValue(operand);
}

void TLadderEditForm::ReportReadErrors(const std::string& report) { window_.Host().ReportReadErrors(report); }

}  // namespace qelmo
