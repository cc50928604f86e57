/*
 * Judges the name typed for a new file, records an accepted one, and picks a save dialog filter
 * from a file's extension. NewFileNameWarning runs its checks in a fixed order and returns the
 * first refusal as text, so an empty result means the name passed. RecordNewFileName checks
 * nothing itself, so the warning has to be asked for first. No state is kept here: the lists of
 * names belong to the caller.
 */
#include "qelmo/shell/filenames.h"

#include <algorithm>

#include "platform/path.h"
#include "qelmo/project/filekinds.h"
#include "qelmo/project/newproject.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

// ? : & * | # % < > / \ $ " ! { } [ ] ª º ¹ ² ³ ¹ ² ³ @ ' ¨ ( ) = and blank.
const std::string_view kForbiddenFileNameChars(
    "?:&*|#%<>/\\$\"!{}[]\xAA\xBA\xB9\xB2\xB3\xB9\xB2\xB3@'\xA8()= ", 33);

// Fixed text, not built from kForbiddenFileNameChars, so a change to that table does not reach it.
const char* const kNameCharsWarning =
    "Warning: The name must not contain any of the characters '?:&*=|!#@\xA8'$\"%<>/[](){}\xAA\xBA\xB9\xB2\xB3'.";

bool CheckFileNameChars(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return kForbiddenFileNameChars.find(c) != std::string_view::npos; });
}

bool IsFileInProject(std::string_view name, const std::vector<std::string>& newFileNames) {
    return std::find(newFileNames.begin(), newFileNames.end(), name) != newFileNames.end();
}

// Gathers the forbidden characters in the order they first appear, then joins them: "a?b c?"
// gathers the question mark and the blank, and the text ends in "'?' or the space."
std::string ForbiddenCharsWarning(std::string_view name) {
    std::string found;
    for (char c : name)
        if (kForbiddenFileNameChars.find(c) != std::string_view::npos && found.find(c) == std::string::npos) found += c;
    if (found.empty()) return {};
    std::string list;
    for (size_t i = 0; i < found.size(); ++i) {
        if (i > 0) list += i + 1 == found.size() ? " or " : ", ";
        list += found[i] == ' ' ? std::string("the space") : "'" + std::string(1, found[i]) + "'";
    }
    return "Warning: The name must not contain " + list + ".";
}

std::string NewFileNameWarning(std::string_view name, const std::vector<std::string>& newFileNames, bool testEmpty,
                               const FolderFileLookup& inFolder) {
    // With testEmpty false an empty name goes on to the later checks, but the folder lookup below
    // is still skipped for it.
    if (testEmpty && name.empty()) return kNameEmptyWarning;
    // Runs before the ASCII test, so a non-ASCII character that is in the table gets this fixed
    // text.
    if (CheckFileNameChars(name)) return kNameCharsWarning;
    // The build tools take ASCII names only: such a file would never build.
    if (std::string chars = UnbuildableChars(name); !chars.empty()) return UnbuildableNameWarning(chars);
    if (IsFileInProject(name, newFileNames)) return kNameInUseWarning;
    // The lookup is optional, and calling an empty std::function would throw.
    if (inFolder && !name.empty())
        if (std::string file = inFolder(std::string(name)); !file.empty())
            return "Warning: The project folder holds a file " + file + " that is not in the project: saving would "
                   "replace it. Choose another name!";
    return {};
}

// "Pump" as a screen file adds "Pump" to the first list and "Pump.qfm" to the second. Duplicates
// are not looked for.
void RecordNewFileName(const std::string& name, int kind, std::vector<std::string>& newFileNames,
                       std::vector<std::string>& invisibleFiles) {
    newFileNames.push_back(name);
    if (kind == kNewScreenFile) invisibleFiles.push_back(name + ".qfm");
}

namespace {

// Descriptions and patterns alternate between the bars and the index counts such pairs, so 3 picks
// the header files.
constexpr const char* kCFilter =
    "C/C++ Source File (*.c;*.cpp)|*.c;*.cpp|Resource File (*.rc)|*.rc|Header Files (*.h)|*.h|All Files|*.*";

struct FilterRow {
    const char* ext;
    SaveDialogFilter filter;
};

// The filters of files of no project kind of their own (a project kind's row
// names its filter).
constexpr FilterRow kFilterRows[] = {
    {".c", {kCFilter, 1}},
    {".cpp",
     {"C/C++ Source File (*.c;*.cpp)|*.cpp;*.c|Resource File (*.rc)|*.rc|Header Files (*.h)|*.h|All Files|*.*", 1}},
    {".h", {kCFilter, 3}},
    {".hpp",
     {"C/C++ Source File (*.c;*.cpp)|*.c;*.cpp|Resource File (*.rc)|*.rc|Header Files (*.h;*.hpp)|*.hpp;*.h|All "
      "Files|*.*",
      3}},
    {".htm", {"HTML Files (*.htm;*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files|*.*", 1}},
    {".html", {"HTML Files (*.htm;*.html)|*.html;*.htm|Text Files (*.txt)|*.txt|All Files|*.*", 1}},
    {".txt", {"Text Files (*.txt)|*.txt|All Files|*.*", 1}},
};

}  // namespace

// A project kind that has a filter wins over the rows; an extension found in neither place gets
// the filter for all files.
SaveDialogFilter SaveDialogFilterFor(std::string_view fileName) {
    std::string ext = platform::path::extension(fileName);
    if (const ProjectFileKind& kind = FileKindOfExtension(ext); kind.saveFilter[0]) return {kind.saveFilter, 1};
    for (const FilterRow& row : kFilterRows)
        if (EqualNoCase(ext, row.ext)) return row.filter;
    return {"All Files|*.*", 1};
}

}  // namespace qelmo
