/*
 * Builds the dialog's widgets and keeps the grid and its two floating editors in step with an
 * `HMIDefinition`, which holds the rows and their rules. A click, a key or a list choice is handed
 * to the definition first, and then `Sync` shows the definition's state again in the widgets.
 * `syncing_` is set while the code itself changes widgets, so that their signals are not taken for
 * the user's input. A model chosen by the user is also written to the project before its rows are
 * loaded.
 */
#include "qelmo/hmi/forms/defihmform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/qtext.h"
#include "qelmo/hmi/screentexts.h"

namespace qelmo {

namespace {

// The name column is never narrower than this; the value column takes the rest.
constexpr int kNameColumnWidth = 110;
// Rows the user does not set here are drawn grey.
const QColor kFixedRowColor(128, 128, 128);

}  // namespace

// Both value editors are children of the grid's viewport, not of the dialog, so that a cell's
// rectangle from `visualItemRect` can be their geometry without conversion. The rows are not
// loaded here: `SelectModel` or `ShowConfiguration` does that.
TDefIHMForm::TDefIHMForm(const IHMTemplates& templates, VeskProject& project, MessageBoxService& messages,
                         QWidget* parent)
    : QDialog(parent), project_(project), messages_(messages), definition_(templates) {
    setObjectName("DefIHMForm");
    setWindowTitle(kCaptionHMIDefinition);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(394, 359);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel("IHM Model :", this);
    Label1->setObjectName("Label1");
    cbModels = new QComboBox(this);
    cbModels->setObjectName("cbModels");
    cbModels->addItem("Choose...");
    IHMOk = new QPushButton("OK", this);
    IHMOk->setObjectName("IHMOk");
    IHMOk->setDefault(true);
    top->addWidget(Label1);
    top->addWidget(cbModels, 1);
    top->addWidget(IHMOk);
    layout->addLayout(top);
    GroupBox1 = new QGroupBox("Properties", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* group = new QVBoxLayout(GroupBox1);
    IHMGrid = new QTableWidget(1, 2, GroupBox1);
    IHMGrid->setObjectName("IHMGrid");
    IHMGrid->horizontalHeader()->hide();
    IHMGrid->verticalHeader()->hide();
    IHMGrid->verticalHeader()->setDefaultSectionSize(20);
    IHMGrid->horizontalHeader()->setDefaultSectionSize(kNameColumnWidth);
    IHMGrid->horizontalHeader()->setStretchLastSection(true);
    IHMGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IHMGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    IHMGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IHMGrid->setTabKeyNavigation(true);
    IHMGrid->viewport()->installEventFilter(this);
    group->addWidget(IHMGrid);
    layout->addWidget(GroupBox1, 1);
    ItemCombo = new QComboBox(IHMGrid->viewport());
    ItemCombo->setObjectName("ItemCombo");
    ItemCombo->hide();
    ItemCombo->installEventFilter(this);
    ItemEdit = new QLineEdit(IHMGrid->viewport());
    ItemEdit->setObjectName("ItemEdit");
    ItemEdit->hide();
    ItemEdit->installEventFilter(this);
    Label2 = new QLabel("Chose IHM model and configure default attributes", this);
    Label2->setObjectName("Label2");
    Label2->setToolTip("GLOBAL ATTRIBUTES");
    layout->addWidget(Label2);
    connect(IHMOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cbModels, &QComboBox::currentIndexChanged, this, [this] {
        if (!syncing_) cbModelsChange();
    });
    // A choice in the list is the row's new value: taken as it is made.
    connect(ItemCombo, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (syncing_ || !definition_.Combo.Visible) return;
        // `ComboEnter` takes no argument, so the choice has to be in `Combo.Selected` before the
        // call.
        definition_.Combo.Selected = index;
        definition_.ComboEnter();
        Sync();
    });
}

void TDefIHMForm::SelectModel() {
    // Without the flag, `clear()` would signal an index change, and `cbModelsChange` would
    // overwrite `HMIModelName` before the loop below compares the names with it.
    syncing_ = true;
    cbModels->clear();
    for (const std::string& name : definition_.Hardware()) cbModels->addItem(platform::toQString(name));
    // Index 0 stands when no name matches. The loop runs to its end, so of two equal names the
    // later one is chosen.
    int chosen = 0;
    for (int i = 0; i < cbModels->count(); ++i)
        if (platform::fromQString(cbModels->itemText(i)) == project_.HMIModelName) chosen = i;
    cbModels->setCurrentIndex(cbModels->count() > 0 ? chosen : -1);
    syncing_ = false;
    // The signal was held back above, so the rows of the chosen model have to be loaded by this
    // call.
    LoadModelAttributes();
}

void TDefIHMForm::ShowConfiguration(const std::string& hardware, const HMIConfiguration& configuration) {
    syncing_ = true;
    cbModels->clear();
    cbModels->addItem(platform::toQString(hardware));
    cbModels->setCurrentIndex(0);
    // With the box disabled the user cannot trigger `cbModelsChange`, and the project's model name
    // stays as it is. `Configuration` still reads the hardware name from the box.
    cbModels->setEnabled(false);
    syncing_ = false;
    definition_.FillGrid(configuration);
    Sync();
}

void TDefIHMForm::cbModelsChange() {
    project_.HMIModelName = platform::fromQString(cbModels->currentText());
    LoadModelAttributes();
}

void TDefIHMForm::LoadModelAttributes() {
    definition_.LoadModel(platform::fromQString(cbModels->currentText()));
    Sync();
}

void TDefIHMForm::IHMGridMouseDown(int row) {
    definition_.MouseDown(row);
    Sync();
}

HMIConfiguration TDefIHMForm::Configuration() const {
    return definition_.Configuration(platform::fromQString(cbModels->currentText()));
}

void TDefIHMForm::Sync() {
    syncing_ = true;
    const HMIDefinition& d = definition_;
    // With no rows the grid keeps one, so `CellText` and `Editable` are asked about row 0 even
    // then.
    IHMGrid->setRowCount(std::max<int>(1, int(d.Rows.size())));
    for (int r = 0; r < IHMGrid->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem* cell = IHMGrid->item(r, c);
            if (!cell) {
                cell = new QTableWidgetItem;
                cell->setTextAlignment(Qt::AlignCenter);
                IHMGrid->setItem(r, c, cell);
            }
            cell->setText(platform::toQString(d.CellText(c, r)));
            cell->setForeground(d.Editable(r) ? QColor(Qt::black) : kFixedRowColor);
        }
    }
    IHMGrid->resizeColumnToContents(0);
    // The measured width gets 8 pixels of air but not less than the minimum: 120 becomes 128,
    // while 90 gives 98 and so 110. This must come before the editors are placed, since the value
    // cell starts where this column ends.
    IHMGrid->setColumnWidth(0, std::max(kNameColumnWidth, IHMGrid->columnWidth(0) + 8));
    auto place = [this](QWidget* w, const HMIDefinition::Editor& e) {
        if (!e.Visible || e.Row >= IHMGrid->rowCount()) {
            // Hiding a focused widget makes Qt pass the focus on in tab order, so the grid takes
            // it first.
            if (w->hasFocus()) IHMGrid->setFocus();
            w->hide();
            return;
        }
        const QRect cell = IHMGrid->visualItemRect(IHMGrid->item(e.Row, 1));
        w->setGeometry(cell.left(), cell.top(), cell.width(), cell.height());
        // The focus is taken only when the editor opens; a later `Sync` just moves it. `isHidden`
        // also works before the dialog itself is on screen, when `isVisible` is false for its
        // children.
        if (w->isHidden()) {
            w->show();
            w->setFocus();
        }
    };
    if (d.Combo.Visible) {
        ItemCombo->clear();
        for (const std::string& item : d.Combo.Items) ItemCombo->addItem(platform::toQString(item));
        ItemCombo->setCurrentIndex(d.Combo.Selected);
    }
    // The text is set only while the edit is still hidden, that is, as it opens. A `Sync` with the
    // edit open leaves what the user typed, and this line has to stay ahead of `place`, which
    // shows the widget.
    if (d.Edit.Visible && ItemEdit->isHidden()) ItemEdit->setText(platform::toQString(d.Edit.Text));
    place(ItemCombo, d.Combo);
    place(ItemEdit, d.Edit);
    syncing_ = false;
}

bool TDefIHMForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == IHMGrid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const int row = IHMGrid->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
            IHMGridMouseDown(row);
        }
        // The press is only observed; the grid still handles it as usual.
        return false;
    }
    if ((watched != ItemCombo && watched != ItemEdit) || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter and Escape are the only keys taken from the editors. If they went through, they would
    // reach the dialog, where Enter presses the default OK button and Escape rejects.
    if (!enter && key != Qt::Key_Escape) return false;
    if (key == Qt::Key_Escape) {
        definition_.Escape();
    } else if (watched == ItemCombo) {
        definition_.Combo.Selected = ItemCombo->currentIndex();
        definition_.ComboEnter();
    } else {
        definition_.Edit.Text = platform::fromQString(ItemEdit->text());
        definition_.EditEnter(messages_);
    }
    Sync();
    // An edit still open after the step has its whole text selected, so that typing replaces it.
    if (ItemEdit->isVisible()) ItemEdit->selectAll();
    else IHMGrid->setFocus();
    return true;
}

}  // namespace qelmo
