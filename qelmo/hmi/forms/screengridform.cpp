/*
 * Shows a `ScreenGridModel` as a two-column table with a field list and two editors laid over the
 * value column. Clicks, special keys and choices go through `Handle`, which runs a model handler
 * and then `Sync`, and `Sync` rewrites the widgets from the model. Because filling the widgets can
 * raise the same signals as the user does, `syncing_` tells the slots to ignore changes that
 * `Sync` makes. Typed text is the exception: it is copied into the model as it changes, without a
 * `Sync`.
 */
#include "qelmo/hmi/forms/screengridform.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <optional>

#include "platform/qt/qtext.h"
#include "qelmo/hmi/forms/screenkeyadapter.h"
#include "qelmo/project/forms/gridmark.h"

namespace qelmo {

namespace {

QString Q(const std::string& text) { return platform::toQString(text); }

// The list is rebuilt only when its texts differ, but the index is set each time; -1 leaves the
// box without a choice. Signals are blocked so that neither step looks like a change by the user.
void SetItems(QComboBox* combo, const ComboItems& list) {
    QStringList items;
    for (const std::string& text : list.items) items << Q(text);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    const QSignalBlocker block(combo);
    if (shown != items) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentIndex(list.selected);
}

}  // namespace

TScreenGrid::TScreenGrid(ScreenGridHost& host, QWidget* parent) : QTableWidget(0, 2, parent), model_(host) {
    setObjectName("PropGrid");
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setColumnWidth(0, 80);
    setColumnWidth(1, 67);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The table's own cell editing stays off, because values are edited only in `ItemEdit` and
    // `ItemCombo`.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name cell of the current cell carries a white mark, every other a green one.
    setItemDelegate(new GridMarkDelegate(
        [](int, bool selected) -> std::optional<QColor> { return QColor::fromRgb(ScreenGridModel::MarkColour(selected)); },
        nullptr, this));

    ComboBoxItems = new QComboBox(this);
    ComboBoxItems->setObjectName("ComboBoxItems");
    // `activated` is sent for a choice by the user and not for `setCurrentIndex`, so `Sync` can
    // set the index without coming back here.
    connect(ComboBoxItems, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { Handle([&] { model_.ComboBoxItemsChange(index); }); });

    // The editors are children of the viewport, since `visualItemRect` gives its rectangle in
    // viewport coordinates and `SyncEditor` uses it unchanged.
    ItemEdit = new QLineEdit(viewport());
    ItemEdit->setObjectName("ItemEdit");
    ItemEdit->setFrame(false);
    ItemEdit->setStyleSheet("QLineEdit { background: white; }");
    ItemEdit->hide();
    ItemEdit->installEventFilter(this);
    connect(ItemEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.Edit.Text = platform::fromQString(text); });

    ItemCombo = new QComboBox(viewport());
    ItemCombo->setObjectName("ItemCombo");
    ItemCombo->hide();
    ItemCombo->installEventFilter(this);
    // A choice in the list is the new value: it is written as it is made
    // (a click elsewhere then loses nothing), as the ladder grid does.
    connect(ItemCombo, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // A choice that arrives during a refill, or after the model has closed its list, must not
        // be committed.
        if (syncing_ || !model_.List.Visible) return;
        model_.List.List.selected = index;
        Handle([&] { model_.Commit(model_.List); });
    });

    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // Row and column are -1 when the table loses its current cell. Note that the model takes
        // the column first, the signal the row.
        if (syncing_ || row < 0 || col < 0) return;
        Handle([&] { model_.MoveCurrent(col, row); });
    });
    // The grid never scrolls sideways: the names stay in sight.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v != 0) horizontalScrollBar()->setValue(0);
    });
    // The grid starts disabled and nothing in this class enables it; that is left to the code that
    // shows the page.
    setEnabled(false);
}

void TScreenGrid::FollowPage() {
    Handle([&] { model_.FollowPage(); });
}

void TScreenGrid::HideEditors() {
    Handle([&] { model_.HideEditors(); });
}

// The order matters: rows and items must exist before the current cell is set and before an editor
// looks up the item it covers.
void TScreenGrid::Sync() {
    syncing_ = true;
    const ScreenGridModel& m = model_;
    SetItems(ComboBoxItems, m.Items);
    // Removing rows can move the current cell, and the signal for that is swallowed by `syncing_`.
    setRowCount(m.RowCount);
    setColumnWidth(0, m.Column0Width);
    for (int r = 0; r < m.RowCount; ++r) {
        const QString hint = Q(m.Hint(r));
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem* cell = item(r, c);
            // Rows added by `setRowCount` have no items yet. They are made once, owned by the
            // table and reused by later calls.
            if (!cell) {
                cell = new QTableWidgetItem;
                setItem(r, c, cell);
            }
            cell->setText(Q(m.Text(c, r)));
            cell->setToolTip(hint);
        }
    }
    // The model's row is clamped to the last one: with 5 rows and `CurrentRow` 7, row 4 becomes
    // current. An empty grid has no current cell.
    if (m.RowCount > 0)
        setCurrentCell(std::min(m.CurrentRow, m.RowCount - 1), m.CurrentCol);
    else
        setCurrentCell(-1, -1);
    SyncEditor(ItemEdit, m.Edit);
    SyncEditor(ItemCombo, m.List);
    viewport()->update();
    syncing_ = false;
    // The request is served once and then cleared. An open editor keeps the keyboard, as taking it
    // away would interrupt the typing.
    if (model_.FocusGrid) {
        model_.FocusGrid = false;
        if (!ItemEdit->isVisible() && !ItemCombo->isVisible()) setFocus();
    }
}

