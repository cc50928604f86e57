/*
 * Drives the New Project wizard and reads the templates it offers. TemplateTabs and
 * TemplateItemsOfTab turn lines into tabs and items; ChooseTemplate takes one item, and from then
 * on SetName, SetLocation and Browse change the entries and run Check, which works out the target
 * path and the one warning afresh. Confirm then settles the name and the folder.
 * ReadProjectTemplate and ReadFileTemplate do not touch the wizard object: they load a template's
 * text into memory with the new name put in. Nothing here writes to disk.
 */
#include "qelmo/project/newproject.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// A line "key=value": the key up to and including the first "=".
bool SplitKey(std::string_view line, std::string_view& key, std::string_view& value) {
    // Both views point into the caller's line, which must outlive them. Later "=" signs stay in
    // the value: "Name=a=b" gives "Name=" and "a=b".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = line.substr(0, eq + 1);
    value = line.substr(eq + 1);
    return true;
}

bool IsHeader(const std::string& line) { return !line.empty() && line.front() == '['; }

// A whole number, or 0 for anything else.
int NumberOrZero(std::string_view text) {
    // At most nine characters are taken, so n cannot exceed 999999999 and never overflows an int.
    // "+12" gives 12, "-5" gives -5, while "12a" and a lone sign give 0.
    if (text.empty() || text.size() > 9) return 0;
    int n = 0;
    size_t i = text.front() == '-' || text.front() == '+' ? 1 : 0;
    if (i == text.size()) return 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        n = n * 10 + (text[i] - '0');
    }
    return text.front() == '-' ? -n : n;
}

// The file-name part of a value; "" when nothing names a file ("", ".", "..").
std::string PlainName(std::string_view value) {
    // Dropping the folder part keeps an entry of a template description within the templates
    // folder when InFolder joins the two.
    std::string name = platform::path::fileName(value);
    return name == "." || name == ".." ? std::string() : name;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return platform::path::withSeparator(folder) + name;
}

// A name typed in the wizard (code-page text) as the file system names a
// file or folder of it: folder names are the file system's bytes, and a
// location that joins the two is shown and made as such.
std::string AsFileName(const std::string& name) { return platform::text::cp1252ToUtf8(name); }

}  // namespace

// ---- templates.ini ------------------------------------------------------------------------

bool TemplateItem::IsProject() const { return EqualNoCase(Type, "PROJECT"); }

std::vector<std::string> TemplateTabs(const std::vector<std::string>& lines) {
    std::vector<std::string> tabs;
    // The first line is passed over because its header opens no tab; TemplateItemsOfTab allows for
    // the same header with its "+ 2". The size test leaves out "[]", which has no caption.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') tabs.push_back(line.substr(1, line.size() - 2));
    }
    if (tabs.empty()) tabs.push_back(kNoTemplateTab);
    return tabs;
}

std::vector<TemplateItem> TemplateItemsOfTab(const std::vector<std::string>& lines, int tab) {
    std::vector<TemplateItem> items;
    // The (tab + 2)-th header, counted from the first line on.
    size_t header = 0;
    // For tab 0 the loop ends at the second header, for tab 1 at the third, and so on.
    int counted = 0;
    for (size_t i = 0; i < lines.size() && counted < tab + 2; ++i) {
        if (!IsHeader(lines[i])) continue;
        ++counted;
        header = i;
    }
    // Zero means that no header was found or only the one on the first line, which opens no tab.
    if (header == 0) return items;

    TemplateItem entry;
    // Stores the item gathered so far, unless it has no caption, and resets the entry so that no
    // icon, file or type carries over to the next item.
    auto complete = [&] {
        if (!entry.Caption.empty()) items.push_back(entry);
        entry = TemplateItem{};
    };
    for (size_t i = header + 1; i < lines.size() && !IsHeader(lines[i]); ++i) {
        std::string_view key, value;
        if (!SplitKey(lines[i], key, value)) continue;
        if (EqualNoCase(key, "Name=")) {
            // A new Name= closes the item before it. Keys above the first Name= are kept in the
            // entry and so belong to the first item.
            if (!entry.Caption.empty()) complete();
            entry.Caption = value;
        } else if (EqualNoCase(key, "Icon=")) {
            entry.Icon = NumberOrZero(value);
        } else if (EqualNoCase(key, "File=")) {
            entry.File = value;
        } else if (EqualNoCase(key, "Type=")) {
            entry.Type = value;
        } else if (EqualNoCase(key, "Section=")) {
            entry.Section = value;
        }
    }
    // The last item has no Name= after it to close it, so it is stored here.
    complete();
    return items;
}

