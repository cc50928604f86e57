// The dialog service with scripted answers, for the main window's tests
// (its message boxes go to the scripted message-box service).
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/path.h"
#include "platform/qt/qtext.h"
#include "qelmo/shell/forms/shelldialogs.h"
#include "qelmo/testing/scriptedchoices.h"
#include "qelmo/testing/scriptedmessages.h"

namespace qelmo::testing_support {

// The file dialogs answer as the system's do: each starts in the folder the
// program names (`ShellDialogService`), which `startFolders` records in
// order (the folder the program runs in when it names none), and a name
// scripted without a folder is the file of that name in the folder the
// dialog started in.
class FakeShellDialogs : public ShellDialogService {
public:
    std::deque<std::string> saveNames;       // "" cancels
    std::deque<std::vector<std::string>> openChoices;
    std::deque<std::string> folders;         // the folder picker's answers; "" cancels
    std::function<int(QDialog&)> onExec;     // modal dialogs; none answers Cancel
    std::vector<std::string> execs;          // object names of the dialogs shown
    std::vector<std::string> startFolders;   // the folder each file dialog started in

    bool SaveFileDialog(std::string& fileName) override { return Next(fileName); }
    bool SaveProjectDialog(std::string& name) override { return Next(name); }
    bool SaveAsDialog(const std::string&, const std::string&, const std::string&, std::string& name) override {
        return Next(name);
    }
    bool BrowseForFolder(const std::string&, std::string& folder) override {
        const std::string start = Started(folder);
        if (folders.empty()) return false;
        folder = InFolder(start, folders.front());
        folders.pop_front();
        return !folder.empty();
    }
    // With `shown` set a dialog is really shown, modally, as the program
    // shows it; `onExec` answers it from within its own event loop.
    bool shown = false;
    int ExecDialog(QDialog& dialog) override {
        execs.push_back(dialog.objectName().toStdString());
        if (shown) {
            // The user answers once the dialog has the keyboard (or, on a
            // system that gives it none, after a generous while).
            const std::function<int(QDialog&)> run = onExec;
            QTimer poll;
            int ticks = 0;
            QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
                if (!dialog.isVisible() || (!dialog.isActiveWindow() && ++ticks < 500)) return;
                poll.stop();
                const int answer = run ? run(dialog) : 2;
                if (dialog.isVisible()) dialog.done(answer);
            });
            poll.start(10);
            return dialog.exec();
        }
        if (!onExec) return 2;
        // A copy runs, so that a callback may reset or replace onExec (as
        // the tests do to answer one dialog only) without destroying itself.
        const std::function<int(QDialog&)> run = onExec;
        return run(dialog);
    }
    // The print dialog: confirms when set (and may point the printer at a file).
    std::function<bool(TSourcePrint&)> onPrint;
    std::vector<std::string> prints;  // the print dialogs shown, in order
    bool PrintDialog(TSourcePrint& print, int from, int to) override {
        prints.push_back("print " + std::to_string(from) + "-" + std::to_string(to));
        return onPrint && onPrint(print);
    }
    std::function<void(TSourcePrint&)> onPrinterSetup;
    void PrinterSetup(TSourcePrint& print) override {
        prints.push_back("printer setup");
        if (onPrinterSetup) onPrinterSetup(print);
    }
    // The colour and font dialogs.
    ScriptedChoices<QColor> colours;
    ScriptedChoices<QFont> fonts;
    bool ChooseColour(QColor& colour) override { return colours.Next(colour); }
    bool ChooseFont(QFont& font) override { return fonts.Next(font); }
    // The open dialog: `onOpenFiles` when set (a test may put the system's
    // dialog there), else the next of `openChoices`.
    std::function<bool(const std::string&, const std::string&, int, bool, const std::string&,
                       std::vector<std::string>&)>
        onOpenFiles;
    bool OpenFilesDialog(const std::string& title, const std::string& filter, int index, bool several,
                         const std::string& folder, std::vector<std::string>& files) override {
        const std::string start = Started(folder);
        if (onOpenFiles) return onOpenFiles(title, filter, index, several, folder, files);
        if (openChoices.empty()) return false;
        files.clear();
        for (const std::string& f : openChoices.front()) files.push_back(InFolder(start, f));
        openChoices.pop_front();
        return !files.empty();
    }

private:
    // The folder a dialog starts in for the folder it is given, recorded.
    std::string Started(const std::string& folder) {
        startFolders.push_back(folder.empty() ? std::filesystem::current_path().string() : folder);
        return startFolders.back();
    }
    static std::string InFolder(const std::string& folder, const std::string& name) {
        return name.empty() || platform::path::isAbsolute(name) ? name : platform::path::join(folder, name);
    }
    bool Next(std::string& name) {
        // A save dialog starts in the folder of the name it is offered.
        const std::string start = Started(platform::path::directory(name));
        if (saveNames.empty()) return false;
        name = InFolder(start, saveNames.front());
        saveNames.pop_front();
        return !name.empty();
    }
};

}  // namespace qelmo::testing_support
