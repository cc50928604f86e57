/*
 * Shows a `WatchList` as five lists with tick boxes, some summary check boxes, the fields of a
 * memory region and a coloured legend. The model holds the state: click handlers change it and
 * then call `refresh()`, which writes the widgets anew from it. A tick made by the user goes the
 * other way, through `itemChanged` into the model's item, at once and not only at OK.
 * `refreshing_` separates the two directions, so that ticks set by `refresh()` are not taken for
 * the user's.
 */
#include "qelmo/monitor/forms/monitorform.h"

#include <algorithm>

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/monitor/monitortexts.h"
#include "qelmo/monitor/watchlist.h"

namespace qelmo {

namespace {

// Adds a captioned list that shares the row's width equally with its neighbours. The group box is
// created without a parent and gets the dialog as its parent from the layout; `box` hands it out
// when more is to be placed under the list.
QListWidget* addList(QHBoxLayout* row, const char* caption, QGroupBox** box = nullptr) {
    auto* group = new QGroupBox(QString::fromLatin1(caption));
    auto* layout = new QVBoxLayout(group);
    auto* list = new QListWidget(group);
    // Long names scroll inside the list rather than widen the dialog.
    list->setMinimumWidth(90);
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    layout->addWidget(list);
    row->addWidget(group, 1);
    if (box) *box = group;
    return list;
}

QLineEdit* addressEdit(QWidget* parent) {
    // Up to four decimal digits.
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(4);
    // The pattern also accepts an empty field, so a missing address is left for `addRegion` to
    // judge. The validator belongs to the edit and goes with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), edit));
    return edit;
}

}  // namespace

TMonitorForm::TMonitorForm(WatchList& model, MonitorDialogs dialogs, QWidget* owner)
    : QDialog(owner, Qt::Tool), model_(model), dialogs_(std::move(dialogs)) {
    setObjectName("MonitorForm");
    setWindowTitle(platform::toQString(kCaptionWatchList));
    setSizeGripEnabled(true);

    auto* top = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    top->addLayout(lists, 1);
    CheckSDI = addList(lists, "Digital Input");
    CheckSDC = addList(lists, "Digital Output");
    CheckTP = addList(lists, "Temperature");
    CheckPROTREG = addList(lists, "Protocol Register");
    QGroupBox* memoryBox = nullptr;
    CheckMEMORY = addList(lists, "Memory - Experimental", &memoryBox);

    // The cast relies on `addList` giving each group a QVBoxLayout; the memory fields and buttons
    // are appended to it below the list.
    auto* memoryLayout = static_cast<QVBoxLayout*>(memoryBox->layout());
    MemoryCheckBox = new QCheckBox(tr("Check All"), memoryBox);
    memoryLayout->addWidget(MemoryCheckBox);
    auto* fields = new QFormLayout;
    nameEdit = new QLineEdit(memoryBox);
    addrFirstMaskEdit = addressEdit(memoryBox);
    addrLastMask = addressEdit(memoryBox);
    xAddrMask = addressEdit(memoryBox);
    fields->addRow(tr("Name"), nameEdit);
    fields->addRow(tr("Initial Address"), addrFirstMaskEdit);
    fields->addRow(tr("Final Address"), addrLastMask);
    fields->addRow(tr("xAddress"), xAddrMask);
    memoryLayout->addLayout(fields);
    auto* memoryButtons = new QGridLayout;
    addButton = new QPushButton(tr("&Add"), memoryBox);
    removeButton = new QPushButton(tr("&Remove"), memoryBox);
    loadButton = new QPushButton(tr("&Load"), memoryBox);
    saveButton = new QPushButton(tr("&Save"), memoryBox);
    memoryButtons->addWidget(addButton, 0, 0);
    memoryButtons->addWidget(removeButton, 0, 1);
    memoryButtons->addWidget(loadButton, 1, 0);
    memoryButtons->addWidget(saveButton, 1, 1);
    memoryLayout->addLayout(memoryButtons);

    auto* boxes = new QGridLayout;
    CheckAll = new QCheckBox(tr("&Check All"), this);
    digCheckBox = new QCheckBox(tr("&Watch all digital inputs and outputs"), this);
    prAllCheckBox = new QCheckBox(tr("Watch all &protocol registers"), this);
    showAllPrCheckBox = new QCheckBox(tr("&Show all protocol registers"), this);
    boxes->addWidget(CheckAll, 0, 0);
    boxes->addWidget(digCheckBox, 0, 1);
    boxes->addWidget(prAllCheckBox, 1, 0);
    boxes->addWidget(showAllPrCheckBox, 1, 1);
    boxes->setColumnStretch(2, 1);
    top->addLayout(boxes);

    auto* bottom = new QHBoxLayout;
    Legenda = new QLabel(this);
    Legenda->setAutoFillBackground(true);
    bottom->addWidget(Legenda, 1);
    BtOK = new QPushButton(tr("OK"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    BtOK->setDefault(true);
    bottom->addWidget(BtOK);
    bottom->addWidget(cancelButton);
    top->addLayout(bottom);

    // `clicked` comes only from the user, whereas `toggled` would also follow each `setChecked` in
    // `refresh()` and run these handlers again.
    connect(CheckAll, &QCheckBox::clicked, this, &TMonitorForm::CheckAllClick);
    connect(digCheckBox, &QCheckBox::clicked, this, &TMonitorForm::digCheckBoxClick);
    connect(prAllCheckBox, &QCheckBox::clicked, this, &TMonitorForm::prAllCheckBoxClick);
    connect(showAllPrCheckBox, &QCheckBox::clicked, this, &TMonitorForm::showAllPrCheckBoxClick);
    connect(MemoryCheckBox, &QCheckBox::clicked, this, &TMonitorForm::MemoryCheckBoxClick);
    connect(addButton, &QPushButton::clicked, this, &TMonitorForm::addButtonClick);
    connect(removeButton, &QPushButton::clicked, this, &TMonitorForm::removeButtonClick);
    connect(loadButton, &QPushButton::clicked, this, &TMonitorForm::loadButtonClick);
    connect(saveButton, &QPushButton::clicked, this, &TMonitorForm::saveButtonClick);
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &TMonitorForm::cancelButtonClick);
    struct Binding {
        QListWidget* list;
        std::vector<WatchItem>* items;
    };
    // Each list is tied to the model's vector itself, not to its elements, so the vector may grow
    // or shrink while the form is open. The lambda copies the binding because the loop variable is
    // gone by the time a signal arrives.
    for (Binding b : {Binding{CheckSDI, &model_.sdi}, Binding{CheckSDC, &model_.sdc}, Binding{CheckTP, &model_.tp},
                      Binding{CheckPROTREG, &model_.protreg}, Binding{CheckMEMORY, &model_.memory}}) {
        connect(b.list, &QListWidget::itemChanged, this,
                [this, b](QListWidgetItem* item) { itemChanged(b.list, *b.items, item); });
    }

    BtOK->setEnabled(true);
    refresh();
    // `PlaceOnScreen` reads `owner_`, so it has to be set before the call; the lists are filled
    // earlier because the size hint depends on the contents.
    owner_ = owner;
    PlaceOnScreen();
}

void TMonitorForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    PlaceOnScreen();  // again at the size the window really takes
}

// Centred on the owner at the size its lists ask for, but never larger than
// the screen and never partly off it.
void TMonitorForm::PlaceOnScreen() {
    QWidget* owner = owner_;
    QScreen* where = owner ? owner->screen() : screen();
    if (!where) return;
    const QRect area = where->availableGeometry();
    const QSize frame = frameGeometry().size() - geometry().size();  // known once shown
    // Before the window is shown it takes the size its contents ask for; once visible it keeps the
    // size it has.
    const QSize wanted = isVisible() ? size() : sizeHint();
    // The screen limit is applied first and the minimum last, so the minimum wins where the two
    // conflict.
    resize(wanted.boundedTo(area.size() - frame).expandedTo(minimumSizeHint()));
    QRect r(QPoint(), size() + frame);
    r.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    // QRect's right edge is left + width - 1, hence the + 1: on an area from 0 to 1919 a window
    // 400 wide may start at 1520 at most and then ends exactly at 1919.
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
    // `move` places the corner of the frame, not of the contents, which is why the rectangle was
    // built with the frame's size added.
    move(r.topLeft());
}

void TMonitorForm::refresh() {
    // `setText` and `setCheckState` below emit `itemChanged`; without the flag each would be
    // written back to the model as a tick, and a temperature row would start another refresh.
    refreshing_ = true;
    auto fill = [](QListWidget* list, const std::vector<WatchItem>& items) {
        // Rows are rebuilt only when their number differs. Otherwise they are updated in place,
        // which keeps the selection and scroll position. New rows get their tick in the second
        // loop, like the old ones.
        if (list->count() != static_cast<int>(items.size())) {
            list->clear();
            for (const auto& i : items) {
                auto* item = new QListWidgetItem(platform::toQString(i.text), list);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            }
        }
        for (int r = 0; r < list->count(); ++r) {
            auto* item = list->item(r);
            const auto& i = items[static_cast<size_t>(r)];
            item->setText(platform::toQString(i.text));
            item->setCheckState(i.checked ? Qt::Checked : Qt::Unchecked);
        }
    };
    fill(CheckSDI, model_.sdi);
    fill(CheckSDC, model_.sdc);
    fill(CheckTP, model_.tp);
    fill(CheckPROTREG, model_.protreg);
    fill(CheckMEMORY, model_.memory);
    CheckAll->setChecked(model_.checkAll());
    digCheckBox->setChecked(model_.digAll());
    prAllCheckBox->setChecked(model_.prAll());
    showAllPrCheckBox->setChecked(model_.showAllPr());
    MemoryCheckBox->setChecked(model_.memoryAll());
    Legenda->setText(platform::toQString(model_.legenda()));
    // The local palette hides the method of the same name, so the dialog's own background is read
    // through `this`. Both colours are set each time, so that an earlier alert leaves nothing
    // behind.
    QPalette palette = Legenda->palette();
    palette.setColor(QPalette::WindowText, model_.legendaAlert() ? Qt::white : Qt::black);
    palette.setColor(QPalette::Window, model_.legendaAlert() ? QColor(Qt::red) : this->palette().color(QPalette::Window));
    Legenda->setPalette(palette);
    BtOK->setEnabled(model_.okEnabled());
    refreshing_ = false;
}

void TMonitorForm::itemChanged(QListWidget* list, std::vector<WatchItem>& items, QListWidgetItem* item) {
    if (refreshing_) return;
    int row = list->row(item);
    // `row` gives -1 for an item that is not in the list, and the upper bound keeps a list that is
    // out of step with the model from writing past the vector.
    if (row < 0 || row >= static_cast<int>(items.size())) return;
    items[static_cast<size_t>(row)].checked = item->checkState() == Qt::Checked;
    // Temperature ticks also let the model react, after which the form is redrawn; ticks in the
    // other lists end here. The redraw happens inside this signal and does not recurse, because
    // `refreshing_` turns away the signals it causes.
    if (list == CheckTP) CheckTPMouseUp();
}

void TMonitorForm::CheckAllClick() {
    model_.clickCheckAll();
    refresh();
}

void TMonitorForm::digCheckBoxClick() {
    model_.clickDigAll();
    refresh();
}

void TMonitorForm::prAllCheckBoxClick() {
    model_.clickPrAll();
    refresh();
}

void TMonitorForm::showAllPrCheckBoxClick() {
    model_.clickShowAllPr();
    refresh();
}

void TMonitorForm::CheckTPMouseUp() {
    model_.CheckTPMouseUp();
    refresh();
}

void TMonitorForm::MemoryCheckBoxClick() {
    model_.clickMemoryAll();
    refresh();
}

void TMonitorForm::addButtonClick() {
    std::string message;
    // When the model refuses the region, its message is shown and the fields keep their text for
    // correction. Only an accepted region clears them and puts the cursor back on the name for the
    // next entry.
    if (!model_.addRegion(platform::fromQString(nameEdit->text()), platform::fromQString(addrFirstMaskEdit->text()),
                          platform::fromQString(addrLastMask->text()), platform::fromQString(xAddrMask->text()),
                          message)) {
        dialogs_.showMessage(message, kCaptionError);
        return;
    }
    for (auto* e : {nameEdit, addrFirstMaskEdit, addrLastMask, xAddrMask}) e->clear();
    refresh();
    nameEdit->setFocus();
}

void TMonitorForm::removeButtonClick() {
    model_.removeTicked();
    refresh();
}

void TMonitorForm::loadButtonClick() {
    std::string path = dialogs_.askOpenFile(this, model_.fileDialogFolder());
    if (path.empty()) return;
    std::string message;
    bool read = model_.loadMemoryList(path, message);
    // Refreshing comes before the message, so the form behind the box already shows the model as
    // loading left it, also when reading failed.
    refresh();
    // A successful read can bring a message too; the caption then tells a notice from an error.
    if (!message.empty())
        dialogs_.showMessage(message, read ? kCaptionWatchList : kCaptionError);
}

void TMonitorForm::saveButtonClick() {
    std::string path = dialogs_.askSaveFile(this, model_.fileDialogFolder(), model_.proposedFileName());
    if (path.empty()) return;
    // A dialog service other than Qt's may return a bare name, so the extension is added here as
    // well. A path that already has some extension is kept: "a.txt" stays "a.txt".
    if (platform::path::extension(path).empty()) path += std::string(".") + kMemoryFileExtension;
    std::string error;
    if (!model_.saveMemoryList(path, error))
        dialogs_.showMessage(error, kCaptionError);
}

// Only closes the dialog with the rejected result, which is how the code that ran it learns of the
// cancel; the model is not touched here.
void TMonitorForm::cancelButtonClick() { reject(); }

}  // namespace qelmo
