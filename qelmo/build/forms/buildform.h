// `TBuildForm`: the modal build dialog. An entry call (compile one file,
// make, build) shows it; once shown it runs the project's build step,
// turning a character while the step runs, and ends with the counts and
// "Success" or "Failed". The dialog stays responsive during the step because
// the program runner handles window events while the compiler runs.
//
// Cancel during a step stops the compiler; the dialog then closes as soon as
// the step has returned. Closing it through the window frame during a step
// does not stop the compiler; the dialog closes when the step has ended.
// After a step it stays open until OK. Every close waits `CloseDelayMs`.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace qelmo {

class BuildSteps;
class VeskProject;

class TBuildForm : public QDialog {
    Q_OBJECT
public:
    explicit TBuildForm(BuildSteps& steps, QWidget* parent = nullptr);
    ~TBuildForm() override;

    // The entry calls; each returns when the dialog has closed.
    bool CompileFile(VeskProject& project, const std::string& fileName, int clock, const std::string& targetName,
                     int& warnings, int& errors);
    bool CompileEntry(VeskProject& project, int entry, int& warnings, int& errors);
    bool MakeProject(VeskProject& project, int& warnings, int& errors);
    bool BuildProject(VeskProject& project, int& warnings, int& errors);

    // The logo panel shown (dialog 302 wide) or hidden (238 wide).
    void ApplyLayout(bool buildLogo);

    bool Cancelled = false;
    VeskProject* Project = nullptr;
    int Mode = 0;  // 0 none, 1 compile one file, 2 make, 3 build
    bool Succeeded = true;
    int Warnings = 0;
    int Errors = 0;
    int EntryIndex = -1;  // mode 1: the entry to compile; -1 compiles FileName
    std::string FileName;
    std::string TargetName;
    bool Finished = false;
    // The next character of "\|/-" to show; kept from run to run.
    static int SpinIndex;
    // The pause of every close.
    int CloseDelayMs = 1000;

    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* LabelWarnings = nullptr;
    QLabel* LabelErrors = nullptr;
    QLabel* LabelStatus = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void FormActivate();
    void AdvanceSpinner();
    void btnCancelClick();
    void OkButtonClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override { btnCancelClick(); }

private:
    bool ShowFor(VeskProject& project, int mode, int& warnings, int& errors);
    void RunStep();
    // Stops the timer and marks the build cancelled, waits `CloseDelayMs`,
    // then the dialog ends with `result` (nothing when it is not shown).
    void CloseWith(int result);

    BuildSteps& steps_;
    bool running_ = false;
    bool closeAfterStep_ = false;
    int pendingResult_ = 0;
};

}  // namespace qelmo
