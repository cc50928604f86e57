/*
 * Shows a `LadderGridModel` in a table and lays one of two in-place editors over its value column.
 * Mouse, key and focus events go to the model through `Handle`, which then calls `Sync` to rewrite
 * rows, current cell and editors from the model, so the widgets hold no state of their own that
 * outlives a handler. Signals raised by that rewriting are dropped while `syncing_` is set. Typing
 * in the edit box is the exception: it updates the model without a `Sync`.
 */
#include "qelmo/ladder/forms/laddergridform.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/qt/qtext.h"
#include "qelmo/project/forms/gridmark.h"

namespace qelmo {

namespace {

QString Q(const std::string& text) { return platform::toQString(text); }

}  // namespace

TLadderGrid::TLadderGrid(LadderGridHost& host, QWidget* parent) : QTableWidget(0, 2, parent), model_(host) {
    setObjectName("LadderGrid");
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setColumnWidth(0, 80);
    setColumnWidth(1, 67);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The table's own editing stays off, because values are edited in `LItemEdit` and `LItemCombo`
    // under the model's control.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    // Both callbacks read the model at the time they are called, so a new `FixedRows` or mark
    // colour needs no new delegate, only a repaint.
    setItemDelegate(new GridMarkDelegate(
        [this](int row, bool selected) -> std::optional<QColor> {
            auto colour = model_.MarkColour(row, row < model_.FixedRows, selected);
            if (!colour) return std::nullopt;
            return QColor::fromRgb(*colour);
        },
        [this](int row) { return row < model_.FixedRows; }, this));
    // The grid starts disabled, and `Sync` does not change that state.
    setEnabled(false);
    // The hints of argument names and of the block follow the mouse.
    setMouseTracking(true);

    // Both editors are children of the viewport, so the cell rectangles from `visualItemRect` can
    // be used as their geometry without conversion.
    LItemEdit = new QLineEdit(viewport());
    LItemEdit->setObjectName("LItemEdit");
    LItemEdit->setFrame(false);
    LItemEdit->hide();
    LItemEdit->installEventFilter(this);
    // `textEdited` comes only from the user's typing, so the `setText` in `SyncEditor` does not
    // come back here as an edit.
    connect(LItemEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.EditChanged(platform::fromQString(text)); });

    LItemCombo = new QComboBox(viewport());
    LItemCombo->setObjectName("LItemCombo");
    LItemCombo->hide();
    LItemCombo->installEventFilter(this);
    connect(LItemCombo, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { Handle([&] { model_.ComboChanged(index); }); });

    // `Sync` itself moves the current cell. Without the `syncing_` test that would call
    // `SelectCell` and start another `Sync` inside the first.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (syncing_) return;
        Handle([&] { model_.SelectCell(row, col, hasFocus()); });
    });
    // A click on the cell that is already current raises no `currentCellChanged`, so clicks need a
    // connection of their own.
    connect(this, &QTableWidget::cellClicked, this, [this] { LadderGridClick(); });
    // The grid never scrolls sideways.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // Setting 0 raises the signal once more, now with `v` equal to 0, and the chain ends
        // there.
        if (v != 0) horizontalScrollBar()->setValue(0);
    });
    // A column resized closes the editor, with its value.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!syncing_) CommitLadderEdits();
    });
}

void TLadderGrid::ShowLadderElementProps(FLadderProperties* bag) {
    Handle([&] { model_.Show(bag); });
}

void TLadderGrid::CommitLadderEdits() {
    Handle([&] { model_.CommitAll(); });
}

void TLadderGrid::HideEditors() {
    Handle([&] { model_.HideEditors(); });
}

void TLadderGrid::LadderGridClick() {
    Handle([&] { model_.Click(); });
}

