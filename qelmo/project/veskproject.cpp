/*
 * Keeps a project's files as a flat list of entries linked by parent indexes, and decides which
 * must be compiled and with what settings. Entries, ParentIndex and EntryFlags are parallel, so
 * adding, removing and purging must keep them in step. Removal first marks a subtree in place and
 * then closes the gaps, after which indexes taken earlier are stale. Rebuild checks compare
 * fixed-width time stamps as text and walk the parent links downwards. Compiler choices are held
 * both here and in the compiler object's Settings, and compiles go through that object.
 */
#include "qelmo/project/veskproject.h"

#include "platform/clock.h"
#include "platform/path.h"
#include "qelmo/project/texthelpers.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace qelmo {

namespace {

// Stamps must keep this exact width: text comparison then orders them by time, and the category
// always sits at offset 15 of a line.
constexpr size_t StampLen = 14;

}  // namespace

// Shared by every project constructed with null options; reached only through Opts, which hands it
// out as const.
CompilerOptions VeskProject::DefaultOptions_;

std::string ProjectEntry::Text() const {
    std::string text;
    if (!HasKind()) return text;
    text.reserve(kWhole + Name.size());
    text += Kind;
    // Held - 1 cannot wrap, because an entry without a kind has already returned. A removed entry
    // has Held 1, so no stamp characters follow its "X"; a whole entry writes all 14.
    text.append(Stamp, 0, std::min(Stamp.size(), Held - 1));
    if (HasCategory()) text += Category;
    if (HasState()) text += State;
    text.append(Name);
    return text;
}

ProjectEntry MakeProjectEntry(char kind, std::string_view stamp, char category, char state, std::string_view name) {
    return {kind, std::string(stamp), category, state, std::string(name), ProjectEntry::kWhole};
}

// Held is set first, since the HasKind, HasCategory and HasState tests depend on it. A line of 10
// characters gives Held 10, a kind and a 9-character stamp; category, state and name keep their
// neutral values, and Text writes the same 10 characters back.
ProjectEntry ParseProjectEntry(std::string_view line) {
    ProjectEntry e;
    e.Held = std::min(line.size(), ProjectEntry::kWhole);
    if (e.HasKind()) e.Kind = line[0];
    if (e.Held > 1) e.Stamp = std::string(line.substr(1, std::min(StampLen, e.Held - 1)));
    if (e.HasCategory()) e.Category = line[15];
    if (e.HasState()) e.State = line[16];
    if (line.size() > ProjectEntry::kWhole) e.Name = std::string(line.substr(ProjectEntry::kWhole));
    return e;
}

ProjectEntry RemovedEntry() { return ParseProjectEntry("X"); }

// Both index arrays start at full capacity rather than at the entry count, so a new entry finds
// its slot already holding parent -1 and flag 0. The compiler object gets a pointer to this
// project's own MessageFiles.
VeskProject::VeskProject(const CompilerOptions* options)
    : Options(options),
      Compiler(std::make_unique<NullCompiler>()),
      ParentIndex(InitialCapacity, -1),
      EntryFlags(InitialCapacity, 0) {
    Compiler->MessageFiles = &MessageFiles;
    CodeHintOn[0] = CodeHintOn[1] = CodeHintOn[2] = 1;
}

VeskProject::~VeskProject() = default;

// ---- Entries ------------------------------------------------------------------

int VeskProject::AddFile(const std::string& name, bool compile) {
    if (name.empty()) return -1;
    // Looking for the name first keeps a file from being entered twice. An entry found here is
    // returned untouched, so `compile` has no effect on it; AddFileWithState sets the state
    // afterwards for that reason.
    int present = FindFile(name);
    if (present >= 0) return present;
    const ProjectFileKind& kind = FileKindOfName(name);
    // A file the build passes over, added without the compile mark, gets a
    // stamp no output is newer than.
    const bool passed = !compile && kind.build == KindBuild::None;
    Entries.push_back(MakeProjectEntry(kind.letter, passed ? NoCompileStamp : GetFileTimeStamp(name), ' ',
                                       compile ? '1' : '0', name));
    int index = EntryCount() - 1;
    // The entry is already in the list here, so the arrays are grown for its own index. Its parent
    // stays -1 until a caller links it.
    GrowIndexArrays(index);
    return index;
}

int VeskProject::AddFileWithState(const std::string& name, bool compile) {
    int index = AddFile(name, compile);
    if (index >= 0) SetFileState(index, compile ? '3' : '2');
    return index;
}

