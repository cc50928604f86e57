// The new-project wizard without its widgets: the tabs and entries of
// templates.ini, the wizard's two pages with their name rules, and a
// project template's description read into the files it makes. `TNewForm`
// shows this state; the main window's New command carries out what it
// gives.
//
// templates.ini, the descriptions and the settings files lie in the
// templates folder (the configuration folder's "templates/"). Their lines
// are key=value: the key is the text up to and including the first "=",
// compared without regard to case; the value is the untrimmed rest.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

inline constexpr const char* kNoTemplateTab = "Nothin";
inline constexpr const char* kUnableToLoadTemplates = "Unable to load templates.";
inline constexpr const char* kCannotCreateFolder = "Cannot create directory!";
inline constexpr const char* kNoDescription = "Choise type at new window.";
inline constexpr const char* kFolderExistsWarning = "Warning: The directory name exists!";
inline constexpr const char* kProjectNameTitle = "Project name and location";
inline constexpr const char* kFileNameTitle = "File Name";
inline constexpr const char* kDefaultProjectName = "Project1";
inline constexpr const char* kDefaultFileName = "untitled1";
// The number of pictures `Icon=` chooses from.
inline constexpr int kTemplatePictureCount = 18;

// One entry of a tab: its caption and picture, and the three sub-items.
struct TemplateItem {
    std::string Caption;  // Name=
    int Icon = 0;         // Icon=, from 0
    std::string File;     // File=: a project's description (without ".ini") or a file's template
    std::string Type;     // Type=
    std::string Section;  // Section=
    bool IsProject() const;
    bool operator==(const TemplateItem&) const = default;
};

// `BuildTemplateTabs`: the captions of the header lines after the first
// ("[" text "]" with at least one character between); "Nothin" alone when
// there is none.
std::vector<std::string> TemplateTabs(const std::vector<std::string>& lines);
// `ListTemplatesOfTab`: the entries of tab `tab` (from 0), which lists the
// section after the (tab + 2)-th line that begins with "[" (the last such
// line when there are fewer); none when that is the first line.
std::vector<TemplateItem> TemplateItemsOfTab(const std::vector<std::string>& lines, int tab);

// What the name rules look at in the world: whether a folder or a file
// exists, and whether a name holds a character that file names forbid; the
// warning for such a name (naming the characters it holds) and for an
// empty one; the longest file name the file system of a folder takes (none
// given: asked of the file system); whether the open project has a file of
// a name (without its folder), saved or not (none given: no project).
struct WizardNameRules {
    std::function<bool(const std::string&)> folderExists;
    std::function<bool(const std::string&)> fileExists;
    std::function<bool(std::string_view)> forbiddenChars;
    std::function<std::string(std::string_view)> charsWarning;
    std::string emptyWarning;
    std::function<size_t(const std::string&)> maxNameLength;
    std::function<bool(const std::string&)> fileInProject;
};

// The build names its intermediate files after a source or a project: the
// longest of those names (base name + ".H000R") is this much longer than
// the base name.
inline constexpr size_t kBuildNameSuffix = 6;

// The characters of a name (Windows-1252 bytes) that the build tools cannot
// take: every one outside printable ASCII, each once, in order. The linker
// refuses a command file that names such a file, so a project or a source
// file with one in its name could never be built.
std::string UnbuildableChars(std::string_view name);
// The control characters of a path, each once, in order: a folder may be
// called in any letters, since the build names its files without the
// folder, but not hold these.
std::string ControlChars(std::string_view path);
// The warning for those characters (between the two texts); "" when there are none.
inline constexpr const char* kUnbuildableBefore = "Warning: The name must not contain the characters '";
inline constexpr const char* kUnbuildableAfter = "': the build tools take ASCII characters only.";
std::string UnbuildableNameWarning(std::string_view chars);
// The warning for a name longer than `longest` characters.
std::string NameTooLongWarning(size_t longest);
// The longest base name the build can use in a folder whose file names may
// be `maxName` long.
inline size_t LongestBuildableName(size_t maxName) {
    return maxName > kBuildNameSuffix ? maxName - kBuildNameSuffix : 0;
}

// The warning for a folder that holds control characters (the folder and
// the characters between the three texts).
inline constexpr const char* kFolderCharsBefore = "Warning: The folder ";
inline constexpr const char* kFolderCharsMiddle = " holds the characters '";
inline constexpr const char* kFolderCharsAfter = "', which the build tools cannot take: choose another.";
// The warning for a location that is not a whole path.
inline constexpr const char* kLocationNotWholeWarning =
    "Warning: The location must be a whole path, beginning with / (or ~ for your home folder).";

// The user's home folder + "/QVF": where new projects go until Browse
// chooses another folder.
std::string DefaultProjectLocation();
// A location as typed with a leading "~" (alone or before "/") made the
// user's home folder, as a shell would; any other text as it stands.
std::string ExpandHomeFolder(const std::string& location);

struct ProjectTemplate;

// The state of `TNewForm` from one opening to the next, and its two pages.
class NewProjectWizard {
public:
    NewProjectWizard(WizardNameRules rules, std::string defaultLocation);

    // ---- Fields (as the form and the New command read them) ----
    std::string TemplateCaption;
    std::string TemplateFile;
    std::string ProjectName = kDefaultProjectName;
    std::string DefaultLocation;
    std::string TargetPath;
    bool IsProject = true;
    std::vector<std::string> TemplateLines;

