// Fixtures of the HMI screen tests: small HMI-form templates read by the real
// template reader, a project with define entries and screen entries, and a
// view that records what the screen window shows.
#pragma once

#include "qelmo/hmi/screenwindow.h"
#include "qelmo/project/ihmblocks.h"
#include "qelmo/project/operandnames.h"
#include "qelmo/project/tests/fixtures.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/testing/scriptedmessages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelmo::testing_support {

// The template of most tests: the display model LCD (4 x 40 characters,
// 400 x 48 pixels) or VorlanA, nine code types (type 8 is "KEYS"), and a
// form for the screen, the six field types and LAST_FIELD.
extern const char* const kTemplateText;

// Reads template text; a failed read fails the test and gives empty templates.
IHMTemplates ReadTemplates(const std::string& text);

// The configuration a set made with kTemplateText holds.
std::vector<std::string> LcdConfNames();
std::vector<std::string> LcdConfValues();

// The window's view, and the services of the registry its set is saved
// through.
class RecordingView : public ScreenWindowView, public DocumentServices {
public:
    MessageBoxService& Messages() override { return boxes; }
    void Refresh() override { ++refreshes; }
    // The save dialog answers with `chosenName` ("" cancels); the files in
    // `toCopy` still lie outside the project folder, and their copy answers
    // `copyAnswer` (and run `onCopy` on Yes).
    bool NameDialog(std::string& fileName) override {
        offered.push_back(fileName);
        fileName = chosenName;
        return !chosenName.empty();
    }
    bool IsFileToCopyIntoProject(const std::string& f) override { return f == toCopy; }
    int CopyFileIntoProjectFolder(const std::string& f) override {
        copies.push_back(f);
        if (copyAnswer == kAnswerYes && onCopy) onCopy();
        return copyAnswer;
    }
    testing_support::ScriptedMessageBoxes boxes;
    int refreshes = 0;
    std::string chosenName;
    std::vector<std::string> offered;
    std::string toCopy;
    int copyAnswer = kAnswerYes;
    std::function<void()> onCopy;
    std::vector<std::string> copies;
};

// A project in its own folder with named defines and screen entries, and a
// screen window over it.
struct ScreenWorld {
    explicit ScreenWorld(const std::string& templateText = kTemplateText);

    // Adds a screen entry (a file of the project folder) to the project.
    std::string AddScreenEntry(const std::string& fileName);
    // Names define entry `index` (1-based) of a table.
    void Define(DefKind kind, int index, const std::string& name);
    // Adds a screen tab the way the set reader does, with the model applied.
    ScreenPage& AddScreen(const std::string& fileName);

    TempDir dir;
    IHMTemplates templates;
    VeskProject project;
    DefineLookups lookups;
    RecordingView view;
    ScreenWindow window;
    // The registry, and the window's set as it lists it once `ListSet` ran.
    DocumentRegistry documents{view};
    ScreenSetDocument set{window, project};
    void ListSet() { documents.Register(set); }
};

}  // namespace qelmo::testing_support
