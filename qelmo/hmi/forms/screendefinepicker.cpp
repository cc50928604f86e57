/*
 * A dialog that offers the named defines of a permitted kind, and the function that runs it for a
 * field's property. `kinds_` runs parallel to the entries of `cbKinds`, so an index in the box is
 * an index into `kinds_`. Changing the kind refills the list, and `Choice` reads the current entry
 * back. `PickScreenDefine` checks the property before the dialog is made and stores the choice
 * only after OK.
 */
#include "qelmo/hmi/forms/screendefinepicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/qtext.h"
#include "qelmo/hmi/screentexts.h"

namespace qelmo {

TScreenDefinePicker::TScreenDefinePicker(DefineLookups& lookups, std::vector<int> kinds, int kind, QWidget* parent)
    : QDialog(parent), lookups_(lookups), kinds_(std::move(kinds)) {
    setObjectName("ScreenDefinePicker");
    setWindowTitle("Define");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(300, 360);
    auto* layout = new QVBoxLayout(this);
    cbKinds = new QComboBox(this);
    cbKinds->setObjectName("cbKinds");
    for (int k : kinds_) cbKinds->addItem(DefKindName(k));
    layout->addWidget(cbKinds);
    lbDefines = new QListWidget(this);
    lbDefines->setObjectName("lbDefines");
    layout->addWidget(lbDefines, 1);
    lbNotice = new QLabel(this);
    lbNotice->setObjectName("lbNotice");
    lbNotice->hide();
    layout->addWidget(lbNotice);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton("OK", this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbDefines, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(lbDefines, &QListWidget::currentRowChanged, this, [this](int row) { btnOk->setEnabled(row >= 0); });
    connect(cbKinds, &QComboBox::currentIndexChanged, this, [this] { FillDefines(); });
    // A `kind` that is not among `kinds_` falls back to the first one offered.
    const auto at = std::find(kinds_.begin(), kinds_.end(), kind);
    cbKinds->setCurrentIndex(at == kinds_.end() ? 0 : int(at - kinds_.begin()));
    // The box already stands at index 0 from the adding of its items, before the signal was
    // connected, so choosing 0 signals nothing and the list is filled here. For another index the
    // signal has filled it already and it is simply made again.
    FillDefines();
}

void TScreenDefinePicker::FillDefines() {
    lbDefines->clear();
    const int at = cbKinds->currentIndex();
    const int kind = at >= 0 && at < int(kinds_.size()) ? kinds_[size_t(at)] : defkind::None;
    DefineTable* table = nullptr;
    int count = 0;
    std::string prefix;
    if (lookups_.GetDefineTable(kind, 0, table, count, prefix) && table) {
        for (int i = 1; i <= count; ++i) {
            const std::string name = DefineLookups::GetDefineEntryName(*table, i);
            if (name.empty()) continue;
            auto* item = new QListWidgetItem(platform::toQString(name), lbDefines);
            // Table entries count from 1 and unnamed ones are skipped, so a row number does not
            // tell the entry. With names at 1 and 3 only, rows 0 and 1 carry 1 and 3.
            item->setData(Qt::UserRole, i);
            item->setToolTip(platform::toQString(lookups_.GetOperandAddressText(kind, i)));
        }
    }
    const bool none = lbDefines->count() == 0;
    lbNotice->setText(QString("None ") + DefKindName(kind) + " Defined!!");
    lbNotice->setVisible(none);
    lbDefines->setVisible(!none);
    // OK starts disabled; choosing row 0 enables it through `currentRowChanged`, and an empty list
    // leaves it off.
    btnOk->setEnabled(false);
    if (!none) lbDefines->setCurrentRow(0);
}

DefinePick TScreenDefinePicker::Choice() const {
    DefinePick pick;
    const QListWidgetItem* item = lbDefines->currentItem();
    const int at = cbKinds->currentIndex();
    if (!item || at < 0 || at >= int(kinds_.size())) return pick;
    pick.kind = kinds_[size_t(at)];
    pick.index = item->data(Qt::UserRole).toInt();
    return pick;
}

bool PickScreenDefine(FCommand& field, int row, DefineLookups& lookups, MessageBoxService& messages,
                      const std::function<int(QDialog&)>& exec, QWidget* parent) {
    // Only a negative row leads to a property; for any other the answer is false without a
    // message.
    CMD_ATTRIB* property = row < 0 ? field.FindProperty("SOURCE") : nullptr;
    if (!property) return false;
    const int kind = ScreenPickKind(*property);
    std::vector<int> kinds = PickableDefineKinds(*property);
    if (!PickableKind(kind) || kinds.empty()) {
        messages.Show(DefKindName(kind), kCaptionDefineInScreen);
        return false;
    }
    TScreenDefinePicker picker(lookups, kinds, kind, parent);
    if (exec(picker) != kAnswerOk) return false;
    const DefinePick pick = picker.Choice();
    // `Choice` may come back without an entry even after OK, so both kind and index are checked
    // before the property is touched.
    if (!IsDefineKind(pick.kind) || pick.index < 1) return false;
    StoreDefinePick(*property, pick, lookups);
    return true;
}

}  // namespace qelmo
