// The file-name rules of the naming dialog (`TNewFile`) and the filter of
// the shared save dialog. Names are Windows-1252 bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

// The 33 entries of the forbidden-character table, in table order (three
// entries repeat: 30 different characters).
extern const std::string_view kForbiddenFileNameChars;

// `CheckFileNameChars`: true when the name holds a forbidden character.
bool CheckFileNameChars(std::string_view name);
// `IsFileInProject`: true when `newFileNames` holds the name exactly.
bool IsFileInProject(std::string_view name, const std::vector<std::string>& newFileNames);

inline constexpr const char* kNameEmptyWarning = "Warning: The name must not be empty!";
extern const char* const kNameCharsWarning;
inline constexpr const char* kNameInUseWarning = "Warning: Choose another name to your file!";

// The warning for a name that holds forbidden characters, naming the ones
// it holds, each once and in order ("the space" for a blank): the fixed
// list of the naming dialog leaves some out. "" when it holds none.
std::string ForbiddenCharsWarning(std::string_view name);

// The file of a name (the new file's extension added) in the folder the new
// file is saved into, when there is one: "" when there is none.
using FolderFileLookup = std::function<std::string(const std::string& name)>;

// The warning of the naming dialog for a name; "" when the name may be used.
// Besides the rules of file names, a name with a character the build tools
// cannot take (outside ASCII) is refused, and so is a name whose file lies
// in the folder the new file is saved into (`inFolder`): that file is not
// the project's, and saving would replace it.
// `testEmpty` is false on activation, where an empty name is not refused.
std::string NewFileNameWarning(std::string_view name, const std::vector<std::string>& newFileNames,
                               bool testEmpty = true, const FolderFileLookup& inFolder = {});

// The kinds of the naming dialog.
enum NamingKind : int { kNewLadderFile = 0, kNewSourceFile = 1, kNewScreenFile = 2 };

// `TNewFile::Button_CreateClick`: records a confirmed name: the name in
// `newFileNames`, and for a screen file the name with ".qfm" in
// `invisibleFiles`.
void RecordNewFileName(const std::string& name, int kind, std::vector<std::string>& newFileNames,
                       std::vector<std::string>& invisibleFiles);

// The save dialog's filter and filter
// index (1-based) for a file name, chosen by its extension.
struct SaveDialogFilter {
    const char* filter;
    int index;
};
SaveDialogFilter SaveDialogFilterFor(std::string_view fileName);

}  // namespace qelmo
