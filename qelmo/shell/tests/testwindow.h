// The main window as the shell's tests start it: the program folder given,
// the scripted dialogs and message boxes, no splash.
#pragma once

#include <string>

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

}  // namespace qelmo::testing_support
