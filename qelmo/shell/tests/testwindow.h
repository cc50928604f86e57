// The main window as the shell's tests start it: the program folder given,
// the scripted dialogs and message boxes, no splash.
#pragma once

#include <QTimer>
#include <string>

#include "qelmo/build/forms/buildform.h"
#include "qelmo/build/forms/buildservice.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/tests/fakedialogs.h"

namespace qelmo::testing_support {

inline MainFormSetup TestWindowSetup(const std::string& programDir, FakeShellDialogs& dialogs,
                                     ScriptedMessageBoxes& boxes) {
    MainFormSetup setup;
    setup.programDir = programDir;
    setup.dialogs = &dialogs;
    setup.messages = &boxes;
    setup.showSplash = false;
    return setup;
}

// While it lives, the main window's build dialog closes at once and its Ok
// is clicked as soon as a build has finished.
class BuildDialogCloser {
public:
    explicit BuildDialogCloser(TMainForm& form) {
        auto& service = dynamic_cast<TBuildService&>(form.Build());
        service.BuildForm().CloseDelayMs = 0;
        QObject::connect(&timer_, &QTimer::timeout, [&service] {
            TBuildForm& dialog = service.BuildForm();
            if (dialog.isVisible() && dialog.Finished) dialog.OkButton->click();
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

}  // namespace qelmo::testing_support
