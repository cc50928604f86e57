// TMainForm: File > New and the New button, the new-project wizard. The
// wizard's pages and the reading of the templates are the project's
// (newproject.h, forms/newform.h); this file carries out what the wizard
// was confirmed with: a new file of the open project, or a new project in a
// folder of its own.
//
// A project run reads its description and every file it names before it
// makes anything, so that a faulty template makes nothing; a run that fails
// after it made the project's folder removes that folder again.
#include <cerrno>
#include <cstring>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <QDockWidget>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/build/usertools.h"
#include "qelmo/project/forms/newform.h"
#include "qelmo/project/newproject.h"
#include "qelmo/shell/filenames.h"
#include "qelmo/shell/forms/mainform.h"
#include "qelmo/shell/forms/mainhosts.h"
#include "qelmo/shell/forms/shelldialogs.h"

namespace qelmo {

namespace {

// Removes the folders a project run made, innermost first, while they are empty.
void RemoveMadeFolders(const std::vector<std::string>& made) {
    for (auto f = made.rbegin(); f != made.rend(); ++f) ::rmdir(f->c_str());
}

// Makes the project's folder and every folder missing on the way to it, as
// the default place for projects is made when it is missing: the folders
// made, outermost first, or why it failed (`failed` the folder that could
// not be made; nothing is left of those made before).
struct MadeFolders {
    std::vector<std::string> made;
    std::string failed;
    std::string why;
};

MadeFolders MakeProjectFolder(const std::string& folder) {
    MadeFolders result;
    std::string target = platform::path::toNative(folder);
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    std::vector<std::string> missing;
    for (std::string f = target; !f.empty() && !platform::path::exists(f); f = platform::path::directory(f)) {
        missing.insert(missing.begin(), f);
        if (platform::path::directory(f) == f) break;
    }
    // The project's own folder is new: one that exists is refused, also one
    // made by another program since the name was typed.
    if (missing.empty()) missing.push_back(target);
    for (const std::string& f : missing) {
        if (::mkdir(f.c_str(), 0755) == 0) {
            result.made.push_back(f);
            continue;
        }
        result.failed = f;
        result.why = std::strerror(errno);
        RemoveMadeFolders(result.made);
        result.made.clear();
        break;
    }
    return result;
}

}  // namespace

std::string TMainForm::TemplatesFolder() const { return platform::path::join(ConfigFolder, "templates"); }

bool TMainForm::ShowWizard() {
    if (!newWizard_) {
        WizardNameRules rules{[](const std::string& f) { return platform::path::isDirectory(f); },
                              [](const std::string& f) { return platform::path::isRegularFile(f); },
                              [](std::string_view name) { return CheckFileNameChars(name); },
                              [](std::string_view name) { return ForbiddenCharsWarning(name); },
                              kNameEmptyWarning,
                              [](const std::string& folder) { return platform::path::maxNameLength(folder); },
                              // A file of the open project, also one not saved yet (it waits in
                              // the temporary folder to be saved under that name).
                              [this](const std::string& file) {
                                  if (!Project->ProjectOpen) return false;
                                  for (int i = 0; i < Project->EntryCount(); ++i)
                                      if (platform::path::equalNoCase(
                                              platform::path::fileName(Project->GetFileName(i)), file))
                                          return true;
                                  return false;
                              }};
        newWizard_ = std::make_unique<NewProjectWizard>(std::move(rules), DefaultProjectLocation());
        NewProjectForm = new TNewForm(
            *newWizard_,
            [this]() -> std::optional<std::string> {
                std::string folder = newWizard_->BrowseFolder();
                if (!dialogs_->BrowseForFolder("Select a directory", folder)) return std::nullopt;
                return folder;
            },
            [this] { return PrepareWizardRun(); }, this);
    }
    const std::string list = platform::path::join(TemplatesFolder(), "templates.ini");
    std::vector<std::string> lines;
    std::string error;
    // With a project open, a new file is the project's and goes into its folder.
    const std::string projectFolder = Project->ProjectOpen ? CurrentFolder : std::string();
    if (platform::text::readLines(list, lines, error)) {
        newWizard_->Open(std::move(lines), projectFolder);
    } else {
        newWizard_->Open(std::nullopt, projectFolder);
        messages_->Show(std::string(kUnableToLoadTemplates) + "\n\n" + error, "Error", DialogIcon::Error);
    }
    NewProjectForm->Prepare();
    return dialogs_->ExecDialog(*NewProjectForm) == kAnswerOk;
}

// What the wizard's Create read and made before the wizard closed.
struct TMainForm::WizardRun {
    ProjectTemplate made;              // a project run's files
    std::string text;                  // a file run's text
    std::vector<std::string> folders;  // the folders a project run made, outermost first
};

namespace {

std::string WizardRunName(const NewProjectWizard& wizard) {
    return wizard.ProjectName.empty() ? kDefaultProjectName : wizard.ProjectName;
}

}  // namespace

bool TMainForm::PrepareWizardRun() {
    wizardRun_ = std::make_shared<WizardRun>();
    WizardRun& run = *wizardRun_;
    const std::string name = WizardRunName(*newWizard_);
    auto refused = [this](const std::string& text) {
        messages_->Show(text, "Error", DialogIcon::Error);
        wizardRun_.reset();
        return false;
    };
    if (!newWizard_->IsProject) {
        if (std::optional<TemplateProblem> problem =
                ReadFileTemplate(TemplatesFolder(), newWizard_->TemplateFile, name, run.text))
            return refused(problem->Message());
        return true;
    }
    const PathMacroValues folders{programDir_, ConfigFolder, TempFolder};
    if (std::optional<TemplateProblem> problem = ReadProjectTemplate(
            TemplatesFolder(), newWizard_->TemplateFile, name,
            [&folders](std::string_view text) { return ExpandPathMacros(text, folders); }, run.made))
        return refused(problem->Message());
    const std::string folder = newWizard_->TargetPath;
    // Every name the project gets must fit the file system, with what the
    // build adds to it, before anything is made.
    if (std::optional<std::string> tooLong = ProjectNameTooLong(
            run.made, name, folder, platform::path::maxNameLength(platform::path::directory(folder))))
        return refused(*tooLong);
    const MadeFolders made = MakeProjectFolder(folder);
    if (!made.why.empty()) return refused(std::string(kCannotCreateFolder) + "\n\n" + made.failed + ": " + made.why);
    run.folders = made.made;
    return true;
}

void TMainForm::RunNewWizard() {
    wizardRun_.reset();
    if (!ShowWizard()) {
        // Closed by another answer after its Create made the folders (the
        // form driven so): nothing of it stays.
        if (wizardRun_) RemoveMadeFolders(wizardRun_->folders);
        wizardRun_.reset();
        return;
    }
    // Confirmed without its Create step (the form driven so): prepared now.
    if (!wizardRun_ && !PrepareWizardRun()) return;
    const std::string name = WizardRunName(*newWizard_);
    if (newWizard_->IsProject) NewProjectRun(name);
    else NewFileRun(name);
    wizardRun_.reset();
}

void TMainForm::NewFileRun(const std::string& name) {
    // Saving copies the new file into the place the wizard names; the open
    // project's folder stays where its new files go.
    if (!Project->ProjectOpen) SetCurrentFolder(newWizard_->TargetPath);
    HideSaveButtons(false);
    const std::string& templateName = newWizard_->TemplateFile;
    membership_->CreateTemplateFile(name + platform::path::extension(platform::path::fileName(templateName)),
                                    wizardRun_->text, false);
    RefreshProjectTree();
}

void TMainForm::NewProjectRun(const std::string& name) {
    HideSaveButtons(true);
    const ProjectTemplate& made = wizardRun_->made;
    const std::string folder = newWizard_->TargetPath;
    if (!files_->CloseProject()) {
        // The current project stays, and with it the wizard's record of it.
        RemoveMadeFolders(wizardRun_->folders);
        return;
    }
    NewForm.ProjectName = name;
    NewForm.ProjectFolder = folder;
    SetCurrentFolder(folder);

    bool allMade = true;
    for (const TemplateFile& file : made.Files)
        allMade = membership_->CreateTemplateFile(file.Name, file.Text, file.Documentation) >= 0 && allMade;
    if (!allMade) {
        AbandonNewProject(folder);
        return;
    }
    if (!made.Settings.empty()) {
        ReadTemplateSettings(made.Settings, *Project, ConfigFolder, workspace_->CodeHintFiles());
        Project->SetTargetFileName("");
    }
    ChildWindowOps& code = CodeOps();
    if (code.TabCount() > 0) code.ActivateTab(0);
    Project->OutputName = platform::path::withSeparator(TempFolder) + name + ".hex";
    Project->ProjectOpen = true;
    Project->SetTargetFileName(Project->OutputName);
    files_->ProjectOpened();
    RefreshProjectTree();
    if (ProjInnerPanel->isHidden()) ToggleProjectManager();
    ShowProjectControls();
    LayOutToolBar();
}

// A project run that failed to make one of its files makes nothing: what it
// made is dropped without a question (nothing of it was ever saved), and its
// folder goes.
void TMainForm::AbandonNewProject(const std::string& folder) {
    Project->Clear();
    documents_->DiscardAll(documents_->Documents());
    files_->CloseProject();
    RemoveMadeFolders(wizardRun_->folders);
    NewForm = {};
    messages_->Show("The project " + platform::path::fileName(folder) + " was not made.", "Error", DialogIcon::Error);
}

}  // namespace qelmo