    // The two edits, the title of the name group, the information label and
    // the warning ("" when none; Create is enabled exactly then). Folder
    // names (`LocationText`, `DefaultLocation`, `TargetPath`) are the bytes
    // the file system holds, not text of the code page. `WarningFolder` is
    // the folder a warning about its characters names ("" for another
    // warning), so that the form shows it in the user's characters.
    std::string NameText = kDefaultProjectName;
    std::string LocationText;
    std::string GroupTitle = kProjectNameTitle;
    std::string InfoText = "New Project";
    std::string Warning;
    std::string WarningFolder;
    int Picture = 0;
    bool NamePage = false;

    // Opening: the lines of templates.ini (nullopt: they could not be read,
    // and those of the last load stay); the template page shown, no
    // template chosen. `projectFolder` is the open project's folder ("" for
    // none): a file template then makes a file of that project, which goes
    // into its folder, and the location shows it and cannot be changed.
    void Open(std::optional<std::vector<std::string>> lines, const std::string& projectFolder = {});
    // The location is the open project's folder (a file template with a project open).
    bool LocationFixed() const { return !IsProject && !projectFolder_.empty(); }
    // Next with an entry selected: the name page for it.
    void ChooseTemplate(const TemplateItem& item);
    // Back: the template page again; the name page keeps its texts.
    void Back() { NamePage = false; }
    // `ProjNameEditChange`.
    void SetName(const std::string& name);
    // The location edited by hand: the rules run again for it, since Create
    // takes it as it stands (a file template of an open project keeps the
    // project's folder).
    void SetLocation(const std::string& location);
    // Browse: the location reset to the default, then the chosen folder
    // (nullopt: cancelled); the rules run again for the folder chosen.
    void Browse(const std::optional<std::string>& folder);
    // Create (or Next with nothing selected): the name and the target taken
    // from the edits.
    void Confirm();
    // The folder the folder picker starts in: the one the entries put the
    // project (or the file) in; the default place while they name none.
    std::string BrowseFolder() const;

private:
    // ".qv" for "QV Source File", ".txt" for "Text File", else the
    // extension of the template file (the one the new file gets).
    std::string FileExtension() const;
    // The folder a file template's file goes to.
    const std::string& FileFolder() const { return projectFolder_.empty() ? DefaultLocation : projectFolder_; }
    // The warning for the characters and the length of a name made in `folder`; "" when it may be used.
    std::string BuildableWarning(const std::string& name, const std::string& folder) const;
    // The warning for the folder the project goes to; sets `WarningFolder`
    // for a folder with characters the build cannot take.
    std::string LocationWarning(const std::string& location);
    // The rules for the name and the location as they stand.
    void Check();
    // A project's location for the name: its folder in the default place.
    std::string ProjectLocation() const;
    WizardNameRules rules_;
    std::string home_;
    std::string projectFolder_;
};

// Before a project template makes anything: the name of a file of it (or
// of the project's own files) too long for the file system of `folder`,
// counting what the build adds (`kBuildNameSuffix`); nullopt when every
// name fits.
std::optional<std::string> ProjectNameTooLong(const ProjectTemplate& made, const std::string& name,
                                              const std::string& folder, size_t maxName);

// ---- The description of a project template ------------------------------

// One file a project template makes.
struct TemplateFile {
    std::string Name;       // the new file's name (a file name alone)
    std::string Template;   // the template file it is made from
    std::string Text;       // its text: the name put in, the icon lines appended
    bool Documentation = false;
};

struct ProjectTemplate {
    std::vector<TemplateFile> Files;
    std::string Settings;  // the settings file's name; "" none
};

// Where a description or a template is wrong: the file, its line (from 1;
// 0 for the whole file) and why.
struct TemplateProblem {
    std::string File;
    int Line = 0;
    std::string Text;
    std::string Message() const;
};

// The new file's name for a `Filename=` value: its folder part dropped, and
// the first `templateName` in its base name turned into `name`.
std::string TemplateFileName(const std::string& value, const std::string& templateName, const std::string& name);
// `ReplaceTemplateName`: every `from` in the text, letters compared without
// regard to case, inside longer words too, replaced by `to`.
std::string ReplaceTemplateName(std::string_view text, std::string_view from, std::string_view to);
// `ToForwardSlashes`: "\\" and "\" each give one "/".
std::string ToForwardSlashes(std::string_view text);
// The resource-script line of an `AddIconResource=` value ("name,path",
// ",path" or "path", the name "IDI_ICON1" by default), its path put through
// `expandPaths`, with the empty line that follows it.
std::string IconResourceLines(std::string_view value, const std::function<std::string(std::string_view)>& expandPaths);

// Reads the description `templatesFolder` + `templateName` + ".ini" and
// every file it names: the files the project gets with their texts (the
// name put in for "Project1") and its settings file. Anything that cannot
// be read, a `Filename=` or `Settings=` without a file name, or a settings
// file that is missing, is a problem: nothing may be made then. A missing
// description is the problem with line 0 and `kNoDescription`.
std::optional<TemplateProblem> ReadProjectTemplate(const std::string& templatesFolder, const std::string& templateName,
                                                   const std::string& name,
                                                   const std::function<std::string(std::string_view)>& expandPaths,
                                                   ProjectTemplate& result);
// The text of a file template, the name put in; a problem when it cannot
// be read.
std::optional<TemplateProblem> ReadFileTemplate(const std::string& templatesFolder, const std::string& templateName,
                                                const std::string& name, std::string& text);

}  // namespace qelmo
