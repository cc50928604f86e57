/*
 * Shows the rows of a define table in a grid and hands each edit, sort, filter and save to the
 * model, which owns the data. Row 0 of the model holds the column headings, so grid row r is model
 * row r + 1 throughout. An edited cell goes through CellEdited to the model, while a sort or
 * filter changes the model first and then refills the grid from it. The filling_ flag tells the
 * two directions apart: while it is set, cell changes come from the form itself and are not passed
 * on. The model and the message service are held by reference and must outlive the dialog.
 */
#include "qelmo/project/forms/defineform.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "platform/qt/qtext.h"

namespace qelmo {

namespace {

constexpr int kGridWidth = 652;

// The grid of the dialog. Tab and Shift+Tab walk the cells that can be
// edited only (the address columns are skipped), and Delete empties the
// current cell.
class DefineGrid : public QTableWidget {
public:
    DefineGrid(int fixedColumns, QWidget* parent) : QTableWidget(parent), fixed_(fixedColumns) {}

protected:
    // Handles only Tab and Shift+Tab; other moves go to Qt. With four columns and fixed_ at 2, Tab
    // from row 0, column 3 goes to row 1, column 2, and Shift+Tab goes back the same way. Nothing
    // wraps from one end of the table to the other: Tab in the last cell returns to the first
    // editable cell of the last row, and Shift+Tab in the first editable cell stays there.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex at = currentIndex();
        if ((action != MoveNext && action != MovePrevious) || !at.isValid() || columnCount() <= fixed_)
            return QTableWidget::moveCursor(action, modifiers);
        int row = at.row(), column = at.column() + (action == MoveNext ? 1 : -1);
        if (column >= columnCount()) {
            column = fixed_;
            row = std::min(row + 1, rowCount() - 1);
        } else if (column < fixed_) {
            column = row > 0 ? columnCount() - 1 : fixed_;
            row = std::max(row - 1, 0);
        }
        return model()->index(row, column);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const QModelIndex at = currentIndex();
        // While a cell is being edited, Delete must stay an ordinary editing key. Emptying the
        // cell raises cellChanged, so the model learns of it through CellEdited like any typed
        // change.
        if (e->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState && at.isValid() &&
            at.column() >= fixed_) {
            if (QTableWidgetItem* cell = item(at.row(), at.column())) cell->setText(QString());
            return;
        }
        QTableWidget::keyPressEvent(e);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        // A click or an arrow key on an address cell moves to the row's first
        // cell that takes text, so that what is typed next is kept.
        if (current.isValid() && current.column() < fixed_) {
            // This calls currentChanged again, now with column fixed_, which fails the test above
            // and so reaches the base class; the nesting ends after one step.
            setCurrentIndex(model()->index(current.row(), fixed_));
            return;
        }
        QTableWidget::currentChanged(current, previous);
    }

private:
    int fixed_;
};

}  // namespace

TDefineForm::TDefineForm(DefineEditorModel& model, MessageBoxService& messages, QWidget* parent)
    : QDialog(parent), model_(model), messages_(messages) {
    setObjectName("DefineForm");
    setWindowTitle(platform::toQString(model_.Caption()));
    setFixedSize(659, 407);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    GroupBox1 = new QGroupBox("Sort by:", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(3, 0, 325, 49);
    but_Id = new QPushButton("Id", GroupBox1);
    but_Id->setObjectName("but_Id");
    but_Id->setGeometry(14, 16, 75, 25);
    but_Id->setAutoDefault(false);
    but_Name = new QPushButton("Name", GroupBox1);
    but_Name->setObjectName("but_Name");
    but_Name->setGeometry(106, 16, 75, 25);
    but_Name->setAutoDefault(false);

    GroupBox_Filter = new QGroupBox("Filter:", this);
    GroupBox_Filter->setObjectName("GroupBox_Filter");
    GroupBox_Filter->setGeometry(330, 0, 325, 49);
    Edit_Filter = new QLineEdit(GroupBox_Filter);
    Edit_Filter->setObjectName("Edit_Filter");
    Edit_Filter->setGeometry(37, 18, 250, 21);

    auto* grid = new DefineGrid(model_.Layout().fixedColumns, this);
    sgDefine = grid;
    sgDefine->setObjectName("sgDefine");
    sgDefine->setGeometry(3, 56, kGridWidth, 281);
    sgDefine->setColumnCount(4);
    sgDefine->verticalHeader()->hide();
    sgDefine->verticalHeader()->setDefaultSectionSize(18);
    sgDefine->horizontalHeader()->setHighlightSections(false);
    sgDefine->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    sgDefine->setSelectionMode(QAbstractItemView::SingleSelection);
    sgDefine->setTabKeyNavigation(true);
    // The designed widths, each wide enough for its header in the font at
    // hand; the last column takes the rest.
    const DefineLayout& layout = model_.Layout();
    QStringList headers;
    int used = 0;
    // The headings come from row 0 of the model. The last column gets only its heading here, as
    // its width depends on what the first three used.
    for (size_t c = 0; c < 4; ++c) {
        headers << platform::toQString(model_.Rows()[0][c]);
        if (c == 3) break;
        const int width = std::max(layout.columns[c].width, fontMetrics().horizontalAdvance(headers.back()) + 12);
        sgDefine->setColumnWidth(int(c), width);
        // Counts only the pixels beyond the designed widths: a column designed at 60 whose heading
        // needs 72 adds 12, and the last column becomes 12 narrower, so the total stays the same.
        used += width - layout.columns[c].width;
    }
    sgDefine->setColumnWidth(3, DefineLastColumnWidth(layout, kGridWidth) - used);
    sgDefine->setHorizontalHeaderLabels(headers);

    btnClose = new QPushButton("Save", this);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(211, 372, 73, 25);
    btnClose->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(339, 372, 73, 25);
    btnCancel->setAutoDefault(false);

    connect(sgDefine, &QTableWidget::cellChanged, this, &TDefineForm::CellEdited);
    // Enter saves, also while a cell is being edited: the cell's editor ends
    // with its text taken into the cell, then Save runs (once the editor is gone).
    connect(sgDefine->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Qt's delegate gives this hint for Enter. Tab, Escape and a loss of focus close
                // the editor with other hints and must not save.
                if (hint != QAbstractItemDelegate::SubmitModelCache) return;
                // By the time the queued call runs, the dialog may already be closed, so its state
                // is tested then and not when the call is queued.
                QMetaObject::invokeMethod(
                    this, [this] { if (isVisible() && btnClose->isEnabled()) btnCloseClick(); }, Qt::QueuedConnection);
            });
    connect(btnClose, &QPushButton::clicked, this, &TDefineForm::btnCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(but_Name, &QPushButton::clicked, this, &TDefineForm::but_NameClick);
    connect(but_Id, &QPushButton::clicked, this, &TDefineForm::but_IdClick);
    connect(Edit_Filter, &QLineEdit::textChanged, this, &TDefineForm::Edit_FilterChange);
    ShowRows();
    // Needs the rows that ShowRows has just made; in a grid without rows there is no cell to
    // select.
    sgDefine->setCurrentCell(0, layout.fixedColumns);
}

void TDefineForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A current cell that is still valid is kept, so showing the dialog again does not lose the
    // user's place.
    if (!sgDefine->currentIndex().isValid()) sgDefine->setCurrentCell(0, model_.Layout().fixedColumns);
    sgDefine->setFocus(Qt::ActiveWindowFocusReason);
}