// ---- The two pages --------------------------------------------------------------------------

namespace {

std::string HomeFolder() {
    // HOME counts only when it is an absolute path; otherwise the user database is asked, and /tmp
    // is the last resort.
    if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

}  // namespace

std::string DefaultProjectLocation() { return platform::path::join(HomeFolder(), "QVF"); }

// Only "~" and a leading "~/" are expanded. "~ann/x" comes back unchanged, and LocationWarning
// then refuses it for not beginning with "/".
std::string ExpandHomeFolder(const std::string& location) {
    if (location == "~") return HomeFolder();
    if (location.rfind("~/", 0) == 0) return platform::path::join(HomeFolder(), location.substr(2));
    return location;
}

// DefaultLocation copies the parameter before home_ takes it by move. Members are initialised in
// the order of their declaration, so DefaultLocation must stay declared ahead of home_.
NewProjectWizard::NewProjectWizard(WizardNameRules rules, std::string defaultLocation)
    : DefaultLocation(defaultLocation), rules_(std::move(rules)), home_(std::move(defaultLocation)) {
    LocationText = ProjectLocation();
    TargetPath = LocationText;
}

// Collects each byte outside printable ASCII once, in order of first appearance. The casts matter
// where char is signed: a byte such as 0xE9 would be negative there and count as a control
// character.
std::string UnbuildableChars(std::string_view name) {
    std::string chars;
    for (char c : name)
        if ((static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) &&
            chars.find(c) == std::string::npos)
            chars += c;
    return chars;
}

// Bytes from 0x80 up pass, unlike in UnbuildableChars, so a folder with accented letters in UTF-8
// is accepted.
std::string ControlChars(std::string_view path) {
    std::string chars;
    for (char c : path)
        if ((static_cast<unsigned char>(c) < 0x20 || c == 0x7F) && chars.find(c) == std::string::npos) chars += c;
    return chars;
}

std::string UnbuildableNameWarning(std::string_view chars) {
    if (chars.empty()) return {};
    return kUnbuildableBefore + std::string(chars) + kUnbuildableAfter;
}

std::string NameTooLongWarning(size_t longest) {
    return "Warning: The name must not be longer than " + std::to_string(longest) + " characters.";
}

void NewProjectWizard::Open(std::optional<std::vector<std::string>> lines, const std::string& projectFolder) {
    // Without new lines the templates of the previous opening stay in use.
    if (lines) TemplateLines = std::move(*lines);
    TemplateCaption.clear();
    NamePage = false;
    projectFolder_ = projectFolder;
}

// The two captions named here fix the extension whatever the template file is called; other items
// take that of their template file.
std::string NewProjectWizard::FileExtension() const {
    if (TemplateCaption == "QV Source File") return ".qv";
    if (TemplateCaption == "Text File") return ".txt";
    return platform::path::extension(PlainName(TemplateFile));
}

std::string NewProjectWizard::BuildableWarning(const std::string& name, const std::string& folder) const {
    // Characters come before length: once this test has passed the name is plain ASCII, so the
    // bytes counted below are also characters.
    if (std::string chars = UnbuildableChars(name); !chars.empty()) return UnbuildableNameWarning(chars);
    const size_t maxName =
        rules_.maxNameLength ? rules_.maxNameLength(folder) : platform::path::maxNameLength(folder);
    const size_t longest = LongestBuildableName(maxName);
    if (name.size() > longest) return NameTooLongWarning(longest);
    return {};
}

std::string NewProjectWizard::LocationWarning(const std::string& location) {
    // Created where the IDE happens to run, a relative folder would be one
    // the user never chose.
    if (location.empty() || location.front() != '/') return kLocationNotWholeWarning;
    // The build runs in the project folder and names its files alone, so a
    // folder may be called in any letters; a control character in it would
    // still break the lines the tools write and the IDE reads back.
    if (std::string chars = ControlChars(location); !chars.empty()) {
        // Set for this warning alone, next to the text that quotes the folder; Check clears it
        // before each run.
        WarningFolder = location;
        return kFolderCharsBefore + location + kFolderCharsMiddle + chars + kFolderCharsAfter;
    }
    return {};
}

void NewProjectWizard::ChooseTemplate(const TemplateItem& item) {
    NamePage = true;
    TemplateCaption = item.Caption;
    IsProject = item.IsProject();
    InfoText = (IsProject ? "New Project - " : "New File - ") + item.Caption;
    Picture = item.Icon;
    GroupTitle = IsProject ? kProjectNameTitle : kFileNameTitle;
    TemplateFile = item.File;
    // Must come last: SetName runs Check, which reads IsProject, TemplateCaption and TemplateFile
    // through the branches and FileExtension.
    SetName(IsProject ? kDefaultProjectName : kDefaultFileName);
}

void NewProjectWizard::SetName(const std::string& name) {
    NameText = name;
    // The location is built anew from the name, so one typed through SetLocation lasts only until
    // the name changes.
    LocationText = IsProject ? ProjectLocation() : FileFolder();
    Check();
}

void NewProjectWizard::SetLocation(const std::string& location) {
    if (LocationFixed()) return;
    LocationText = location;
    Check();
}

// Tests run in order and the first that fails supplies the warning; an empty Warning means the
// entries can be used. TargetPath is set before the tests, so BrowseFolder can work from it even
// when the name is refused.
void NewProjectWizard::Check() {
    const std::string& name = NameText;
    Warning.clear();
    WarningFolder.clear();
    // A name the build tools cannot take, or one longer than the file
    // system allows for the files the build names after it, makes a project
    // (or a file) that never builds: refused after the rules of file names;
    // so is a folder whose path they cannot take.
    const std::string location = ExpandHomeFolder(LocationFixed() ? projectFolder_ : LocationText);
    if (IsProject) {
        // A project's target is the folder to be made. As it should not exist yet, the name limit
        // is asked of its parent.
        TargetPath = location;
        if (name.empty()) Warning = rules_.emptyWarning;
        else if (rules_.forbiddenChars(name)) Warning = rules_.charsWarning(name);
        else if (std::string w = BuildableWarning(name, platform::path::directory(location)); !w.empty()) Warning = w;
        else if (std::string l = LocationWarning(location); !l.empty()) Warning = l;
        else if (rules_.folderExists(TargetPath)) Warning = kFolderExistsWarning;
        return;
    }
    // Unlike a project's, a file's name is checked with its extension: "Main" is looked up and
    // measured as "Main.qv". The folder lookup takes the converted name, the project lookup the
    // name as typed.
    const std::string file = name + FileExtension();
    TargetPath = InFolder(location, AsFileName(file));
    // A file of the open project that is not saved yet has no file in the
    // folder, but saving it would put it there: the name is taken as well.
    if (!name.empty() && name.back() == '*') Warning = rules_.charsWarning(name);
    else if (rules_.fileExists(TargetPath) || (rules_.fileInProject && rules_.fileInProject(file)))
        Warning = "Warning: There is already a file name '" + name + "' in this directory!";
    else if (name.empty()) Warning = rules_.emptyWarning;
    else if (rules_.forbiddenChars(name)) Warning = rules_.charsWarning(name);
    else if (std::string w = BuildableWarning(file, location); !w.empty()) Warning = w;
    else if (std::string l = LocationWarning(location); !l.empty()) Warning = l;
}

void NewProjectWizard::Browse(const std::optional<std::string>& folder) {
    if (LocationFixed()) return;
    DefaultLocation = home_;
    if (!folder) return;
    DefaultLocation = *folder;
    // With "/work" chosen and the name "Pump", a project goes to "/work/Pump", a file into "/work"
    // itself.
    LocationText = IsProject ? ProjectLocation() : DefaultLocation;
    // The folder chosen is checked at once: Create must not stay enabled
    // for a place the project cannot go.
    Check();
}

std::string NewProjectWizard::ProjectLocation() const { return InFolder(DefaultLocation, AsFileName(NameText)); }

std::string NewProjectWizard::BrowseFolder() const {
    // A project's target is its own folder, a file's the file: the folder
    // the entries place it in holds either.
    const std::string folder = platform::path::directory(TargetPath);
    // An entry that is not absolute gives no usable starting folder, so the default location
    // stands in.
    return platform::path::isAbsolute(folder) ? folder : DefaultLocation;
}

void NewProjectWizard::Confirm() {
    ProjectName = NameText;
    // From here on TargetPath is a folder in both cases; for a file this replaces the full file
    // path that Check had put there.
    TargetPath = ExpandHomeFolder(LocationFixed() ? projectFolder_ : LocationText);
}

std::optional<std::string> ProjectNameTooLong(const ProjectTemplate& made, const std::string& name,
                                              const std::string& folder, size_t maxName) {
    // The project's folder and files, its output and build file are named
    // after it; each file of the template after its own name.
    std::vector<std::string> names{name + ".qpj"};
    for (const TemplateFile& file : made.Files) names.push_back(file.Name);
    for (const std::string& file : names) {
        // The longer of two names counts: the file's own, and its base name with the build's
        // suffix. With a suffix of 10, "Pump.qpj" needs max(8, 4 + 10) = 14 characters.
        const size_t longest = std::max(file.size(), platform::path::baseName(file).size() + kBuildNameSuffix);
        // The path must stay strictly below PATH_MAX, which includes the terminating null.
        if (longest <= maxName && InFolder(folder, file).size() + kBuildNameSuffix < PATH_MAX) continue;
        return "The project " + name + " cannot be made: the name of its file " + file +
               " is too long.\nThis file system takes names of " + std::to_string(maxName) +
               " characters at most, and the build adds up to " + std::to_string(kBuildNameSuffix) +
               " to the name of a file. Choose a shorter name.";
    }
    return std::nullopt;
}

// ---- Descriptions --------------------------------------------------------------------------

std::string TemplateProblem::Message() const {
    std::string where = File;
    if (Line > 0) where += ", line " + std::to_string(Line);
    return Text + "\n\n" + where;
}

// Replaces the first occurrence of the template's name, compared with case, and leaves the
// extension alone. With template "Motor" and name "Pump", "Motor1.qv" becomes "Pump1.qv" and
// "common.qv" stays as it is.
std::string TemplateFileName(const std::string& value, const std::string& templateName, const std::string& name) {
    const std::string file = PlainName(value);
    if (file.empty()) return {};
    const std::string extension = platform::path::extension(file);
    std::string base = file.substr(0, file.size() - extension.size());
    const size_t at = templateName.empty() ? std::string::npos : base.find(templateName);
    if (at == std::string::npos) return file;
    base.replace(at, templateName.size(), name);
    return base + extension;
}

std::string ReplaceTemplateName(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text is turned away, as it could match without moving the loop forward.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t done = 0;
    // Matches without regard to case. The position is relative to the rest of the text, and the
    // search resumes after the match in the source, so a new name that contains the old one is not
    // replaced again. For "xABCy" with "abc" to "abcd", at is 1, done becomes 4, and the result is
    // "xabcdy".
    for (int at; (at = StrIPos(text.substr(done), from)) >= 0;) {
        out.append(text.substr(done, size_t(at)));
        out.append(to);
        done += size_t(at) + from.size();
    }
    out.append(text.substr(done));
    return out;
}

std::string ToForwardSlashes(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        out += '/';
        // A doubled backslash counts as one separator, so both "a\b" and "a\\b" give "a/b"; three
        // in a row give two slashes.
        if (i + 1 < text.size() && text[i + 1] == '\\') ++i;
    }
    return out;
}

