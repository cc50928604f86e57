/*
 * Runs the modal dialog in which a ladder name is picked from a list or a number is entered.
 * `LadderNameModel` decides sizes, columns, entries and which controls show; the handlers pass the
 * user's actions to it, and `Sync` redraws the whole dialog from it, except after a plain row
 * selection. `LadderNameBox::Exec` sets the order of a run: `FormShow`, the modal loop,
 * `TakeResults` if accepted, then the model's `Close`.
 */
#include "qelmo/ladder/forms/laddernameform.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "platform/qt/qtext.h"

namespace qelmo {

namespace {

// The form's frame around its client area (title bar and borders).
constexpr int kFrameWidth = 8;
// The model's width and height include the frame, while `setFixedSize` takes the client area, so
// `Sync` subtracts these. A model width of 408 gives a client area 400 wide.
constexpr int kFrameHeight = 34;
// The room a list cell leaves around its text.
constexpr int kCellPadding = 12;

QString Q(const std::string& text) { return platform::toQString(text); }

}  // namespace

// Creates the controls and their connections once. Whatever depends on the model, such as
// positions, visibility and texts, is left to the `Sync` at the end.
TLadderName::TLadderName(LadderNameContext& context, QWidget* parent) : QDialog(parent), model_(context) {
    setObjectName("LadderName");
    setWindowTitle("Ladder Name");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont f("MS Sans Serif");
    f.setPixelSize(11);
    setFont(f);

    cbTypes = new QComboBox(this);
    cbTypes->setObjectName("cbTypes");
    cbTypes->setGeometry(118, 5, 169, 21);
    connect(cbTypes, qOverload<int>(&QComboBox::activated), this, &TLadderName::cbTypesChange);

    GroupBox1 = new QGroupBox("Sort by:", this);
    GroupBox1->setObjectName("GroupBox1");
    but_Id = new QPushButton("Id", GroupBox1);
    but_Id->setObjectName("but_Id");
    but_Id->setGeometry(8, 16, 75, 25);
    but_Name = new QPushButton("Name", GroupBox1);
    but_Name->setObjectName("but_Name");
    but_Name->setGeometry(102, 16, 75, 25);
    connect(but_Id, &QPushButton::clicked, this, &TLadderName::but_IdClick);
    connect(but_Name, &QPushButton::clicked, this, &TLadderName::but_NameClick);

    GroupBox_Filtro = new QGroupBox("Filter by Name:", this);
    GroupBox_Filtro->setObjectName("GroupBox_Filtro");
    GroupBox_Filtro->setGeometry(208, 35, 177, 49);
    Edit_Filtro = new QLineEdit(GroupBox_Filtro);
    Edit_Filtro->setObjectName("Edit_Filtro");
    Edit_Filtro->setGeometry(26, 16, 121, 21);
    // `textEdited` is not raised by `setText`, so `Sync` can write the filter text without
    // starting another filtering.
    connect(Edit_Filtro, &QLineEdit::textEdited, this, &TLadderName::Edit_FiltroChange);

    sgDef = new QTableWidget(this);
    sgDef->setObjectName("sgDef");
    sgDef->verticalHeader()->hide();
    sgDef->verticalHeader()->setDefaultSectionSize(16);
    sgDef->horizontalHeader()->setHighlightSections(false);
    sgDef->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sgDef->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgDef->setSelectionMode(QAbstractItemView::SingleSelection);
    sgDef->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(sgDef, &QTableWidget::currentCellChanged, this, [this](int row) { sgDefSelectCell(row); });
    connect(sgDef, &QTableWidget::cellDoubleClicked, this, [this] { sgDefDblClick(); });

    // What is typed here is not passed on key by key; `TakeResults` reads it when the dialog has
    // been accepted.
    edNumber = new QLineEdit(this);
    edNumber->setObjectName("edNumber");
    edNumber->hide();

    LabelAlert = new QLabel("NONE CONSTANT DEFINED!!", this);
    LabelAlert->setObjectName("LabelAlert");
    LabelAlert->setAlignment(Qt::AlignCenter);
    QFont alert("Lucida Console");
    alert.setPixelSize(13);
    LabelAlert->setFont(alert);
    LabelAlert->setStyleSheet("color: red;");
    LabelAlert->hide();

    btnClose = new QPushButton("Ok", this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    // Both buttons only end the modal loop with a result code. `LadderNameBox::Exec` takes the
    // results afterwards.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Sync();
}

// Rewrites the controls from the model. `syncing_` is set because rebuilding the list changes its
// current cell several times, and `sgDefSelectCell` would otherwise pass those passing rows to the
// model as the user's choice.
void TLadderName::Sync() {
    syncing_ = true;
    const LadderNameModel& m = model_;
    setFixedSize(m.Width - kFrameWidth, m.Height - kFrameHeight);
    setWindowTitle(Q(m.Caption));

    cbTypes->clear();
    for (const std::string& t : m.Types) cbTypes->addItem(Q(t));
    cbTypes->setCurrentIndex(m.TypeIndex);
    cbTypes->setEnabled(m.TypesEnabled);

    GroupBox1->setGeometry(16, 35, m.SortBoxWidth, 49);
    GroupBox1->setVisible(m.SortBoxVisible);
    GroupBox_Filtro->setVisible(m.FilterBoxVisible);
    but_Id->setEnabled(m.IdEnabled);
    but_Name->setEnabled(m.NameEnabled);
    // `Sync` runs after each change of the filter, so an equal text is left alone to keep the
    // caret where the user is typing.
    if (Edit_Filtro->text() != Q(m.FilterText)) Edit_Filtro->setText(Q(m.FilterText));

    sgDef->setGeometry(16, m.ListTop, m.ListWidth, LadderNameModel::ListHeight);
    sgDef->setVisible(m.ListVisible);
    sgDef->setColumnCount(m.ColumnCount());
    QStringList titles;
    for (int c = 0; c < m.ColumnCount(); ++c) {
        titles << Q(m.Columns[size_t(c)].title);
        sgDef->setColumnWidth(c, m.Columns[size_t(c)].width);
    }
    sgDef->setHorizontalHeaderLabels(titles);
    // Row 0 of the model is the header; the table's rows are the entries.
    sgDef->setRowCount(m.RowCount() - 1);
    // Model row r goes to table row r - 1: with a `RowCount` of 4 the table has three rows, and
    // model row 1 lands in table row 0. `setItem` hands each item to the table, which deletes the
    // one it replaces.
    for (int r = 1; r < m.RowCount(); ++r)
        for (int c = 0; c < m.ColumnCount(); ++c)
            sgDef->setItem(r - 1, c, new QTableWidgetItem(Q(m.Rows[size_t(r)].text[c])));
    // Every name is shown whole (a column is at least as wide as its longest
    // entry), and the last column takes the rest of the list's width.
    const QFontMetrics metrics(sgDef->font());
    // The wider of the designed width and the longest text wins. With a designed width of 100, a
    // longest text of 130 pixels gives 130 + 12 = 142, while one of 60 gives 72 and the column
    // stays at 100. The header title counts as a text too.
    for (int c = 0; c < m.ColumnCount(); ++c) {
        int widest = metrics.horizontalAdvance(titles[c]) + kCellPadding;
        for (int r = 1; r < m.RowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(Q(m.Rows[size_t(r)].text[c])) + kCellPadding);
        sgDef->setColumnWidth(c, std::max(m.Columns[size_t(c)].width, widest));
    }
    sgDef->horizontalHeader()->setStretchLastSection(true);
    // `Current` counts the header as row 0, so 1 is the first entry and anything below 1 means
    // that nothing is selected.
    if (m.Current >= 1) {
        sgDef->setCurrentCell(m.Current - 1, 0);
        sgDef->scrollToItem(sgDef->item(m.Current - 1, 0), QAbstractItemView::PositionAtTop);
    } else {
        sgDef->setCurrentCell(-1, -1);
    }

    edNumber->setGeometry(136, m.NumberTop, 121, LadderNameModel::NumberHeight);
    edNumber->setVisible(m.NumberVisible);
    if (edNumber->text() != Q(m.Number)) edNumber->setText(Q(m.Number));
    LabelAlert->setText(Q(m.AlertText));
    // The message is shown whole ("None Protocol Registers Defined!!" is
    // wider than the designed label), centred in the dialog.
    const int client = m.Width - kFrameWidth;
    // A message that fits the designed label keeps the model's position. A wider one grows the
    // label and is centred: in a client area of 400, a need of 300 gives width 300 at left 50, and
    // a need of 500 is cut to 392 at left 4.
    const int needed = LabelAlert->fontMetrics().horizontalAdvance(LabelAlert->text()) + 8;
    const int alertWidth = std::min(std::max(LadderNameModel::AlertWidth, needed), client - 8);
    const int alertLeft = needed > LadderNameModel::AlertWidth ? (client - alertWidth) / 2 : m.AlertLeft;
    LabelAlert->setGeometry(alertLeft, m.AlertTop, alertWidth, LadderNameModel::AlertHeight + 4);
    LabelAlert->setVisible(m.AlertVisible);
    btnClose->setGeometry(m.OkLeft, m.ButtonsTop, 73, 25);
    btnCancel->setGeometry(m.CancelLeft, m.ButtonsTop, 73, 25);
    btnClose->setEnabled(m.OkEnabled);
    syncing_ = false;
}

// The number has to reach the model before `Accept`, which would otherwise work with the value
// from the last `Sync`.
void TLadderName::TakeResults() {
    model_.Number = platform::fromQString(edNumber->text());
    model_.Accept();
}

// Called before the modal loop starts. Qt remembers a focus set on a control of a window not yet
// shown and applies it when the window becomes active.
void TLadderName::FormShow() {
    model_.FormShow();
    Sync();
    if (model_.TypesFocused)
        cbTypes->setFocus();
    else if (model_.ListVisible)
        sgDef->setFocus();
}

void TLadderName::cbTypesChange(int item) {
    if (syncing_) return;
    model_.TypeChanged(item);
    Sync();
}

void TLadderName::but_IdClick() {
    model_.SortById();
    Sync();
}

void TLadderName::but_NameClick() {
    // Sorting changes the order of the model's rows, so the list is rebuilt from it rather than
    // sorted by the table.
    model_.SortByName();
    Sync();
}

void TLadderName::Edit_FiltroChange(const QString& text) {
    model_.FilterChanged(platform::fromQString(text));
    Sync();
}

// Adds 1 for the model's header row, so a table row of -1 (no current cell) arrives as 0. There is
// no `Sync` here: it would rebuild the list inside the list's own signal and scroll the chosen row
// to the top.
void TLadderName::sgDefSelectCell(int row) {
    if (syncing_) return;
    model_.SelectRow(row + 1);
}

// The row is selected once more before `OkEnabled` is read, so the answer belongs to the row that
// was double-clicked. If the model does not allow Ok, the dialog stays open.
void TLadderName::sgDefDblClick() {
    model_.SelectRow(sgDef->currentRow() + 1);
    if (model_.OkEnabled) accept();
}

// ---- LadderNameBox -----------------------------------------------------------------------------

LadderNameBox::LadderNameBox(LadderNameContext& context, std::function<int(QDialog&)> exec, QWidget* parent)
    : form_(std::make_unique<TLadderName>(context, parent)), exec_(std::move(exec)) {}

// Runs the dialog once and returns `kAnswerOk` or `kAnswerCancel`. The `exec_` callback, when
// given, shows the dialog in place of its own `exec`, and must return a `QDialog` result code.
int LadderNameBox::Exec() {
    form_->FormShow();
    const int answer = exec_ ? exec_(*form_) : form_->exec();
    // An accepted dialog counts only if the model also allows Ok; otherwise the answer is cancel
    // and no results are taken.
    const bool ok = answer == QDialog::Accepted && form_->Model().OkEnabled;
    if (ok) form_->TakeResults();
    // `Close` runs after either answer, and after `TakeResults`, so the results are taken while
    // the model is still open.
    form_->Model().Close();
    return ok ? kAnswerOk : kAnswerCancel;
}

}  // namespace qelmo
