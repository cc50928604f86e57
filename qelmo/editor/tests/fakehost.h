// A stand-in for the main window: scripted message boxes and dialog answers, a status bar and
// tab-set text to look at, settings and project answers the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/path.h"
#include "qelmo/editor/forms/editorhost.h"
#include "qelmo/testing/scriptedchoices.h"
#include "qelmo/testing/scriptedmessages.h"

namespace qelmo::testing_support {

// Answers the editor's dialogs without showing them. Each kind has its own script, and where no
// callback is set the modal and print dialogs behave as cancelled.
class FakeDialogs : public DialogService {
public:
    std::deque<std::string> saveNames;   // answers of the save dialog; "" cancels
    std::function<int(QDialog&)> onExec;  // runs a modal dialog
    std::function<bool(TSourcePrint&, int, int)> onPrint;
    std::vector<std::string> execs;       // object names of the dialogs shown

    // `fileName` comes in as the proposed name and leaves as the scripted one. An empty answer
    // overwrites it too, although the result is then false. A call with no answer left fails the
    // test but returns as cancelled, so the code under test can run to its end.
    bool SaveFileDialog(std::string& fileName) override {
        if (saveNames.empty()) {
            ADD_FAILURE() << "unexpected save dialog for " << fileName;
            return false;
        }
        fileName = saveNames.front();
        saveNames.pop_front();
        return !fileName.empty();
    }
    // The name is recorded before the callback runs, so a dialog opened from inside another is
    // listed after it.
    int ExecDialog(QDialog& dialog) override {
        execs.push_back(dialog.objectName().toStdString());
        return onExec ? onExec(dialog) : kAnswerCancel;
    }
    bool PrintDialog(TSourcePrint& print, int from, int to) override {
        return onPrint ? onPrint(print, from, to) : false;
    }
    void PrinterSetup(TSourcePrint&) override {}
    // The colour and font dialogs.
    ScriptedChoices<QColor> colours;
    ScriptedChoices<QFont> fonts;
    bool ChooseColour(QColor& colour) override { return colours.Next(colour); }
    bool ChooseFont(QFont& font) override { return fonts.Next(font); }
};

// Backs each host call with a public member: a test sets the answers before it acts and reads the
// recorded values afterwards. The document registry lives here too and reaches the same message
// boxes, save dialog and copy script through `Services`, so one script covers both routes.
class FakeHost : public TextEditHost {
public:
    FakeHost() {
        // Every box a test does not expect fails it.
        boxes.strict = true;
        boxes.otherwise = kAnswerCancel;
    }

    ScriptedMessageBoxes boxes;
    FakeDialogs dialogs;
    // Indexed directly by the panel number with no range check, so panels must be 0 to 5.
    QString status[6];
    QString codeTab = " Code ";
    LanguageMenuItem checked = kNoLanguageMenuItem;
    // Not owned and not cleared when the editor goes away; a test may only follow it while that
    // editor lives.
    TFifSynEdit* searchTarget = nullptr;
    EditorOptions options;
    int tabOverride = 0;
    std::string tempFolder;
    // Copying does not take a name out of this set, so the same file is still reported as to be
    // copied until the test erases it.
    std::set<std::string> toCopy;          // files still to be copied into the project
    std::set<std::string> projectSources;
    int copyAnswer = kAnswerYes;
    std::vector<std::string> copied;
    ClosedFileList states;
    bool hasStates = true;
    QString title = "Qelmo - Zentrel for Windows";
    bool startFailed = false;

    MessageBoxService& Messages() override { return boxes; }
    DialogService& Dialogs() override { return dialogs; }
    QString StatusText(int panel) const override { return status[panel]; }
    void SetStatusText(int panel, const QString& text) override { status[panel] = text; }
    void SetCodeTabText(const QString& text) override { codeTab = text; }
    void SelectCodeTab() override {}
    void CodeWindowActivated() override {}
    void RememberActiveEditor(TFifSynEdit* editor) override { searchTarget = editor; }
    void CheckLanguageMenu(LanguageMenuItem item) override { checked = item; }
    QString ApplicationTitle() const override { return title; }
    bool StartFailed() const override { return startFailed; }
    const EditorOptions& Options() const override { return options; }
    int ProjectTabSizeOverride() const override { return tabOverride; }
    std::string TempFolder() const override { return tempFolder; }
    // The width is ignored, so expected texts contain the full path.
    QString ShortenPath(const std::string& path, int) const override { return QString::fromStdString(path); }
    bool IsFileToCopyIntoProject(const std::string& f) override { return toCopy.count(f) > 0; }
    // Nothing is copied on disk. The request is noted and the scripted answer returned, whatever
    // that answer is.
    int CopyFileIntoProjectFolder(const std::string& f) {
        copied.push_back(f);
        return copyAnswer;
    }
    bool IsProjectSourceFile(const std::string& f) override { return projectSources.count(f) > 0; }
    // With `hasStates` false the caller gets null, the case of a host that keeps no list of closed
    // files.
    ClosedFileList* ClosedFileInfos() override { return hasStates ? &states : nullptr; }
    // The registry's services: this host's boxes, save dialog and copy.
    class Services : public DocumentServices {
    public:
        // Only the reference is stored here. That matters because the host is still being
        // constructed when this runs.
        explicit Services(FakeHost& host) : h_(host) {}
        MessageBoxService& Messages() override { return h_.boxes; }
        bool NameDialog(std::string& fileName) override { return h_.dialogs.SaveFileDialog(fileName); }
        bool IsFileToCopyIntoProject(const std::string& f) override { return h_.IsFileToCopyIntoProject(f); }
        int CopyFileIntoProjectFolder(const std::string& f) override { return h_.CopyFileIntoProjectFolder(f); }

    private:
        FakeHost& h_;
    };
    // Must stay declared before `documents`, whose constructor receives it. Members are destroyed
    // in reverse order, so the services also outlast the registry.
    Services services{*this};
    DocumentRegistry documents{services};
    DocumentRegistry& Documents() override { return documents; }

    // Finds the first entry whose name matches without regard to case, or null. The pointer leads
    // into `states`, so use it before the list changes.
    const ClosedFileInfo* State(const std::string& name) const {
        for (const ClosedFileEntry& e : states)
            if (platform::path::equalNoCase(e.name, name)) return &e.info;
        return nullptr;
    }
};

}  // namespace qelmo::testing_support