// Takes "resource,path", ",path" or a path alone; the last two use IDI_ICON1. If expandPaths
// changes nothing, "APP,res\a.ico" gives the line APP ICON DISCARDABLE "res/a.ico" and a blank
// line.
std::string IconResourceLines(std::string_view value, const std::function<std::string(std::string_view)>& expandPaths) {
    std::string_view resource = "IDI_ICON1";
    std::string_view path = value;
    const size_t comma = value.find(',');
    if (comma != std::string_view::npos && comma > 0) {
        resource = value.substr(0, comma);
        path = value.substr(comma + 1);
    } else if (comma == 0) {
        path = value.substr(1);
    }
    // Slashes are turned after the expansion, which may itself bring in backslashes; in a quoted
    // resource string these would begin escapes.
    return std::string(resource) + " ICON DISCARDABLE \"" + ToForwardSlashes(expandPaths(path)) + "\"\r\n\r\n";
}

namespace {

// Reads a template file of the templates folder, the name put in.
std::optional<std::string> ReadTemplateText(const std::string& path, const std::string& name, std::string& error) {
    std::string text;
    if (!platform::text::readFile(path, text, error)) return std::nullopt;
    // The text replaced is kDefaultProjectName, not the template's own name, which
    // TemplateFileName looks for in file names.
    return ReplaceTemplateName(text, kDefaultProjectName, name);
}

}  // namespace

