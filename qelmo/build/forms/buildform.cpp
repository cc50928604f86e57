/*
 * Shows a modal dialog that runs one build step and reports its result. An entry call stores what
 * to build and enters the dialog's event loop; the show event queues the step, which runs inside
 * that loop and leaves its result in public fields for the entry call to return. Window events are
 * still handled during the step, so clicks and timer ticks arrive while it is on the stack. A
 * running flag therefore turns a close request into a pending one, carried out once the step has
 * returned.
 */
#include "qelmo/build/forms/buildform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "platform/qt/fontcheck.h"
#include "platform/qt/qtext.h"
#include "qelmo/build/buildsteps.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

int TBuildForm::SpinIndex = 0;

namespace {

constexpr int kClientWidth = 306;
constexpr int kClientHeight = 187;
const QColor kGreen(0x00, 0x80, 0x00);  // 008000 as the form names it
const QColor kRed(0xFF, 0x00, 0x00);    // 0000FF in the form's blue-green-red order

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, QRect where) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(where);
    return label;
}

void SetColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void Bold(QLabel* label) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
}

}  // namespace

TBuildForm::TBuildForm(BuildSteps& steps, QWidget* parent) : QDialog(parent), steps_(steps) {
    setObjectName("BuildForm");
    setWindowTitle(buildtext::kDialogCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont font("Tahoma");
    font.setPixelSize(11);
    setFont(font);
    platform::EnsureFormFontAvailable(*this);
    setFixedSize(kClientWidth, kClientHeight);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(4, 4, 60, kClientHeight - 8);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(4, 4, 52, 52);
    Image1->setScaledContents(true);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(52, 52));

    // Kept in a local first because the member is a plain QWidget pointer, which has no
    // setFrameStyle.
    auto* panel2 = new QFrame(this);
    panel2->setObjectName("Panel2");
    panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The width is 306 - 72 = 234, so the panel ends at 68 + 234 = 302. ApplyLayout counts on
    // this: moved to 4, it ends at 238.
    panel2->setGeometry(68, 4, kClientWidth - 72, kClientHeight - 8);
    panel2->setAutoFillBackground(true);
    QPalette grey = panel2->palette();
    grey.setColor(QPalette::Window, QColor(0xD6, 0xD6, 0xD6));
    panel2->setPalette(grey);
    Panel2 = panel2;

    Label1 = MakeLabel(Panel2, "Label1", buildtext::kDesignTitle, {8, 8, 218, 16});
    Label3 = MakeLabel(Panel2, "Label3", "", {8, 28, 218, 16});
    auto* bevel1 = new QFrame(Panel2);
    bevel1->setObjectName("Bevel1");
    bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel1->setGeometry(8, 50, 218, 4);
    Label2 = MakeLabel(Panel2, "Label2", "Warnings", {16, 62, 70, 16});
    Label6 = MakeLabel(Panel2, "Label6", "Errors", {16, 82, 70, 16});
    Label7 = MakeLabel(Panel2, "Label7", "Status", {16, 102, 70, 16});
    LabelWarnings = MakeLabel(Panel2, "LabelWarnings", "", {96, 62, 100, 16});
    LabelErrors = MakeLabel(Panel2, "LabelErrors", "", {96, 82, 100, 16});
    LabelStatus = MakeLabel(Panel2, "LabelStatus", "", {96, 102, 100, 16});
    auto* bevel2 = new QFrame(Panel2);
    bevel2->setObjectName("Bevel2");
    bevel2->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel2->setGeometry(8, 124, 218, 4);
    // Lies over the right end of Label3 and is created after it, so the turning character is drawn
    // on top of the status text.
    Label4 = MakeLabel(Panel2, "Label4", "", {200, 28, 24, 16});
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Both buttons take the same rectangle: Cancel is for the time of the step, OK for the time
    // after it.
    OkButton = new QPushButton("OK", Panel2);
    OkButton->setObjectName("OkButton");
    OkButton->setGeometry(76, 140, 75, 25);
    OkButton->setDefault(true);
    OkButton->hide();
    btnCancel = new QPushButton("Cancel", Panel2);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(76, 140, 75, 25);
    btnCancel->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TBuildForm::OkButtonClick);
    connect(btnCancel, &QPushButton::clicked, this, &TBuildForm::btnCancelClick);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, &TBuildForm::AdvanceSpinner);

    Bold(Label1);
    Bold(LabelStatus);
    SetColour(LabelStatus, kGreen);
}

