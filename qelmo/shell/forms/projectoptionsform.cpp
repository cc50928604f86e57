/*
 * Lets the user choose whether a project's files reopen, holding the choice both as a number and
 * as a check box. SetReopenFiles loads both, Save copies the box into the number, and
 * GetReopenFiles reads it afterwards. Cancel touches neither, so a dialog shown again needs
 * SetReopenFiles first, or a tick the user abandoned is still there.
 */
#include "qelmo/shell/forms/projectoptionsform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "qelmo/project/messagebox.h"

namespace qelmo {

TProjectOptionsForm::TProjectOptionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName("ProjectOptionsForm");
    setWindowTitle("Project Options");
    auto* layout = new QVBoxLayout(this);
    PageControlProject = new QTabWidget(this);
    PageControlProject->setObjectName("PageControlProject");
    // It has no parent yet; addTab hands it to the tab widget, which then owns it.
    auto* general = new QWidget;
    general->setObjectName("TabSheetGeneral");
    auto* generalLayout = new QVBoxLayout(general);
    GroupBox1 = new QGroupBox("Project Options", general);
    GroupBox1->setObjectName("GroupBox1");
    auto* groupLayout = new QVBoxLayout(GroupBox1);
    CheckBox_Invisible = new QCheckBox("Reopen the files from last session.", GroupBox1);
    CheckBox_Invisible->setObjectName("CheckBox_Invisible");
    CheckBox_Invisible->setToolTip("Open all files that were already open when the project was save.");
    // Ticked to agree with reopenFiles_, which starts at 0.
    CheckBox_Invisible->setChecked(true);
    groupLayout->addWidget(CheckBox_Invisible);
    groupLayout->addStretch();
    generalLayout->addWidget(GroupBox1);
    PageControlProject->addTab(general, "General");
    layout->addWidget(PageControlProject, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonSave = new QPushButton("&Save", this);
    ButtonSave->setObjectName("ButtonSave");
    ButtonSave->setDefault(true);
    ButtonCancel = new QPushButton("&Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    connect(ButtonSave, &QPushButton::clicked, this, &TProjectOptionsForm::ButtonSaveClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TProjectOptionsForm::ButtonCancelClick);
    resize(360, 220);
}

void TProjectOptionsForm::SetReopenFiles(int value) {
    // The number is kept as given, and only 0 ticks the box: 2 clears it and reads back as 2 until
    // Save turns it into 1.
    reopenFiles_ = value;
    CheckBox_Invisible->setChecked(value == 0);
}

void TProjectOptionsForm::ButtonSaveClick() {
    reopenFiles_ = CheckBox_Invisible->isChecked() ? 0 : 1;
    done(kAnswerOk);
}

// The value and the check box stay as they are.
void TProjectOptionsForm::ButtonCancelClick() { done(kAnswerCancel); }

}  // namespace qelmo
