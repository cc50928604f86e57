/*
 * Starts the program and runs it until the message loop ends. The version switch is answered
 * first, before a main window exists; otherwise the command line goes into the setup that
 * TMainForm is built from. A failed start returns before the window is shown.
 */
#include "qelmo/shell/forms/qelmoapp.h"

#include <QApplication>
#include <exception>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "platform/tempfile.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/shell/version.h"

namespace qelmo {

bool ShowVersionWhenAsked(const std::vector<std::string>& args, MessageBoxService& messages) {
    if (!IsVersionSwitch(args)) return false;
    messages.Show(VersionNotice(), "Notice");
    return true;
}

int RunQelmo(int argc, char** argv) {
    QApplication app(argc, argv);
    // A termination signal removes the run's temporary folder, as an exit
    // does, and ends with 128 + the signal's number.
    platform::tempfile::installSignalCleanup(-1);
    std::vector<std::string> args;
    // Read after QApplication is made, which takes the options Qt knows out of argc and argv;
    // starting at 1 skips the program's name.
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    TQtMessageBoxes messages(nullptr);
    if (ShowVersionWhenAsked(args, messages)) return 0;
    try {
        MainFormSetup setup;
        setup.programDir = platform::path::programDir();
        setup.args = args;
        auto form = std::make_unique<TMainForm>(std::move(setup));
        if (form->StartFailed()) return 1;
        form->AnswerTerminationSignals();
        form->show();
        app.exec();
    } catch (const std::exception& e) {
        messages.Show(platform::fromQString(QString::fromLocal8Bit(e.what())), kApplicationTitle, DialogIcon::Error);
    }
    return 0;
}

}  // namespace qelmo