std::string VeskProject::GetFileName(int i) const { return InRange(i) ? Entries[i].Name : std::string(); }

char VeskProject::GetFileKindAt(int i) const {
    if (!InRange(i) || !Entries[i].HasKind()) return ' ';
    return Entries[i].Kind;
}

const ProjectFileKind& VeskProject::KindAt(int i) const { return FileKindOfLetter(GetFileKindAt(i)); }

char VeskProject::GetFileCategory(int i) const {
    if (!InRange(i) || !Entries[i].HasCategory()) return ' ';
    return Entries[i].Category;
}

void VeskProject::SetFileCategory(int i, char c) {
    // An unknown letter is ignored and the old category stays. The digit given to SetFileState, by
    // contrast, is stored unchecked.
    if (c != ' ' && c != 'D' && c != 'X' && c != 'S') return;
    if (!InRange(i) || !Entries[i].HasCategory()) return;
    Entries[i].Category = c;
}

char VeskProject::GetFileCategoryByName(const std::string& name) const {
    // The name is made absolute before the search because entries normally hold full paths.
    std::string full = platform::path::absolute(name);
    for (int i = 0; i < EntryCount(); ++i)
        if (platform::path::sameFile(GetFileName(i), full)) return GetFileCategory(i);
    return ' ';
}

char VeskProject::GetFileState(int i) const {
    if (!InRange(i) || !Entries[i].HasState()) return '0';
    return Entries[i].State;
}

void VeskProject::SetFileState(int i, char digit) {
    if (!InRange(i) || !Entries[i].HasState()) return;
    Entries[i].State = digit;
}

std::string VeskProject::GetEntryTimeStamp(int i) const {
    // The single space sorts below every digit, so an entry without a full stamp never counts as
    // newer than an output in NeedsRebuild.
    if (!InRange(i) || !Entries[i].HasCategory()) return " ";
    return Entries[i].Stamp;
}