void TDefineForm::ShowRows() {
    // setItem raises cellChanged for the cells being filled; without the flag each of them would
    // be written back to the model while its rows are being read.
    filling_ = true;
    const std::vector<DefineRow>& rows = model_.Rows();
    const int fixed = model_.Layout().fixedColumns;
    const QBrush fixedBrush = palette().brush(QPalette::Button);
    // The heading row is not a grid row. The count must be set before the loop, since setItem
    // ignores cells outside the table.
    sgDefine->setRowCount(int(rows.size()) - 1);
    for (int r = 1; r < int(rows.size()); ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(platform::toQString(rows[size_t(r)][size_t(c)]));
            if (c < fixed) {
                // Leaving out the selectable and editable flags makes the address cells read-only,
                // whatever the edit triggers are.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedBrush);
            }
            // The grid takes ownership of the item and deletes the one it replaces, so a refill
            // leaks nothing.
            sgDefine->setItem(r - 1, c, item);
        }
    }
    but_Name->setEnabled(model_.NameSortEnabled());
    but_Id->setEnabled(model_.IdSortEnabled());
    Edit_Filter->setEnabled(model_.FilterEnabled());
    filling_ = false;
}

void TDefineForm::CellEdited(int row, int column) {
    if (filling_) return;
    QTableWidgetItem* item = sgDefine->item(row, column);
    const QString text = item ? item->text() : QString();
    // The project file holds Windows-1252 text: a character it cannot hold
    // is refused here, before anything is stored, and the cell keeps what
    // it had.
    if (platform::toQString(platform::fromQString(text)) != text) {
        // The refused text never reached the model, so the model's row still has the old value to
        // put back. The flag keeps this restoring step from counting as a new edit.
        const DefineRow& shown = model_.Rows()[size_t(row + 1)];
        filling_ = true;
        if (item) item->setText(platform::toQString(shown[size_t(column)]));
        filling_ = false;
        // The message names the row by its first column in a table of constants and by its second
        // in the others.
        const std::string where = shown[model_.Layout().constants ? 0 : 1];
        messages_.Show("The " + model_.Rows()[0][size_t(column)] + " of " + where +
                           " holds characters that the project file cannot keep: it holds Windows-1252 text only.\n"
                           "The cell keeps what it had.",
                       model_.Caption(), DialogIcon::Warning);
        return;
    }
    model_.SetCell(row + 1, column, platform::fromQString(text));
}

// Moving the focus makes the delegate commit the text, which runs CellEdited before this returns.
// The editor closes without the Enter hint, so no second save is queued.
void TDefineForm::TakeOpenEdit() {
    // The focus leaves the cell's editor, which gives its text to the cell.
    if (QWidget* focus = QApplication::focusWidget(); focus && sgDefine->viewport()->isAncestorOf(focus))
        btnClose->setFocus();
}

void TDefineForm::btnCloseClick() {
    // An edit still open in its cell counts.
    TakeOpenEdit();
    if (const std::optional<DefineProblem> problem = model_.Save()) {
        messages_.Show(problem->text, model_.Caption(), DialogIcon::Warning);
        // Save reports an entry, whose place in the grid depends on the sort and the filter. Model
        // row 3 is grid row 2; a result of 0 or less means there is no row to go to, and the
        // current cell stays.
        const int row = model_.RowOfEntry(problem->entry);
        if (row > 0) sgDefine->setCurrentCell(row - 1, problem->column);
        sgDefine->setFocus();
        return;
    }
    ShowRows();
    done(kAnswerOk);
}

void TDefineForm::but_NameClick() {
    model_.SortByName();
    ShowRows();
}

void TDefineForm::but_IdClick() {
    model_.SortById();
    ShowRows();
}

void TDefineForm::Edit_FilterChange() {
    // Runs at each change of the text, so the grid narrows as the user types.
    model_.SetFilter(platform::fromQString(Edit_Filter->text()));
    ShowRows();
}

}  // namespace qelmo
