// `VeskProject`: the project model of the IDE. One instance lives as long as
// the main window; closing a project empties it (`Clear`), loading a project
// file fills it again (projectfile.h).
//
// Every project file is one `ProjectEntry`; its text form is the project
// file's line for it (see `ProjectEntry`). Its kind letter gives the row of
// the file kinds (filekinds.h) that says what the IDE does with the file.
//
// Indexes are entry indexes counted from 0. Out of range indexes and entries too
// short for the asked character give neutral values; nothing here reports an
// error. Everything runs on the user-interface thread, except `Cancel`.
#pragma once

#include "qelmo/project/defines.h"
#include "qelmo/project/filekinds.h"
#include "qelmo/project/projectcompiler.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

// One project file. Its text form, the project file's line, packs the parts:
//   character 1      kind letter (filekinds.h); letters no row names stay as
//                    they stand
//   characters 2-15  time stamp "YYYYMMDDhhmmss" of the file's last write
//                    (local time); "00000000000000" when the file was missing;
//                    "99999999999999" for a file the build passes over, added
//                    without compile mark
//   character 16     category: ' ' ordinary, 'S' ladder subroutine,
//                    'D' documentation, 'X' excluded from compiling and tree
//   character 17     state digit '0'..'3': +1 the compile mark (still to be
//                    compiled), +2 the copy mark (still in the temporary folder)
//   characters 18-   the file name as passed (normally a full path)
// The text "X" marks an entry removed and not yet purged. A line of a
// project file may be shorter than 17 characters: it keeps what it held
// (`Held`), the parts it lacks read as neutral values and are not written.
struct ProjectEntry {
    static constexpr std::size_t kWhole = 17;  // letter, stamp, category, state
    char Kind = '-';
    std::string Stamp;  // 14 digits in a whole entry
    char Category = ' ';
    char State = '0';
    std::string Name;   // empty unless the entry is whole
    std::size_t Held = kWhole;  // of the 17 fixed characters

    bool HasKind() const { return Held > 0; }
    bool HasCategory() const { return Held > 15; }
    bool HasState() const { return Held > 16; }
    bool IsRemoved() const { return Held == 1 && Kind == 'X'; }
    // The kind of the entry's letter.
    const ProjectFileKind& FileKind() const { return FileKindOfLetter(HasKind() ? Kind : ' '); }
    // The project file's line.
    std::string Text() const;
    bool operator==(const ProjectEntry&) const = default;
};

// Builds a whole entry from its parts.
ProjectEntry MakeProjectEntry(char kind, std::string_view stamp, char category, char state, std::string_view name);
// The entry a line of the project file holds; its `Text` is the line again.
ProjectEntry ParseProjectEntry(std::string_view line);
// The mark of an entry removed and not yet purged ("X").
ProjectEntry RemovedEntry();

class VeskProject {
public:
    static constexpr int InitialCapacity = 2000;
    static constexpr int CapacityStep = 1000;
    static constexpr int CodeHintCount = 500;
    static constexpr const char* MissingStamp = "00000000000000";
    static constexpr const char* NoCompileStamp = "99999999999999";

    // `options` is not owned and may be null (then the defaults of
    // CompilerOptions apply). The compiler object is a NullCompiler until
    // `SetCompilerObject` gives the real one.
    explicit VeskProject(const CompilerOptions* options = nullptr);
    ~VeskProject();
    VeskProject(const VeskProject&) = delete;
    VeskProject& operator=(const VeskProject&) = delete;

    // ---- Fields (see the field list of the project model) ----
    const CompilerOptions* Options = nullptr;
    std::string LadderFileName;           // ladder text generator: the diagram being turned into text
    std::string LadderMachineName;        // ladder text generator: its machine name
    // The "[DECLARE]" item has been put into the build text during this build
    // (`GenerateLadderCode` places it once).
    bool LadderDeclareWritten = false;
    std::vector<std::string> BuildLines;  // the program text of the project build file
    std::vector<std::string> DeclareLines;   // written in place of "[DECLARE]"
    std::vector<std::string> FirstRunLines;  // written after "STATE 0:" in place of "[FIRSTRUN]"
    std::unique_ptr<ProjectCompiler> Compiler;
    bool ProjectOpen = false;
    std::vector<ProjectEntry> Entries;
    // Per entry index: the parent entry, -1 none, -2 removed. `Capacity` long;
    // positions at or above the entry count hold -1. A loaded project file may
    // hold any number here; the walks below never loop on a cycle.
    std::vector<std::int32_t> ParentIndex;
    // Per entry index: 1 when Make must compile the entry whatever its stamps say.
    std::vector<std::uint8_t> EntryFlags;
    std::int32_t Capacity = InitialCapacity;
    std::vector<std::string> MessageFiles;  // per message row, the file it belongs to
    std::int32_t CompilerKind = 1;          // 0 QV410, 1 QV-Ladder
    std::string CompilerCommand;            // program file name without extension
    std::string CompilerFolder;
    std::string FileName;                   // the project file (.qpj); "" never saved
    std::string OutputName;
    std::string TempFolder;
    bool TurnOffWarnings = true;
    std::int32_t ApplicationType = 0;       // 0 is written "qv"
    std::string ExtraCompileSwitches;
    std::int32_t ClockMHz = 9;
    std::array<std::uint8_t, CodeHintCount> CodeHintOn{};  // 1, 1, 1, 0, ...
    std::vector<std::string> RunParams;     // oldest first
    std::string CurrentParams;
    std::string RunWorkDir;                 // ends with a separator, or ""
    std::int32_t OverrideTabSize = 0;       // >0 replaces the options' tab size; <0 leaves editors alone
    // The seven define tables, indexed by `DefKind` 0 to 6 (digital inputs,
    // digital outputs, analog inputs, analog outputs, protocol registers,
    // variables, constants). Length 0 until `ClearDefines`.
    std::array<DefineTable, defkind::TableCount> Defines;
    std::vector<std::string> LadderNames;   // ladder diagram names, filled by the project tree
    std::string HMIModelName;               // the HMI model of the HMI definition dialog; not saved