// Project still points to the project of the last entry call, so that project must exist until the
// form is destroyed.
TBuildForm::~TBuildForm() {
    // The project keeps the status label's writer; it must not outlive the label.
    if (Project) steps_.SetStatusLabel(*Project, nullptr);
}

void TBuildForm::ApplyLayout(bool buildLogo) {
    // Asks isHidden, not isVisible, because a child of a dialog not yet shown is never visible,
    // while isHidden tells whether the panel itself was hidden. A call that asks for the present
    // layout changes nothing.
    if (!Panel1->isHidden() && !buildLogo) {
        Panel1->hide();
        Panel2->move(4, Panel2->y());
        setFixedWidth(238);
    } else if (Panel1->isHidden() && buildLogo) {
        Panel1->show();
        Panel2->move(68, Panel2->y());
        setFixedWidth(302);
    }
}

// exec() blocks until CloseWith calls done(). By then RunStep has stored the counts and the result
// in the fields, which are copied out here.
bool TBuildForm::ShowFor(VeskProject& project, int mode, int& warnings, int& errors) {
    Mode = mode;
    Project = &project;
    Warnings = Errors = 0;
    closeAfterStep_ = false;
    exec();
    warnings = Warnings;
    errors = Errors;
    return Succeeded;
}

bool TBuildForm::CompileFile(VeskProject& project, const std::string& fileName, int clock,
                             const std::string& targetName, int& warnings, int& errors) {
    // Sends RunStep to the file branch; an index left by an earlier CompileEntry would compile
    // that entry instead.
    EntryIndex = -1;
    FileName = fileName;
    TargetName = targetName;
    // The step call takes no clock, so the value goes through the project and must be set before
    // the dialog runs.
    project.ClockMHz = clock;
    return ShowFor(project, 1, warnings, errors);
}

bool TBuildForm::CompileEntry(VeskProject& project, int entry, int& warnings, int& errors) {
    EntryIndex = entry;
    return ShowFor(project, 1, warnings, errors);
}

bool TBuildForm::MakeProject(VeskProject& project, int& warnings, int& errors) {
    return ShowFor(project, 2, warnings, errors);
}

bool TBuildForm::BuildProject(VeskProject& project, int& warnings, int& errors) {
    return ShowFor(project, 3, warnings, errors);
}

void TBuildForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The step runs once the dialog is on the screen.
    QTimer::singleShot(0, this, &TBuildForm::FormActivate);
}

void TBuildForm::FormActivate() {
    // The activation is queued and events are handled during a step, so it can arrive when a step
    // is already running or when the dialog has gone. Either way no step may start.
    if (running_ || !isVisible()) return;
    Cancelled = false;
    Finished = false;
    Timer1->start();
    btnCancel->show();
    OkButton->hide();
    for (QLabel* l : {LabelWarnings, LabelErrors, LabelStatus, Label3}) l->clear();
    repaint();
    if (Mode >= 1 && Mode <= 3 && Project) {
        // Returns only when the step has ended; the lines after this clear up behind it.
        RunStep();
    } else {
        OkButton->show();
        OkButton->setFocus();
    }
    Timer1->stop();
    btnCancel->hide();
    Label4->clear();
    Finished = true;
    // A close asked for during the step was only noted, since done() would have ended the dialog
    // under the running step. It is carried out here, after the timer and buttons are settled.
    if (closeAfterStep_) {
        closeAfterStep_ = false;
        CloseWith(pendingResult_);
    }
}