// Works through the description from top to bottom, and AddIconResource= and Section= apply to the
// nearest Filename= above them. The first problem ends the reading and leaves in the result what
// was gathered so far, so the result is complete only when nullopt is returned.
std::optional<TemplateProblem> ReadProjectTemplate(const std::string& templatesFolder, const std::string& templateName,
                                                   const std::string& name,
                                                   const std::function<std::string(std::string_view)>& expandPaths,
                                                   ProjectTemplate& result) {
    result = ProjectTemplate{};
    const std::string description = InFolder(templatesFolder, PlainName(templateName) + ".ini");
    std::vector<std::string> lines;
    std::string error;
    if (templateName.empty() || !platform::text::readLines(description, lines, error))
        return TemplateProblem{description, 0, kNoDescription};

    int settingsLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = int(i) + 1;
        std::string_view key, value;
        if (!SplitKey(lines[i], key, value)) continue;
        if (EqualNoCase(key, "Filename=")) {
            TemplateFile file;
            file.Name = TemplateFileName(std::string(value), templateName, name);
            if (file.Name.empty()) return TemplateProblem{description, line, "Filename= names no file."};
            file.Template = InFolder(templatesFolder, PlainName(value));
            std::optional<std::string> text = ReadTemplateText(file.Template, name, error);
            if (!text) return TemplateProblem{description, line, "Cannot read the template file: " + error};
            file.Text = std::move(*text);
            result.Files.push_back(std::move(file));
        } else if (EqualNoCase(key, "AddIconResource=")) {
            // An icon line above the first Filename= has no file to go to and is skipped.
            if (result.Files.empty()) continue;
            std::string& text = result.Files.back().Text;
            // A template may end without a line break; the icon line would then be glued to its
            // last line.
            if (!text.empty() && text.back() != '\n') text += "\r\n";
            text += IconResourceLines(value, expandPaths);
        } else if (EqualNoCase(key, "Section=")) {
            if (!result.Files.empty() && EqualNoCase(value, "Documentation")) result.Files.back().Documentation = true;
        } else if (EqualNoCase(key, "Settings=")) {
            result.Settings = PlainName(value);
            settingsLine = line;
            // A value with a folder part is refused, not shortened: "sub/a.ini" gives the plain
            // name "a.ini", which differs from the value.
            if (result.Settings.empty() || result.Settings != value)
                return TemplateProblem{description, line, "Settings= must name a file of the templates folder."};
        }
    }
    // Checked after the loop, so only the last Settings= has to exist, and settingsLine points at
    // it.
    if (!result.Settings.empty() && !platform::path::isRegularFile(InFolder(templatesFolder, result.Settings)))
        return TemplateProblem{description, settingsLine,
                               "The settings file " + InFolder(templatesFolder, result.Settings) + " is missing."};
    return std::nullopt;
}

std::optional<TemplateProblem> ReadFileTemplate(const std::string& templatesFolder, const std::string& templateName,
                                                const std::string& name, std::string& text) {
    const std::string path = InFolder(templatesFolder, PlainName(templateName));
    std::string error;
    std::optional<std::string> read = ReadTemplateText(path, name, error);
    if (!read) return TemplateProblem{path, 0, "Cannot read the template file: " + error};
    // The caller's text is replaced only after a successful read; on a problem it keeps its old
    // content.
    text = std::move(*read);
    return std::nullopt;
}

}  // namespace qelmo