    // ---- Entries ----
    int EntryCount() const { return static_cast<int>(Entries.size()); }
    bool InRange(int i) const { return i >= 0 && i < EntryCount(); }

    // `AddFile`: the index of the entry holding `name` (without regard to
    // case), or a new entry: kind from the extension, the file's stamp, ' ',
    // '1' with `compile`; a '-' file without `compile` gets the nines and '0'.
    int AddFile(const std::string& name, bool compile);
    // `AddFileWithState`: AddFile, then state '3' (compile) or '2' (not), also
    // for an entry that was there already.
    int AddFileWithState(const std::string& name, bool compile);
    std::string GetFileName(int i) const;      // "" out of range or removed
    char GetFileKindAt(int i) const;           // ' ' out of range or empty
    // The kind of entry i's letter (that of a letter no row names out of range).
    const ProjectFileKind& KindAt(int i) const;
    char GetFileCategory(int i) const;         // ' ' out of range or short
    void SetFileCategory(int i, char c);       // only ' ', 'D', 'X', 'S'
    // The category of the first entry whose name equals the full form of `name`.
    char GetFileCategoryByName(const std::string& name) const;
    char GetFileState(int i) const;            // '0' out of range or short
    void SetFileState(int i, char digit);
    std::string GetEntryTimeStamp(int i) const;  // " " out of range or short
    // The last-write time of a file as 14 digits; "00000000000000" when missing.
    static std::string GetFileTimeStamp(const std::string& name);
    // Rewrites the entry's stamp from its file (not for categories 'D' and
    // 'X'); an entry whose file is gone keeps its stamp.
    void UpdateTimeStamp(int i);
    // The letter of the kind of an extension (`FileKindOfExtension`: the
    // extension with its dot, without regard to case).
    static char GetFileKind(std::string_view extension);
    // The same for a file name (its extension decides).
    static char GetFileKindOfName(std::string_view name);
    int FindFile(const std::string& name) const;  // -1 when none
    // Renames entry i. When another entry holds `newName`, entry i is removed
    // instead (with its dependants) and purged. The kind letter follows the
    // new extension.
    void RenameFile(int i, const std::string& newName);
    // Marks entry i and every entry below it "X" (parent -2, flag 0).
    bool RemoveFileTree(int i);
    // RemoveFileTree for several entries at once.
    void RemoveFileTrees(const std::vector<int>& roots);
    // Deletes the "X" entries and closes the gaps in both arrays.
    void PurgeRemovedFiles();
    // Grows both arrays by 1000 when i > Capacity - 50.
    void GrowIndexArrays(int i);
    // True when text entry i must be compiled again (compile mark, or the
    // ".hex" output older than the entry or than one of its dependants).
    bool NeedsRebuild(int i);
    // Appends the whole subtree below i to `indexes` (each child followed by
    // its own subtree) and returns the new count; each entry at most once.
    int CollectDependants(int i, std::vector<int>& indexes, int count) const;
    void Clear();

    // ---- Compiler binding and compiles ----
    // Gives the project its compiler object (the build subsystem's
    // `VeskCompiler`), bound to the current compiler and the message files.
    void SetCompilerObject(std::unique_ptr<ProjectCompiler> compiler);
    void SetCompiler(int kind, const std::string& command, const std::string& folder);
    void ConfigureCompiler(bool useOptions);
    bool CompileEntrySource(int i, int& errors, int& warnings, bool& cancelled);
    bool CompileSourceFile(const std::string& source, const std::string& target, int& errors, int& warnings,
                           bool& cancelled);
    // Sets the compiler object's cancel flag; safe from any thread.
    void Cancel();
    // Called by the project build before it assembles any text; they do nothing.
    void BuildHookA(std::vector<std::string>& lines);
    void BuildHookB(std::vector<std::string>& lines);
    // `SetOutputViews` with no views: clears the compiler's views and empties
    // `MessageFiles`. The views themselves are bound on the compiler object.
    void SetOutputViews();

    // ---- Message files ----
    std::string GetMessageFile(int i) const;

    // ---- Defaults and settings ----
    // The project part of `TMainForm::ResetProjectDefaults`: ClockMHz from the
    // options, ApplicationType 0, TempFolder, OutputName := TempFolder +
    // "Project1.hex", the output views cleared. Returns the output name (the
    // main window's DefaultOutput). The main window binds the compiler
    // (`SelectCompiler`) and rebuilds the tree around it.
    std::string ResetProjectDefaults(const std::string& tempFolder);
    // Nothing when OutputName is empty; else
    // OutputName := `name` without its extension, or, for an empty name with
    // ApplicationType 0, OutputName with the extension ".hex".
    void SetTargetFileName(const std::string& name);
    // Whether code hint category `i` is checked (`CodeHintOn`); 0 out of range.
    std::uint8_t GetSearchCategoryChecked(int i) const;
    void SetSearchCategoryChecked(int i, std::uint8_t value);

    // ---- Define tables ----
    // Empties the seven tables and gives them their sizes; maxUsed := 0;
    // HMIModelName := "0". lastNamed keeps its value.
    void ClearDefines();

private:
    std::vector<std::vector<int>> ChildLists() const;
    static CompilerOptions DefaultOptions_;
    const CompilerOptions& Opts() const { return Options ? *Options : DefaultOptions_; }
};

}  // namespace qelmo