void TBuildForm::RunStep() {
    // The writer holds this form's pointer and stays with the project after the step, until the
    // destructor replaces it. The repaint draws the text at once, without waiting for the event
    // loop.
    steps_.SetStatusLabel(*Project, [this](const std::string& text) {
        Label3->setText(platform::toQString(text));
        Label3->repaint();
    });
    OkButton->hide();
    const char* title = buildtext::kTitleBuilding;
    const char* endTitle = buildtext::kTitleBuildDone;
    if (Mode == 1) {
        title = Project->CompilerKind == 1   ? buildtext::kTitleQvLadder
                : Project->CompilerKind == 0 ? buildtext::kTitleQv410
                                             : buildtext::kTitleCompiling;
        endTitle = buildtext::kTitleCompileDone;
    }
    Label1->setText(title);
    repaint();

    int warnings = 0, errors = 0;
    // Set for exactly the time of the step call; while it is set, Cancel and the window's close
    // button only leave a request.
    running_ = true;
    bool ok = false;
    if (Mode == 1 && EntryIndex < 0)
        ok = steps_.CompileFile(*Project, FileName, TargetName, warnings, errors);
    else if (Mode == 1)
        ok = steps_.CompileEntry(*Project, EntryIndex, warnings, errors);
    else if (Mode == 2)
        ok = steps_.Make(*Project, warnings, errors);
    else
        ok = steps_.Build(*Project, warnings, errors);
    running_ = false;

    SetColour(LabelStatus, ok ? kGreen : kRed);
    LabelStatus->setText(ok ? buildtext::kSuccess : buildtext::kFailed);
    Succeeded = ok;
    OkButton->show();
    OkButton->setFocus();
    Label1->setText(endTitle);
    Label3->setText(buildtext::kDone);
    LabelWarnings->setText(QString::number(warnings));
    LabelErrors->setText(QString::number(errors));
    Warnings = warnings;
    Errors = errors;
}

// Draws the present character and then moves on, so the index runs 0, 1, 2, 3, 0. At 250 ms a
// tick, one turn takes a second.
void TBuildForm::AdvanceSpinner() {
    Label4->setText(QString(QChar(buildtext::kSpinner[SpinIndex])));
    repaint();
    SpinIndex = SpinIndex >= 3 ? 0 : SpinIndex + 1;
}

// Escape comes here too, through reject().
void TBuildForm::btnCancelClick() {
    Cancelled = true;
    if (running_) {
        // The runner sees the flag and stops the compiler; the dialog closes
        // when the step has returned.
        if (Project) Project->Cancel();
        closeAfterStep_ = true;
        pendingResult_ = 2;
        return;
    }
    CloseWith(2);
}

void TBuildForm::OkButtonClick() { CloseWith(1); }

void TBuildForm::closeEvent(QCloseEvent* e) {
    // Refused every time so that Qt does not close the window itself; the dialog ends through
    // CloseWith, with its pause and result.
    e->ignore();
    if (running_) {
        closeAfterStep_ = true;
        pendingResult_ = 2;
        return;
    }
    CloseWith(2);
}

void TBuildForm::CloseWith(int result) {
    // A second request can come when the dialog has already closed, and must not wait or report
    // again.
    if (!isVisible()) return;
    Timer1->stop();
    // Set after OK as well, so once the dialog has closed this flag does not tell that the user
    // cancelled.
    Cancelled = true;
    if (CloseDelayMs > 0) {
        QEventLoop pause;
        QTimer::singleShot(CloseDelayMs, &pause, &QEventLoop::quit);
        // A local loop keeps the window painted during the pause, while clicks and keys are held
        // back so that they cannot start another close.
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    done(result);
}

}  // namespace qelmo
