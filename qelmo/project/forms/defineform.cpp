#include "qelmo/project/forms/defineform.h"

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
constexpr int kGridWidth = 652;
}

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

    sgDefine = new QTableWidget(this);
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
    for (size_t c = 0; c < 4; ++c) {
        headers << platform::toQString(model_.Rows()[0][c]);
        if (c == 3) break;
        const int width = std::max(layout.columns[c].width, fontMetrics().horizontalAdvance(headers.back()) + 12);
        sgDefine->setColumnWidth(int(c), width);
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
    connect(btnClose, &QPushButton::clicked, this, &TDefineForm::btnCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(but_Name, &QPushButton::clicked, this, &TDefineForm::but_NameClick);
    connect(but_Id, &QPushButton::clicked, this, &TDefineForm::but_IdClick);
    connect(Edit_Filter, &QLineEdit::textChanged, this, &TDefineForm::Edit_FilterChange);
    ShowRows();
    sgDefine->setCurrentCell(0, layout.fixedColumns);
}

void TDefineForm::ShowRows() {
    filling_ = true;
    const std::vector<DefineRow>& rows = model_.Rows();
    const int fixed = model_.Layout().fixedColumns;
    const QBrush fixedBrush = palette().brush(QPalette::Button);
    sgDefine->setRowCount(int(rows.size()) - 1);
    for (int r = 1; r < int(rows.size()); ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(platform::toQString(rows[size_t(r)][size_t(c)]));
            if (c < fixed) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedBrush);
            }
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
    const QTableWidgetItem* item = sgDefine->item(row, column);
    model_.SetCell(row + 1, column, item ? platform::fromQString(item->text()) : std::string());
}

void TDefineForm::btnCloseClick() {
    if (const std::optional<DefineProblem> problem = model_.Save()) {
        messages_.Show(problem->text, model_.Caption(), DialogIcon::Warning);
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
    model_.SetFilter(platform::fromQString(Edit_Filter->text()));
    ShowRows();
}

}  // namespace qelmo