// Zero padding makes 5 March 2024, 14:07:09 into "20240305140709", so a later time is also the
// greater text. Anything but a regular file, a folder for instance, counts as missing, and the
// zeros it gets sort below any real time.
std::string VeskProject::GetFileTimeStamp(const std::string& name) {
    struct stat st{};
    if (name.empty() || ::stat(platform::path::toNative(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return MissingStamp;
    std::tm t = platform::clock::localTime(st.st_mtime);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    std::string stamp(buf);
    // A year beyond 9999 cannot be held in the fixed width.
    return stamp.size() == StampLen ? stamp : std::string(NoCompileStamp);
}

void VeskProject::UpdateTimeStamp(int i) {
    if (!InRange(i) || !Entries[i].HasState()) return;
    char category = GetFileCategory(i);
    if (category == 'D' || category == 'X') return;
    std::string name = GetFileName(i);
    // A file that is gone leaves the entry as it is: the project still names
    // it with what it held, and it is not written otherwise for a look.
    const std::string stamp = GetFileTimeStamp(name);
    if (stamp == MissingStamp) return;
    Entries[i] = MakeProjectEntry(GetFileKindAt(i), stamp, category, GetFileState(i), name);
}

char VeskProject::GetFileKind(std::string_view extension) { return FileKindOfExtension(extension).letter; }

char VeskProject::GetFileKindOfName(std::string_view name) { return FileKindOfName(name).letter; }

int VeskProject::FindFile(const std::string& name) const {
    for (int i = 0; i < EntryCount(); ++i)
        if (platform::path::sameFile(GetFileName(i), name)) return i;
    return -1;
}

// Only the name and kind letter change; stamp, category and state stay. If another entry already
// has the new name, the purge shifts later entries down, so callers must look up their indexes
// again. Removed and short entries have no name and are passed over.
void VeskProject::RenameFile(int i, const std::string& newName) {
    if (!InRange(i) || newName.empty() || Entries[i].Name.empty()) return;
    for (int j = 0; j < EntryCount(); ++j) {
        if (j != i && platform::path::sameFile(GetFileName(j), newName)) {
            RemoveFileTree(i);
            PurgeRemovedFiles();
            return;
        }
    }
    Entries[i].Name = newName;
    Entries[i].Kind = GetFileKindOfName(newName);
}

// Turns the parent links round into one list of children per entry. Scanning upwards leaves each
// list in index order. Negative parents and those past the last entry are dropped, so the walks
// can index by any child or parent found here.
std::vector<std::vector<int>> VeskProject::ChildLists() const {
    std::vector<std::vector<int>> children(Entries.size());
    for (int j = 0; j < EntryCount() && j < static_cast<int>(ParentIndex.size()); ++j) {
        int p = ParentIndex[j];
        if (p >= 0 && p < EntryCount()) children[p].push_back(j);
    }
    return children;
}

bool VeskProject::RemoveFileTree(int i) {
    if (!InRange(i)) return false;
    RemoveFileTrees({i});
    return true;
}

// Entries are only overwritten with the removed mark, never erased, so the child lists and the
// roots stay valid for the whole walk. Call PurgeRemovedFiles afterwards to take them out of the
// list.
void VeskProject::RemoveFileTrees(const std::vector<int>& roots) {
    // The subtrees are walked with an explicit stack and a visited mark, so
    // that parent links read from a project file that form a cycle cannot loop.
    std::vector<std::vector<int>> children = ChildLists();
    std::vector<bool> visited(Entries.size(), false);
    std::vector<int> stack;
    for (int r : roots) {
        if (InRange(r) && !visited[r]) {
            // Marking on push rather than on pop keeps a root that also lies below another root
            // from being stacked twice.
            visited[r] = true;
            stack.push_back(r);
        }
    }
    while (!stack.empty()) {
        int n = stack.back();
        stack.pop_back();
        for (int c : children[n]) {
            if (!visited[c]) {
                visited[c] = true;
                stack.push_back(c);
            }
        }
        Entries[n] = RemovedEntry();
        if (n < static_cast<int>(ParentIndex.size())) {
            ParentIndex[n] = -2;
            EntryFlags[n] = 0;
        }
    }
}

void VeskProject::PurgeRemovedFiles() {
    const int count = EntryCount();
    // Slots limits access to the index arrays when there are more entries than array positions.
    const int slots = std::min<int>(count, static_cast<int>(ParentIndex.size()));
    // removedBefore[k]: the purged entries below index k.
    std::vector<int> removedBefore(static_cast<size_t>(count) + 1, 0);
    // A running total, so each link is corrected by one subtraction. With entries A, X, C, D the
    // totals are 0, 0, 1, 1, 1; if D's parent is C at index 2, the link becomes 2 - 1 = 1, which
    // is C's new place.
    for (int j = 0; j < count; ++j) removedBefore[j + 1] = removedBefore[j] + (Entries[j].IsRemoved() ? 1 : 0);
    if (removedBefore[count] == 0) return;
    int to = 0;
    for (int j = 0; j < count; ++j) {
        if (Entries[j].IsRemoved()) continue;
        if (j < slots) {
            int p = ParentIndex[j];
            if (p >= 0 && p < count && Entries[p].IsRemoved())
                p = -1;  // a link to a purged entry would name its successor
            else if (p >= 0)
                p -= removedBefore[std::min(p, count)];
            ParentIndex[to] = p;
            EntryFlags[to] = EntryFlags[j];
        }
        // `to` never passes `j`, so a move down cannot overwrite an entry that is still to be
        // read. The test avoids moving an entry onto itself.
        if (to != j) Entries[to] = std::move(Entries[j]);
        ++to;
    }
    // The freed tail goes back to parent -1 and flag 0, because AddFile reuses these positions
    // without setting them.
    for (int j = to; j < slots; ++j) {
        ParentIndex[j] = -1;
        EntryFlags[j] = 0;
    }
    Entries.resize(static_cast<size_t>(to));
}

void VeskProject::GrowIndexArrays(int i) {
    // Keeps spare room above the newest entry: at capacity 2000, index 1951 is the first to grow
    // the arrays, to 3000. One call adds a single step, which suits entries added one at a time.
    if (i > Capacity - 50) {
        Capacity += CapacityStep;
        ParentIndex.resize(Capacity, -1);
        EntryFlags.resize(Capacity, 0);
    }
}

bool VeskProject::NeedsRebuild(int i) {
    if (!InRange(i) || KindAt(i).build != KindBuild::Included) return false;
    char category = GetFileCategory(i);
    if (category == 'D' || category == 'X') return false;
    // Refreshes the stored stamp from disk; the state read next is not altered by it.
    UpdateTimeStamp(i);
    char state = GetFileState(i);
    if (state == '1' || state == '3') return true;
    std::string name = GetFileName(i);
    // For other compiler kinds the output is the file itself, so its own time can never be newer
    // and only the compile mark or a dependant can ask for a rebuild.
    std::string output = (CompilerKind == 0 || CompilerKind == 1) ? platform::path::changeExtension(name, ".hex") : name;
    std::string outputStamp = GetFileTimeStamp(output);
    // The file's own time (a file that is gone is older than any output).
    if (GetFileTimeStamp(name) > outputStamp) return true;
    std::vector<int> dependants;
    int n = CollectDependants(i, dependants, 0);
    for (int k = 0; k < n; ++k)
        if (GetEntryTimeStamp(dependants[k]) > outputStamp) return true;
    return false;
}

int VeskProject::CollectDependants(int i, std::vector<int>& indexes, int count) const {
    if (count < 0) count = 0;
    // Keeps the first `count` indexes already collected and drops the rest, so results of several
    // calls can be joined. The returned number includes those kept.
    indexes.resize(static_cast<size_t>(count));
    if (!InRange(i)) return count;
    std::vector<std::vector<int>> children = ChildLists();
    std::vector<bool> visited(Entries.size(), false);
    // Marking the start keeps it out of its own result even when the links lead back to it. If 1
    // has children 2 and 4, and 2 has child 3, starting at 1 gives 2, 3, 4.
    visited[i] = true;
    // Pre-order: each child, then its own subtree, children in index order.
    struct Frame {
        int node;
        size_t next;
    };
    std::vector<Frame> stack{{i, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= children[f.node].size()) {
            stack.pop_back();
            continue;
        }
        // The position is advanced before the push below, because push_back may reallocate the
        // stack and leave `f` dangling.
        int c = children[f.node][f.next++];
        if (visited[c]) continue;
        visited[c] = true;
        indexes.push_back(c);
        stack.push_back({c, 0});
    }
    return static_cast<int>(indexes.size());
}

void VeskProject::Clear() {
    // The arrays are refilled, not shrunk, so Capacity still matches their length.
    std::fill(ParentIndex.begin(), ParentIndex.end(), -1);
    std::fill(EntryFlags.begin(), EntryFlags.end(), 0);
    Entries.clear();
    RunParams.clear();
    CurrentParams.clear();
    RunWorkDir.clear();
    FileName.clear();
    ExtraCompileSwitches.clear();
    TurnOffWarnings = true;
    OverrideTabSize = 0;
    ApplicationType = 0;
    ClockMHz = 9;
    // Closing a project keeps the chosen compiler. The folder comes from the compiler object's
    // Settings, so CompilerFolder is brought in line with it.
    SetCompiler(CompilerKind, CompilerCommand, Compiler->Settings.Folder);
    SetOutputViews();
}

// ---- Compiler -------------------------------------------------------------------

void VeskProject::SetCompilerObject(std::unique_ptr<ProjectCompiler> compiler) {
    // Null is replaced by a NullCompiler, so Compiler can be used without a check throughout the
    // class. The settings are copied in below, so SetCompiler may be called before or after this.
    Compiler = compiler ? std::move(compiler) : std::make_unique<NullCompiler>();
    Compiler->MessageFiles = &MessageFiles;
    Compiler->Settings.Kind = CompilerKind;
    Compiler->Settings.ProgramName = CompilerCommand;
    Compiler->Settings.Folder = CompilerFolder;
}

void VeskProject::SetCompiler(int kind, const std::string& command, const std::string& folder) {
    std::string cmd = Trimmed(platform::path::changeExtension(command, ""));
    CompilerKind = kind;
    CompilerCommand = cmd;
    CompilerFolder = folder;
    Compiler->Settings.Kind = kind;
    Compiler->Settings.ProgramName = cmd;
    Compiler->Settings.Folder = folder;
}

// With `useOptions` the values come from the IDE options according to CompilerKind; without it
// they come from the project's own fields. Only Settings.Kind is changed, CompilerKind is not.
// Settings that a branch does not name keep their earlier values.
void VeskProject::ConfigureCompiler(bool useOptions) {
    CompilerSettings& s = Compiler->Settings;
    const CompilerOptions& o = Opts();
    if (useOptions && CompilerKind == 0) {
        s.Kind = 0;
        s.StayOpen = o.MSDOSStayOpen;
        s.ExtraParams = o.ExtraQv410Switches;
        s.Warnings = true;
    } else if (useOptions && CompilerKind == 1) {
        s.Kind = 1;
        s.ClockMHz = o.ClpMHz;
        s.StayOpen = false;
        s.ExtraParams = o.ExtraQv520Switches;
        s.Warnings = true;
        s.RamSize = o.RamMem;
        s.SwitchW = o.MenosW;
        s.SwitchM = o.MenosM;
        s.SwitchL = o.MenosL;
        s.UseExtra = o.OtherPar;
    } else if (useOptions) {
        s.Kind = 1;
        s.ClockMHz = o.ClpMHz;
        s.StayOpen = false;
        s.ExtraParams.clear();
        s.Warnings = true;
    } else {
        s.Kind = 1;
        s.ClockMHz = ClockMHz;
        s.StayOpen = false;
        s.ExtraParams = ExtraCompileSwitches;
        s.Warnings = TurnOffWarnings;
    }
    s.ApplicationType = ApplicationType;
}

bool VeskProject::CompileEntrySource(int i, int& errors, int& warnings, bool& cancelled) {
    if (!InRange(i) || KindAt(i).build != KindBuild::Included) return false;
    char category = GetFileCategory(i);
    if (category == 'D' || category == 'X') return false;
    UpdateTimeStamp(i);
    std::string source = GetFileName(i);
    std::string target = platform::path::changeExtension(source, ".hex");
    // The compile mark goes whatever the outcome of the compile.
    char state = GetFileState(i);
    // Only the compile mark is taken off: '1' becomes '0' and '3' becomes '2', so the copy mark
    // survives.
    if (state == '1') SetFileState(i, '0');
    if (state == '3') SetFileState(i, '2');
    // A source that already ends in ".hex" would be its own output, so it is refused. On this and
    // the earlier false returns the compiler is not called and the error counts are left as the
    // caller set them.
    if (EqualNoCase(source, target)) return false;
    return Compiler->Compile(source, target, errors, warnings, cancelled);
}

// Compiles by name, without needing an entry or touching any state mark. An empty target puts the
// output beside the source; a given target has its extension replaced by ".hex".
bool VeskProject::CompileSourceFile(const std::string& source, const std::string& target, int& errors, int& warnings,
                                    bool& cancelled) {
    if (source.empty()) return false;
    if (FileKindOfName(source).build != KindBuild::Included) return false;
    std::string output = platform::path::changeExtension(target.empty() ? source : target, ".hex");
    if (EqualNoCase(source, output)) return false;
    return Compiler->Compile(source, output, errors, warnings, cancelled);
}

void VeskProject::Cancel() { Compiler->CancelFlag = true; }

void VeskProject::BuildHookA(std::vector<std::string>&) {}
void VeskProject::BuildHookB(std::vector<std::string>&) {}

void VeskProject::SetOutputViews() {
    Compiler->ClearOutputViews();
    MessageFiles.clear();
}

std::string VeskProject::GetMessageFile(int i) const {
    if (i < 0 || i >= static_cast<int>(MessageFiles.size())) return {};
    return MessageFiles[i];
}

// ---- Defaults and settings ---------------------------------------------------------

std::string VeskProject::ResetProjectDefaults(const std::string& tempFolder) {
    ClockMHz = Opts().ClpMHz;
    ApplicationType = 0;
    TempFolder = tempFolder;
    // The separator is added before OutputName is joined: "/tmp/q" gives "/tmp/q/Project1.hex". An
    // empty folder gets none, as "/" would point to the root.
    if (!TempFolder.empty() && !platform::path::isSeparator(TempFolder.back())) TempFolder += '/';
    OutputName = TempFolder + "Project1.hex";
    SetOutputViews();
    return OutputName;
}

void VeskProject::SetTargetFileName(const std::string& name) {
    if (OutputName.empty()) return;
    if (!name.empty())
        OutputName = platform::path::changeExtension(name, "");
    else if (ApplicationType == 0)
        OutputName = platform::path::changeExtension(OutputName, ".hex");
}

std::uint8_t VeskProject::GetSearchCategoryChecked(int i) const {
    return (i >= 0 && i < CodeHintCount) ? CodeHintOn[i] : 0;
}

void VeskProject::SetSearchCategoryChecked(int i, std::uint8_t value) {
    if (i >= 0 && i < CodeHintCount) CodeHintOn[i] = value;
}

// ---- Define tables -------------------------------------------------------------------

void VeskProject::ClearDefines() {
    for (int k = 0; k < defkind::TableCount; ++k) {
        // Assign sets the length and empties every slot in one step, so repeated calls end in the
        // same state whatever the tables held.
        Defines[k].entries.assign(DefineTableInfos[k].size, std::nullopt);
        Defines[k].maxUsed = 0;
    }
    HMIModelName = "0";
}

}  // namespace qelmo
