// The user tools of the Tools menu: the tools file ("tools.ini") and its ten
// entries, the path macros that name Qelmo's own folders, the editor macros
// of tool parameters, the way a tool is started, the working-folder file
// ("workingdir.ini") and the settings file of a project template.
//
// A tool starts without a shell: its parameters are split into arguments
// first (by the Windows quoting rules) and the macros are expanded in each
// argument afterwards, so an inserted selection or file name stays one
// argument whatever blanks or quotes it holds. A program is started itself;
// a document, folder or web address is handed to xdg-open.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

class VeskProject;

inline constexpr int kToolCount = 10;

// One entry of the tool table.
struct ToolEntry {
    std::string ToolName;        // "Name=": the menu caption
    std::string ToolCmd;         // "Cmd=": program or document; path macros
    std::string ToolWorkDir;     // "WorkDir=" or "Path=": working folder; path macros
    std::string ToolParams;      // "Params=": path and editor macros
    std::string ToolKeywordSub;  // "KeywordSub=": what an empty editor macro gives
    bool operator==(const ToolEntry&) const = default;
};

// What the tools file gives.
struct ToolsConfig {
    std::array<ToolEntry, kToolCount> Tools;  // index 0 to 9 for tools 1 to 10
    std::array<bool, kToolCount> Loaded{};    // the tool's menu item is shown
    int DefaultTool = 0;                      // "DefaultTool=": the tool that takes F1 (0 none)
    bool AnyLoaded() const;
};

// Reads the lines of a tools file. Section lines end the tool in progress;
// "[Tool", one separating character, the number (1 to 10) and "]" start a
// tool; keys are compared exactly; a tool without a name is left out.
ToolsConfig ParseToolsFile(const std::vector<std::string>& lines);

// The caption of the menu item of tool n (1 to 10): "&" + n + " " + name.
std::string ToolItemCaption(int n, const std::string& name);

// The folders that the path macros name.
struct PathMacroValues {
    std::string ProgramFolder;  // the folder of Qelmo's program
    std::string ConfigFolder;
    std::string TempFolder;
};

// "$VESKINCPATH", "$VESKLIBPATH", "$VESKCONFIGPATH", "$VESKTEMPPATH" and
// "$VESKPATH", searched in that order; a value's trailing separator is
// dropped. A macro written with "$$" stays as text with one "$", and nothing
// after it is expanded.
std::string ExpandPathMacros(std::string_view text, const PathMacroValues& values);

// The values of the editor macros, taken from the active Code page.
struct ToolMacroValues {
    std::string Selection;   // "$SELECTION": the selected text; "" without an editor
    std::string SelectWord;  // "$SELECTWORD": the word at the caret; "" without an editor
    std::string File;        // "$FILE": the page's full file name
    std::string ShortFile;   // "$SHORTFILE": its name part
};

// The word at the caret for "$SELECTWORD": the run of letters, digits and
// "_" around the 1-based `column` of `line` (the caret may stand just after
// it); "" when there is none.
std::string WordAtColumn(std::string_view line, int column);

// The editor macros, expanded like the path macros; a macro whose value is
// empty gives `substitute`. A value that holds its own macro (a selection
// that holds "$SELECTION") is inserted as it is, while macros of other kinds
// inside it are still expanded.
std::string ExpandToolMacros(std::string_view text, const ToolMacroValues& values, std::string_view substitute);

// An address with a scheme ("http://…", "mailto:…"): two or more letters,
// digits, "+", "-" or "." before the first ":" (a drive letter has one).
bool IsWebAddress(std::string_view text);

// How one tool is started.
struct ToolLaunch {
    std::string Command;            // the command after the path macros (for the failure message)
    std::vector<std::string> Argv;  // empty: the command cannot be started
    std::string WorkFolder;
};

// True when the tool is a document, folder or address that the desktop's
// program (xdg-open, the second of `Argv`) shows.
bool OpensThroughDesktop(const ToolLaunch& launch);

// The start of a tool: the command and the working folder with their path
// macros expanded (an empty folder is the folder of `editor.File`), the
// parameters split into arguments and each expanded. A program (a name
// found in PATH, or an executable file named with a folder part, relative to
// the working folder) is started with the arguments; another existing file
// or folder named with a folder part, or an address with a scheme ("http:",
// "mailto:"), is opened with xdg-open. A bare name is never looked for in
// the working folder, which is the folder of whatever source is open.
ToolLaunch PlanTool(const ToolEntry& tool, const PathMacroValues& paths, const ToolMacroValues& editor);

// "UseProjectWorkingDirectory=yes" of the working-folder file.
bool ParseWorkingDirOption(const std::vector<std::string>& lines);

// `ReadTemplateSettings`: applies the settings file of a project template
// (configuration folder + "templates/" + `templateFile`) to the project:
// the application type, the warnings switch, the extra compiler switches and
// the code-hint categories named by "CodeHintFile=" (compared with the first
// 500 lines of `codeHints`). A file that cannot be read changes nothing.
void ReadTemplateSettings(const std::string& templateFile, VeskProject& project, const std::string& configFolder,
                          const std::vector<std::string>& codeHints);

}  // namespace qelmo
