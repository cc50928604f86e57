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

// Makes one folder level; the default location itself is made when it is
// missing, as the place new projects go. "" or why it failed.
std::string MakeProjectFolder(const std::string& folder, const std::string& defaultLocation) {
    const std::string native = platform::path::toNative(folder);
    const std::string parent = platform::path::directory(native);
    if (!parent.empty() && !platform::path::isDirectory(parent) &&
        platform::path::normalize(parent) == platform::path::normalize(defaultLocation)) {
        std::string error;
        if (!platform::path::makeDirectories(parent, error)) return error;
    }
    if (::mkdir(native.c_str(), 0755) != 0) return std::strerror(errno);
    return {};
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
        NewProjectForm = new TNewForm(*newWizard_, [this]() -> std::optional<std::string> {
            std::string folder;
            if (!dialogs_->BrowseForFolder("Select a directory", folder)) return std::nullopt;
            return folder;
        }, this);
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

void TMainForm::RunNewWizard() {
    if (!ShowWizard()) return;
    const std::string name = newWizard_->ProjectName.empty() ? kDefaultProjectName : newWizard_->ProjectName;
    if (newWizard_->IsProject) NewProjectRun(name);
    else NewFileRun(name);
}

void TMainForm::NewFileRun(const std::string& name) {
    // Saving copies the new file into the place the wizard names; the open
    // project's folder stays where its new files go.
    if (!Project->ProjectOpen) SetCurrentFolder(newWizard_->TargetPath);
    HideSaveButtons(false);
    const std::string& templateName = newWizard_->TemplateFile;
    std::string text;
    if (std::optional<TemplateProblem> problem = ReadFileTemplate(TemplatesFolder(), templateName, name, text)) {
        messages_->Show(problem->Message(), "Error", DialogIcon::Error);
        return;
    }
    membership_->CreateTemplateFile(name + platform::path::extension(platform::path::fileName(templateName)), text,
                                    false);
    RefreshProjectTree();
}

void TMainForm::NewProjectRun(const std::string& name) {
    HideSaveButtons(true);
    const PathMacroValues folders{programDir_, ConfigFolder, TempFolder};
    ProjectTemplate made;
    if (std::optional<TemplateProblem> problem = ReadProjectTemplate(
            TemplatesFolder(), newWizard_->TemplateFile, name,
            [&folders](std::string_view text) { return ExpandPathMacros(text, folders); }, made)) {
        messages_->Show(problem->Message(), "Error", DialogIcon::Error);
        return;
    }
    const std::string folder = newWizard_->TargetPath;
    // Every name the project gets must fit the file system, with what the
    // build adds to it, before anything is made.
    if (std::optional<std::string> tooLong = ProjectNameTooLong(
            made, name, folder, platform::path::maxNameLength(platform::path::directory(folder)))) {
        messages_->Show(*tooLong, "Error", DialogIcon::Error);
        return;
    }
    if (std::string why = MakeProjectFolder(folder, newWizard_->DefaultLocation); !why.empty()) {
        messages_->Show(std::string(kCannotCreateFolder) + "\n\n" + folder + ": " + why, "Error", DialogIcon::Error);
        return;
    }
    if (!files_->CloseProject()) {
        // The current project stays, and with it the wizard's record of it.
        ::rmdir(platform::path::toNative(folder).c_str());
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
    ::rmdir(platform::path::toNative(folder).c_str());
    NewForm = {};
    messages_->Show("The project " + platform::path::fileName(folder) + " was not made.", "Error", DialogIcon::Error);
}

}  // namespace qelmo
