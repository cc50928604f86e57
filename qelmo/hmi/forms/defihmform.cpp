#include "qelmo/hmi/forms/defihmform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/qtext.h"

namespace qelmo {

TDefIHMForm::TDefIHMForm(const IHMTemplates& templates, VeskProject& project, QWidget* parent)
    : QDialog(parent), templates_(templates), project_(project) {
    setObjectName("DefIHMForm");
    setWindowTitle("HMI: Human-Machine Interface");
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
    IHMGrid = new QTableWidget(0, 2, GroupBox1);
    IHMGrid->setObjectName("IHMGrid");
    IHMGrid->horizontalHeader()->hide();
    IHMGrid->verticalHeader()->hide();
    IHMGrid->verticalHeader()->setDefaultSectionSize(20);
    IHMGrid->setColumnWidth(0, 110);
    IHMGrid->horizontalHeader()->setStretchLastSection(true);
    IHMGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    group->addWidget(IHMGrid);
    layout->addWidget(GroupBox1, 1);
    Label2 = new QLabel("Chose IHM model and configure default attributes", this);
    Label2->setObjectName("Label2");
    Label2->setToolTip("GLOBAL ATTRIBUTES");
    layout->addWidget(Label2);
    connect(IHMOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cbModels, &QComboBox::currentIndexChanged, this, [this] { cbModelsChange(); });
}

void TDefIHMForm::SelectModel() {
    const QSignalBlocker block(cbModels);
    cbModels->clear();
    for (const std::string& name : templates_.HardwareNames()) cbModels->addItem(platform::toQString(name));
    int chosen = 0;
    for (int i = 0; i < cbModels->count(); ++i)
        if (platform::fromQString(cbModels->itemText(i)) == project_.HMIModelName) chosen = i;
    cbModels->setCurrentIndex(cbModels->count() > 0 ? chosen : -1);
    LoadModelAttributes();
}

void TDefIHMForm::cbModelsChange() {
    project_.HMIModelName = platform::fromQString(cbModels->currentText());
    LoadModelAttributes();
}

void TDefIHMForm::LoadModelAttributes() {
    rows_ = ModelConfigurationRows(templates_, platform::fromQString(cbModels->currentText()));
    IHMGrid->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r) {
        IHMGrid->setItem(r, 0, new QTableWidgetItem(platform::toQString(rows_[size_t(r)].name)));
        IHMGrid->setItem(r, 1, new QTableWidgetItem(platform::toQString(rows_[size_t(r)].cell)));
    }
}

HMIConfiguration TDefIHMForm::Configuration() const {
    return ConfigurationFromRows(templates_, rows_, platform::fromQString(cbModels->currentText()));
}

}  // namespace qelmo