// The order matters: rows and items come first, then the current cell, then the editors, which are
// placed by the rectangle of an existing item. Focus is moved last, when `syncing_` is off again
// and handlers may run.
void TLadderGrid::Sync() {
    syncing_ = true;
    const LadderGridModel& m = model_;
    setColumnCount(m.ColumnCount);
    setRowCount(m.RowCount);
    for (int r = 0; r < m.RowCount; ++r) {
        for (int c = 0; c < m.ColumnCount && c < 2; ++c) {
            QTableWidgetItem* cell = item(r, c);
            if (!cell) {
                cell = new QTableWidgetItem;
                setItem(r, c, cell);
            }
            // The model takes the column before the row, the reverse of the table's `item(r, c)`.
            cell->setText(Q(m.Text(c, r)));
            // The header rows cannot be selected.
            cell->setFlags(r < m.FixedRows ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    // With no rows, or with other than two columns, there is no value cell to stand on, so the
    // current cell is cleared.
    if (m.RowCount > 0 && m.ColumnCount == 2)
        setCurrentCell(m.CurrentRow, m.CurrentCol);
    else
        setCurrentCell(-1, -1);
    SyncEditor(LItemEdit, m.Edit);
    SyncEditor(LItemCombo, m.Combo);
    // Marks come from the model through the delegate. A mark that changes without its cell's text
    // would otherwise not be repainted.
    viewport()->update();
    syncing_ = false;
    // `FocusGrid` is a request for one use. It is cleared before `setFocus`, because taking focus
    // from an open editor can commit it and run `Sync` again, which would find the request still
    // set.
    if (model_.FocusGrid) {
        model_.FocusGrid = false;
        setFocus();
    }
}

// Places, fills, shows or hides one editor as the model describes it. When the model has closed
// the editor, `Visible` is already false, so the focus-out caused by `hide` does not commit a
// second time.
void TLadderGrid::SyncEditor(QWidget* widget, const LadderGridModel::Editor& editor) {
    if (!editor.Visible || editor.Row >= rowCount() || columnCount() < 2) {
        widget->hide();
        return;
    }
    const QRect cell = visualItemRect(item(editor.Row, 1));
    widget->setGeometry(cell.left(), cell.top(), cell.width(), cell.height() - 1);
    if (widget == LItemEdit) {
        // Setting equal text would still move the caret to the end, so the box is written only
        // when the model's text differs.
        if (LItemEdit->text() != Q(editor.Text)) LItemEdit->setText(Q(editor.Text));
    } else {
        QStringList items;
        for (const std::string& text : editor.Combo.items) items << Q(text);
        QStringList shown;
        for (int i = 0; i < LItemCombo->count(); ++i) shown << LItemCombo->itemText(i);
        LItemCombo->blockSignals(true);
        // The list is refilled only when its entries differ. Signals are blocked because clearing
        // and filling change the current index on the way.
        if (shown != items) {
            LItemCombo->clear();
            LItemCombo->addItems(items);
        }
        LItemCombo->setCurrentIndex(editor.Combo.selected);
        LItemCombo->blockSignals(false);
    }
    // Focus is taken only on the change from hidden to shown, so a later `Sync` with the editor
    // open leaves caret and selection alone. `isHidden` tells of this widget's own state, whereas
    // `isVisible` would also be false while a parent is hidden.
    if (widget->isHidden()) {
        widget->show();
        widget->setFocus();
        // The edit box opens with its text selected: what the user types
        // replaces it (a new label's "?" among them).
        if (widget == LItemEdit) LItemEdit->selectAll();
    }
}

// Commits an editor that loses focus and offers the navigation keys to the model. Returning true
// keeps the key from the editor widget; false lets the widget handle it as usual.
bool TLadderGrid::eventFilter(QObject* watched, QEvent* event) {
    const bool edit = watched == LItemEdit;
    if (!edit && watched != LItemCombo) return QTableWidget::eventFilter(watched, event);
    LadderGridModel::Editor& editor = edit ? model_.Edit : model_.Combo;
    if (event->type() == QEvent::FocusOut) {
        // Leaving the editor commits it; the combo's own list is no leaving
        // (it opens with a focus-out for the popup, then one more as its
        // entries take the keyboard).
        const bool toList = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason ||
                            (!edit && LItemCombo->view()->isVisible());
        if (!toList && editor.Visible) Handle([&] { model_.Commit(editor); });
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool dropped = !edit && LItemCombo->view()->isVisible();
    using Key = LadderGridModel::Key;
    std::optional<Key> move;
    switch (key->key()) {
        case Qt::Key_Up:
            if (!dropped) move = Key::Up;
            break;
        case Qt::Key_Down:
            // Alt+Down is left to the combo box, which opens its list with it.
            if (!dropped && !(key->modifiers() & Qt::AltModifier)) move = Key::Down;
            break;
        case Qt::Key_Home:
            if (key->modifiers() & Qt::ControlModifier) move = Key::CtrlHome;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!dropped) move = Key::Enter;
            break;
        case Qt::Key_Escape:
            if (!dropped) move = Key::Escape;
            break;
        default: break;
    }
    if (!move) return false;
    // The box's text is handed over before the model acts on the key, since the `Sync` after the
    // handler writes the model's text back into the box.
    if (edit) model_.Edit.Text = platform::fromQString(LItemEdit->text());
    bool consumed = false;
    // The model decides whether the key is used up. `Sync` runs in either case, and a key it
    // declines goes on to the widget.
    Handle([&] { consumed = model_.EditorKey(editor, *move); });
    if (consumed && *move == Key::Escape && edit) LItemEdit->selectAll();
    return consumed;
}

void TLadderGrid::mouseMoveEvent(QMouseEvent* event) {
    QTableWidget::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    HoverCell(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
}

bool TLadderGrid::viewportEvent(QEvent* event) {
    // No mouse move arrives once the pointer is outside, so the hint has to be withdrawn here.
    if (event->type() == QEvent::Leave) HoverCell(-1, -1);
    return QTableWidget::viewportEvent(event);
}

void TLadderGrid::HoverCell(int row, int col) {
    // Moves inside one cell end here, so the callback runs only when the cell changes. The pair
    // -1, -1 stands for no cell.
    if (row == hoverRow_ && col == hoverCol_) return;
    hoverRow_ = row;
    hoverCol_ = col;
    if (!HintChanged) return;
    const std::optional<LadderGridModel::Hint> hint = row >= 0 ? model_.HintAt(col, row) : std::nullopt;
    QPoint at;
    if (QTableWidgetItem* cell = hint ? item(row, col) : nullptr)
        at = viewport()->mapToGlobal(visualItemRect(cell).bottomLeft() + QPoint(8, 2));
    // The hint pointer refers to a local, so the receiver may use it only during the call. Without
    // a hint it is null and the point stays at 0, 0.
    HintChanged(hint ? &*hint : nullptr, at);
}

void TLadderGrid::keyPressEvent(QKeyEvent* event) {
    // The typed character is tested, not the key code, because the key that gives "(" differs
    // between keyboard layouts.
    if (event->text() == "(") {
        Handle([&] { model_.KeyPress('('); });
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace qelmo
