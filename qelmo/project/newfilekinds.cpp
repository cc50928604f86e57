/*
 * Builds the New File menu from the lines of newfiles.ini and decides from an extension what a new
 * file becomes. ReadNewFileKinds loads the lines and hands them to ParseNewFileKinds, which turns
 * each Type= value into a kind; both fall back to BuiltInFileKinds. The extension functions form a
 * separate path that leans on the table of project file kinds. No function keeps state between
 * calls.
 */
#include "qelmo/project/newfilekinds.h"

#include "platform/text.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

// After the project's kinds that New File makes (their rows name them), the
// items of files of no kind of their own.
const NewFileKind kBuiltInOthers[] = {{"Text", ".txt"}, {"Blank", ""}};

// Trims blanks and control characters at both ends.
std::string TrimControls(std::string_view text) {
    size_t from = 0, to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) <= ' ') ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) <= ' ') --to;
    return std::string(text.substr(from, to - from));
}

std::string WithDot(std::string extension) {
    // An empty extension stays empty, since it marks a kind without one; "txt" becomes ".txt".
    if (!extension.empty() && extension[0] != '.') extension.insert(0, ".");
    return extension;
}

// Splits at the first comma, so later commas stay in the caption: "txt, Notes, long" gives ".txt"
// and "Notes, long".
NewFileKind KindOfValue(const std::string& value) {
    const size_t comma = value.find(',');
    NewFileKind kind;
    if (comma == std::string::npos) {
        kind.Caption = value;
    } else {
        kind.Extension = value.substr(0, comma);  // empty when the value begins with the comma
        kind.Caption = value.substr(comma + 1);
    }
    kind.Caption = TrimControls(kind.Caption);
    // Trimming has to come before the dot is added: " txt" would otherwise become ". txt".
    kind.Extension = WithDot(TrimControls(kind.Extension));
    return kind;
}

}  // namespace

NewFileMenu BuiltInFileKinds() {
    NewFileMenu kinds;
    // A row with an empty caption is left out of the menu. A row with a caption must have a first
    // extension, as it is made into a string without a null test.
    for (const ProjectFileKind& kind : ProjectFileKinds())
        if (kind.newFileCaption[0]) kinds.Kinds.push_back({kind.newFileCaption, kind.extensions[0]});
    kinds.Kinds.insert(kinds.Kinds.end(), std::begin(kBuiltInOthers), std::end(kBuiltInOthers));
    return kinds;
}

NewFileMenu ParseNewFileKinds(const std::vector<std::string>& lines) {
    NewFileMenu kinds;
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq + 1);
        const std::string value = line.substr(eq + 1);
        if (EqualNoCase(key, "DefaultExt=")) {
            // An empty value is stored as the word "default", which DefaultNewFileOf later turns
            // into a QV source.
            if (value.empty()) kinds.DefaultExt = "default";
            else if (value[0] == '.' || EqualNoCase(value, "default")) kinds.DefaultExt = value;
            else kinds.DefaultExt = "." + value;
        } else if (EqualNoCase(key, "DefaultName=")) {
            kinds.DefaultName = value.empty() ? "untitled" : value;
        } else if (EqualNoCase(key, "Type=")) {
            kinds.Kinds.push_back(KindOfValue(value));
        }
    }
    // Without a kind the built-in ones, and with them the built-in defaults.
    return kinds.Kinds.empty() ? BuiltInFileKinds() : kinds;
}

NewFileMenu ReadNewFileKinds(const std::string& iniFile) {
    std::vector<std::string> lines;
    std::string error;
    if (!platform::text::readLines(iniFile, lines, error)) return BuiltInFileKinds();
    return ParseNewFileKinds(lines);
}

FileKindAction ActionOfKind(const std::string& extension) {
    const ProjectFileKind* kind = FileKindOwning(extension);
    return kind ? kind->makes : FileKindAction::Text;
}

DefaultNewFile DefaultNewFileOf(const std::string& defaultExt) {
    if (EqualNoCase(defaultExt, "default")) return {QvSourceKind().makes, QvSourceKind().extensions[0], false};
    // The first extension may be null, so it is tested before it is compared. A kind without one
    // keeps the extension as given and is the only case that can be documentation.
    const ProjectFileKind& kind = FileKindOfExtension(defaultExt);
    // A kind's first extension is written as the kind writes it, its others as given.
    const bool first = kind.extensions[0] && EqualNoCase(defaultExt, kind.extensions[0]);
    return {kind.makes, first ? kind.extensions[0] : defaultExt,
            !kind.extensions[0] && IsDocumentationExtension(defaultExt)};
}

bool IsWebPageExtension(std::string_view extension) {
    return EqualNoCase(extension, ".htm") || EqualNoCase(extension, ".html");
}

bool IsDocumentationExtension(std::string_view extension) {
    return IsWebPageExtension(extension) || EqualNoCase(extension, ".txt");
}

}  // namespace qelmo
