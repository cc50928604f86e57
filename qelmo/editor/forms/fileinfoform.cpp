/*
 * Lays out three pairs of caption and value labels in a group box above a panel with a centred OK
 * button. The constructor does all the work, and the value labels stay blank until a caller sets
 * their text through the public pointers. Every widget has a parent in the dialog, so Qt deletes
 * them with it.
 */
#include "qelmo/editor/forms/fileinfoform.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/fontcheck.h"

namespace qelmo {

TFileInfoForm::TFileInfoForm(QWidget* owner) : QDialog(owner) {
    platform::EnsureFormFontAvailable(*this);
    resize(368, 179);
    GroupBox1 = new QGroupBox("File Information", this);
    Label1 = new QLabel("File Name:", GroupBox1);
    FileNameLabel = new QLabel(GroupBox1);
    FileNameLabel->setWordWrap(true);
    // Two text lines of height are reserved, so a name that wraps once does not change the layout.
    FileNameLabel->setMinimumHeight(2 * fontMetrics().height());
    Label2 = new QLabel("Lines:", GroupBox1);
    LinesLabel = new QLabel(GroupBox1);
    Label3 = new QLabel("Syntax Highlighter:", GroupBox1);
    HiliteLabel = new QLabel(GroupBox1);
    for (QLabel* l : {FileNameLabel, LinesLabel, HiliteLabel}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label1, 0, 0, Qt::AlignTop);
    grid->addWidget(FileNameLabel, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(LinesLabel, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(HiliteLabel, 2, 1);
    Panel1 = new QFrame(this);
    Button1 = new QPushButton("OK", Panel1);
    Button1->setDefault(true);
    // The result 1 equals QDialog::Accepted.
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(Panel1);
}

}  // namespace qelmo
