// The IDE settings in the settings store (in place of the registry): the
// user key "Software\Kavrith\Qelmo2" with its sub-key "Colours" (preferences,
// recent lists, colour scheme) and the machine key of the same name
// (configured compilers, about texts), plus the backup file compilers.ini in
// the user's settings folder.
//
// Every value of the user key is one row of `UserSettingRows`: its name,
// where it lives, how it is read and what it is when missing. Reading and
// writing both walk those rows. A missing value follows the group rules of
// its row; a value stored with another type keeps the row's default (or the
// value the field held) and is reported, and reading goes on, so that the
// next save writes back everything that was read. The main window applies
// the remembered panel visibility itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "qelmo/shell/options.h"

namespace qelmo {

inline constexpr const char* kSettingsKeyPath = "Software\\Kavrith\\Qelmo2";
inline constexpr const char* kColoursSubKey = "Colours";
inline constexpr int kRecentCount = 8;
inline constexpr const char* kCompilersIni = "compilers.ini";
inline constexpr const char* kSettingsNotSaved = "The settings could not be saved: ";

// The main window's fields that the settings carry, with the start values
// the main window gives them before the settings are read.
struct ShellSettings {
    std::string InitialDir;
    std::string CodeBlocksFile;
    std::string IHMFormsFile;
    bool Maximized = false;
    int CompilerType = 0;
    bool AlignProjManLeft = true;
    std::array<std::string, kRecentCount> ReopenProject;
    std::array<std::string, kRecentCount> ReopenFile;
    bool BigIcons = false;
    bool EditOptionsOn = true;
    bool ShowCodeSidebar = true;
    bool TextEditFormMax = true;
    bool ProjManOn = false;
    std::array<std::string, 3> AboutTexts;
    bool FirstStart = false;
    std::string ProxyHost;
    std::string ProxyPort;
};

// The panels' visibility read back when "RememberStuff" is set. Each false
// (true for CompOutputOn) asks the main window to toggle that panel.
struct RememberedPanels {
    bool ToolbarOn = true;
    bool ProjManOn = true;
    bool CompOutputOn = false;
    bool TabBarOn = true;
    bool StatusBarOn = true;
};

// What the main window looks like when the settings are written.
struct WindowStateForSettings {
    bool MaximizedNow = false;
    bool ToolbarOn = true;
    bool CompOutputOn = false;
    bool TabBarOn = true;
    bool StatusBarOn = true;
    bool BigIcons = false;                      // the tool-bar description's large mode
    std::optional<bool> EditOptionsVisible;     // none when the edit group's Cut button does not exist
};

// The places the user key's values are read into and written from.
struct SettingsValues {
    TVeskOptions& options;
    ShellSettings& fields;
    RememberedPanels& panels;
};

enum class SettingKind : std::uint8_t { Flag, Int, Text };

// How a row is read. A: a missing value gets the row's default. Recent: each
// entry on its own. B to G: a missing flag or int skips the rest of its
// group (a missing text reads as ""), and the rows' `whenGroupFails` values
// are then given. H: as A. None: not read.
enum class SettingGroup : std::uint8_t { A, Recent, B, C, D, E, F, G, H, None };

// What a row does.
enum SettingUse : std::uint8_t {
    kSettingRead = 1,
    kSettingWrite = 2,
    kSettingReadWrite = kSettingRead | kSettingWrite,
    kSettingPanel = 4,   // read only while "RememberStuff" reads true, into `RememberedPanels`
    kSettingShown = 8,   // written only when the edit-options Cut button exists
};

// A row's value, none when the row has no such value.
using SettingValue = std::variant<std::monostate, bool, int, const char*>;
using SettingSlot = std::variant<bool*, int*, std::string*>;

struct SettingRow {
    const char* key;           // the value's name; with `count` > 1 the stem of "key1" ... "keyN"
    SettingKind kind;
    SettingGroup group;
    std::uint8_t use;          // `SettingUse` bits
    SettingValue whenMissing;  // groups A and H
    SettingValue whenGroupFails;
    SettingSlot (*slot)(SettingsValues&, int n);  // the field of entry n (0 unless `count` > 1)
    int count = 1;
    // The values an int row may take; one outside them takes the row's
    // default (or the value the field held) and is reported.
    int min = INT32_MIN;
    int max = INT32_MAX;
};

// The user key's rows, in reading (and writing) order.
std::span<const SettingRow> UserSettingRows();

// The name of entry n (0-based) of a row.
std::string SettingName(const SettingRow& row, int n);

// Reads the settings. `programDir` is the program's folder (the
// compilers' folders are derived from it). Returns the panels to apply when
// "RememberStuff" read true and all five panel values could be read. A value
// of the user key stored with another type than its row's, or outside its
// row's range, adds a sentence to `problems` that names it, its file and the
// value used instead. A settings file that cannot be used (too large,
// unreadable, empty, or with lines that hold no value) adds one sentence
// naming the file and what became of it: an unusable one is moved aside to
// "values.reg.bad" and the defaults are used; one with damaged lines is
// copied there and its good lines are read.
std::optional<RememberedPanels> LoadSettings(TVeskOptions& options, ShellSettings& fields, const std::string& programDir,
                                             std::vector<std::string>* problems = nullptr);

// `TMainForm::SaveSettings`: writes both keys, then compilers.ini into the
// user's settings folder (or, when that fails, into `tempFolder`); the
// program folder, which may be read-only, is not written but for the machine
// key. The user's settings folder is created when it does not exist yet. A
// user key that cannot be opened or created, and a write that the store
// refuses, end with an error text starting with `kSettingsNotSaved` (each
// key's file is written whole or not at all; compilers.ini is then not
// written). A machine key that cannot be opened is skipped, as the registry's
// machine key is for a user without the right to write it. Failures to write
// compilers.ini are silent.
std::optional<std::string> SaveSettings(const TVeskOptions& options, ShellSettings& fields,
                                        const WindowStateForSettings& window, const std::string& tempFolder);

// A selected compiler outside the list (a new user whose "Compiler Type"
// takes its default beside a compiler list the machine already holds)
// selects the compiler that ships with Qelmo, else the first one; an empty
// list is left to the first-start set-up.
void SelectShippedCompilerWhenNone(const std::vector<CompilerLine>& compilers, int& compilerType);

// The user's settings folder (the user key's folder, ending in a separator),
// where the backup compilers.ini is kept; "" when it does not exist yet.
std::string UserSettingsFolder();

// The folder of a configured compiler as the settings derive it from its
// program name: "qv520\" for "qv520.exe", the program folder itself for
// qvladder (which ships beside Qelmo), "qv410\" for any other name.
std::string CompilerFolderFor(const std::string& programDir, const std::string& cmd);

// The lines of compilers.ini (written with CR LF).
std::vector<std::string> CompilersIniLines(const std::vector<CompilerLine>& compilers);

}  // namespace qelmo