void TScreenGrid::SyncEditor(QWidget* widget, const ScreenGridModel::Editor& editor) {
    // A row past the end counts as hidden, because there would be no item to place the editor
    // over.
    if (!editor.Visible || editor.Row >= rowCount()) {
        // The grid takes the focus first: a focused editor that hides would
        // hand it on along the focus chain, which moves the current cell.
        if (widget->hasFocus()) setFocus();
        widget->hide();
        return;
    }
    const QRect cell = visualItemRect(item(editor.Row, 1));
    widget->setGeometry(cell.left(), cell.top(), cell.width(), cell.height() - 1);
    if (widget == ItemEdit) {
        // Setting the same text again would throw the caret to the end and clear the undo history
        // while the user types.
        if (ItemEdit->text() != Q(editor.Text)) ItemEdit->setText(Q(editor.Text));
    } else {
        SetItems(ItemCombo, editor.List);
    }
    // Focus is taken only when the editor opens, so a later `Sync` does not pull it back from
    // another widget.
    if (widget->isHidden()) {
        widget->show();
        widget->setFocus();
    }
}

void TScreenGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid() || event->button() != Qt::LeftButton) {
        QTableWidget::mousePressEvent(event);
        return;
    }
    // The grid takes the focus before the model runs, so that an editor opened by `Press` can take
    // it over afterwards. The base handler is skipped: `Sync` sets the current cell from the
    // model.
    setFocus();
    Handle([&] { model_.Press(at.column(), at.row()); });
}

void TScreenGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid()) {
        QTableWidget::mouseReleaseEvent(event);
        return;
    }
    Handle([&] { model_.Click(); });
}

bool TScreenGrid::eventFilter(QObject* watched, QEvent* event) {
    const bool edit = watched == ItemEdit;
    if (!edit && watched != ItemCombo) return QTableWidget::eventFilter(watched, event);
    // The text is checked on release, because the filter sees a press before the line edit has
    // inserted the character.
    if (edit && event->type() == QEvent::KeyRelease && ItemEdit->isVisible()) {
        CheckScreenTextKey(*ItemEdit, model_.KeyCheckName(), *static_cast<QKeyEvent*>(event), model_.KeyCheckFirstRow(),
                           model_.Host().Messages());
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    ScreenGridModel::Editor& editor = edit ? model_.Edit : model_.List;
    const bool dropped = !edit && ItemCombo->view()->isVisible();
    using Key = ScreenGridModel::Key;
    // A key left unmapped goes on to the widget: Alt+Down can still open the combo's list, and a
    // plain Home still moves the caret.
    std::optional<Key> move;
    switch (key->key()) {
        case Qt::Key_Up: move = Key::Up; break;
        case Qt::Key_Down:
            if (!(key->modifiers() & Qt::AltModifier)) move = Key::Down;
            break;
        case Qt::Key_Home:
            if (key->modifiers() & Qt::ControlModifier) move = Key::CtrlHome;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter: move = Key::Enter; break;
        case Qt::Key_Escape: move = Key::Escape; break;
        default: break;
    }
    if (!move) return false;
    // The model gets what the widget shows now, since `EditorKey` may write that value.
    if (edit) model_.Edit.Text = platform::fromQString(ItemEdit->text());
    else model_.List.List.selected = ItemCombo->currentIndex();
    bool consumed = false;
    Handle([&] { consumed = model_.EditorKey(editor, *move, dropped); });
    // A value refused keeps its box, ready to be typed over.
    if (consumed && edit && ItemEdit->isVisible()) ItemEdit->selectAll();
    // True stops the key here, so the widget does not also act on it.
    return consumed;
}

TScreenPropertyPage::TScreenPropertyPage(ScreenGridHost& host, QWidget* parent) : QWidget(parent) {
    setObjectName("ScreenPropertyPage");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PropGrid = new TScreenGrid(host, this);
    // The grid creates the field list, but the page takes it over as its child so that the layout
    // can place it above. The grid goes on filling it through its pointer.
    PropGrid->ComboBoxItems->setParent(this);
    PropGrid->ComboBoxItems->setEnabled(false);
    layout->addWidget(PropGrid->ComboBoxItems);
    layout->addWidget(PropGrid, 1);
}

}  // namespace qelmo
