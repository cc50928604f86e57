/*
 * Reads a project file into the project model and its `ProjectFileState`, and turns both back into
 * the lines of such a file. Opening and reloading both run a `ProjectLoader`, which takes the
 * entries by position and all later lines by key; a reload puts a `ReloadWorkspace` in between so
 * that the windows stay as they are. Saving builds its text with `ProjectFileLines` and first
 * compares the file on disk with the bytes last read or written. The state carries over what the
 * model has no place for, such as unknown lines and screen files, so that a load followed by a
 * save keeps them.
 */
#include "qelmo/project/projectfile.h"

#include "platform/path.h"
#include "platform/text.h"
#include "qelmo/project/documentfile.h"
#include "qelmo/project/texthelpers.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace qelmo {

// The order of the numbers is caret column, caret row, top line, left character, then the ten
// bookmarks, so bookmark 9 lies at index 13. The same order goes into the OpenFile= and
// ClosedFile= lines, so a change here changes how files already written are read.
TabPlace PlaceOfState(const ClosedFileInfo& s) {
    TabPlace n{s.CaretX, s.CaretY, s.TopLine, s.LeftChar};
    for (int b = 0; b < 10; ++b) n[size_t(4 + b)] = s.Bookmarks[size_t(b)];
    return n;
}

// The exact inverse of `PlaceOfState`; the two must be changed together.
ClosedFileInfo StateOfPlace(const TabPlace& n) {
    ClosedFileInfo s;
    s.CaretX = n[0];
    s.CaretY = n[1];
    s.TopLine = n[2];
    s.LeftChar = n[3];
    for (int b = 0; b < 10; ++b) s.Bookmarks[size_t(b)] = n[size_t(4 + b)];
    return s;
}

namespace {

// One row serves both directions: the reader matches the keys, the writer emits them. The keys
// keep their "=" because `ApplyKeyedLine` compares keys with it included.
struct DefineSection {
    const char* header;
    // The index into the project's `Defines`. The rows do not follow this number: constants (6)
    // are written before kinds 4 and 5.
    int kind;
    const char* entryKey;
    const char* lastNamedKey;  // null for constants
    const char* maxUsedKey;
};
// The define sections in the order the writer emits them.
constexpr std::array<DefineSection, 7> DefineSections = {{
    {"[Define Digital Input]", 0, "DefDigIn=", "MaxDigIn=", "CodeDigIn="},
    {"[Define Digital Output]", 1, "DefDigOut=", "MaxDigOut=", "CodeDigOut="},
    {"[Define Analogic Input]", 2, "DefAnaIn=", "MaxAnaIn=", "CodeAnaIn="},
    {"[Define Analogic Output]", 3, "DefAnaOut=", "MaxAnaOut=", "CodeAnaOut="},
    {"[Define Constants]", 6, "DefConst=", nullptr, "CodeConst="},
    {"[Define Protocol Registers]", 4, "DefProtReg=", "MaxProtReg=", "CodeProtReg="},
    {"[Define Variables]", 5, "DefVariable=", "MaxVar=", "CodeVar="},
}};

// A whole text read as a number (blanks before it and a sign allowed);
// `fallback` when it is not one or does not fit.
long long WholeNumber(std::string_view text, long long fallback) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t start = i;
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Past this bound, value * 10 plus a digit could overflow, so the number is given up
        // before the step that would do it.
        if (value > (LLONG_MAX - 9) / 10) return fallback;
        value = value * 10 + (text[i++] - '0');
    }
    // At least one digit is needed and nothing may follow the digits: "-7" gives -7, while "", "-"
    // and "7x" give the fallback.
    if (i == start || i != text.size()) return fallback;
    return negative ? -value : value;
}

// Narrows without wrapping: "3000000000" fits the wider type but not this one, so it gives the
// fallback and not a negative number.
std::int32_t Int32Number(std::string_view text, std::int32_t fallback) {
    long long v = WholeNumber(text, fallback);
    return (v < INT_MIN || v > INT_MAX) ? fallback : static_cast<std::int32_t>(v);
}

// The digits at the front of a text (blanks and a sign allowed), 0 when none.
std::int32_t LeadingNumber(std::string_view text, size_t* end = nullptr) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Adding stops once the value has passed INT_MAX, which keeps it well inside long long,
        // but the digits are still stepped over so that `end` lies behind the whole number.
        // "9999999999" comes out as INT_MAX.
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (end) *end = i;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string YesNo(bool v) { return v ? "yes" : "no"; }

std::string FolderOf(const std::string& file) { return platform::path::directoryWithSeparator(file); }

// A comma follows the last number too, so a name can be put straight behind the list;
// `ParseNumberList` takes whatever follows the last of these commas as the name.
std::string NumberList(const std::int32_t* numbers, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += std::to_string(numbers[k]) + ",";
    return out;
}

std::string PlaceNumbers(const TabPlace& place) { return NumberList(place.data(), int(place.size())); }

std::string StateNumbers(const ClosedFileInfo& s) { return PlaceNumbers(PlaceOfState(s)); }

// A colon anywhere, two leading backslashes or a leading slash count as absolute, so both forms of
// path are recognised whatever system the project is opened on.
bool HeldAbsolute(const std::string& name) {
    return name.find(':') != std::string::npos || (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') ||
           (!name.empty() && name[0] == '/');
}

// A full path of `path` against `folder` (the class library's full-path
// function with the project folder current).
std::string ExpandAgainst(const std::string& folder, const std::string& path) {
    // An empty path stays empty, so that it does not come back as the folder itself; a path with a
    // drive letter is returned without being joined to the folder.
    if (path.empty()) return {};
    std::string native = platform::path::toNative(path);
    if (platform::path::hasDriveLetter(native)) return native;
    return platform::path::normalize(platform::path::join(platform::path::toNative(folder), native));
}

// The state of one load.
class ProjectLoader {
public:
    // `folder_` is worked out from `file_`, which the parameter has already been moved into. This
    // holds because `file_` is declared before `folder_`, and members are initialised in the order
    // of declaration.
    ProjectLoader(VeskProject& project, ProjectFileState& state, ProjectWorkspace& ws, std::string fileName)
        : p_(project), s_(state), ws_(ws), file_(std::move(fileName)), folder_(FolderOf(file_)) {}

    bool Run() {
        // Step 1: what every open does, also one that fails.
        p_.SetOutputViews();
        p_.ClearDefines();
        ws_.AddRecentProject(file_);
        std::string current = folder_;
        // The separator at the end is dropped, except where it is the whole path: "/" must stay
        // "/".
        if (!current.empty() && platform::path::isSeparator(current.back()) && current.size() > 1) current.pop_back();
        ws_.SetCurrentFolder(current);

        std::string bytes, error;
        ws_.SetBusyCursor(true);
        bool read = platform::text::readFile(file_, bytes, error);
        if (read) ws_.SetStatusText(" Project Loaded.");
        ws_.SetBusyCursor(false);
        if (!read) {
            ws_.Messages().Show("Error opening " + platform::path::fileName(file_) + ".", "Open Project Error",
                                DialogIcon::Error);
            return false;
        }

        // Split before the bytes are moved into `KnownBytes`, since `bytes` holds nothing useful
        // afterwards. `SaveProject` compares those bytes with the file to notice a change made
        // outside the IDE.
        const std::vector<std::string> lines = platform::text::splitLines(bytes);
        s_.KnownFile = file_;
        s_.KnownBytes = std::move(bytes);
        // The entries are cleared only after the read succeeded. What follows puts defaults in
        // place for keys the new file may lack, so that nothing of the project open before shows
        // through.
        p_.Clear();
        p_.OutputName = s_.DefaultOutput;
        p_.CodeHintOn.fill(0);
        s_.ClosedFileInfos.clear();
        // The names of new files belong to the project they were made in:
        // nothing of a project open before is written into this one.
        s_.NewFileNames.clear();
        s_.InvisibleFiles.clear();
        s_.InvisibleOfEntries.clear();
        // The workspace's own setting counts until a SaveCurrentOpenFiles= line replaces it; 0 is
        // the value with which tabs are reopened.
        reopen_ = ws_.ReopenFilesValue().value_or(0);
        ws_.UndockedSize(wanted_.w, wanted_.h);
        codeHints_ = ws_.CodeHintFiles();

        long long n = lines.size() >= 2 ? WholeNumber(lines[1], 0) : 0;
        if (n < 0) n = 0;
        LoadEntries(lines, n);
        // What the project holds nothing for is kept with its section.
        s_.KeptLines.clear();
        std::string section;
        for (long long k = 2 * n + 2; k < static_cast<long long>(lines.size()); ++k) {
            const std::string& line = lines[static_cast<size_t>(k)];
            const std::string trimmed = Trimmed(line);
            // The section is remembered only to file unknown lines under it. Known keys are
            // applied wherever they stand, so a key must be unique over the whole file.
            if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
                section = trimmed;
                continue;
            }
            // The line is kept as it stood, untrimmed, so that it is written back unchanged; blank
            // lines are not kept.
            if (!ApplyKeyedLine(line) && !trimmed.empty()) s_.KeptLines.push_back({section, line});
        }
        // Done after the last keyed line, because `MapName` looks names up among the entries while
        // the lines are read, and renaming sooner would change what it compares with.
        ApplyRelativeFileNames();

        // Without a placement line in the file the project manager is left where it is; `wanted_`
        // then holds only starting values.
        if (placementRead_) ws_.ApplyProjectManagerPlacement(wanted_);
        ws_.AlignProjectManager(s_.AlignProjManLeft);
        if (p_.OverrideTabSize != 0) ws_.ApplyEditorOptions();
        ws_.RefreshProjectTree();
        if (!screenSet_.empty()) ws_.LoadScreenSet(screenSet_);
        ws_.ShowProjectControls();
        ws_.RefreshProjectTree();
        ws_.SetCaption("Qelmo - " + platform::path::baseName(file_));
        // The project takes the name only now; up to here the loader works from `file_`, so
        // nothing above may count on `p_.FileName` being the new one.
        p_.FileName = file_;
        p_.ProjectOpen = true;
        ws_.SelectWindow(tabToSelect_);
        return true;
    }

private:
    // Works in two passes: first all entries are taken in with their names as written, then the
    // names are made full. Only when all are known can it be seen that two of them mean the same
    // file.
    void LoadEntries(const std::vector<std::string>& lines, long long n) {
        const long long count = static_cast<long long>(lines.size());
        std::vector<std::string> resolved;
        for (long long i = 0; i < n && n + i + 2 < count; ++i) {
            p_.Entries.push_back(ParseProjectEntry(lines[static_cast<size_t>(i + 2)]));
            int index = p_.EntryCount() - 1;
            std::string f = p_.GetFileName(index);
            // The name is kept without its ending, three characters for ".qv" and four otherwise:
            // "main.qv" gives "main", "notes.txt" gives "notes". An entry without a name adds
            // nothing.
            if (f.empty()) {
            } else if (platform::path::extension(f) == ".qv")
                s_.NewFileNames.push_back(f.substr(0, f.size() - 3));
            else
                s_.NewFileNames.push_back(f.size() >= 4 ? f.substr(0, f.size() - 4) : std::string());
            // Kept at the same position as the entry, an empty name included, since the second
            // pass reads `resolved` by entry index.
            resolved.push_back(f.empty() ? f : ResolveRelativePath(file_, f));
            // The screen files of entries join the invisible files but are marked as coming from
            // an entry, so that the writer does not give them an InvisibleFile= line.
            if (const ProjectFileKind* kind = FileKindOwning(platform::path::extension(f)); kind && kind->Has(kKindOneSet))
                AddInvisible(f, true);
            // The arrays must reach this index before the parent and the flags are stored at it. A
            // parent that is not a number becomes -1.
            p_.GrowIndexArrays(index);
            p_.ParentIndex[index] = Int32Number(lines[static_cast<size_t>(n + i + 2)], -1);
            p_.EntryFlags[index] = 0;
        }
        // The names resolve against the project folder. An entry whose resolved
        // name another entry holds is removed, as a rename onto that name
        // removes the entry being renamed.
        std::unordered_map<std::string, int> holders;
        // Counts how many entries hold each name, without regard to case.
        for (int i = 0; i < p_.EntryCount(); ++i) {
            std::string held = p_.GetFileName(i);
            if (!held.empty()) ++holders[UpperCase1252(held)];
        }
        std::vector<int> duplicates;
        for (int i = 0; i < p_.EntryCount(); ++i) {
            std::string held = p_.GetFileName(i);
            const std::string& name = resolved[i];
            // An entry whose name is already full keeps its count and its place. Two entries
            // "a.qv" both start counted under that name: the first moves its count to the full
            // name, and the second finds that name held and is marked as a duplicate. Had the
            // second been written in full, the first would be the one to go.
            if (held.empty() || name == held) continue;
            --holders[UpperCase1252(held)];
            if (holders[UpperCase1252(name)] > 0) {
                duplicates.push_back(i);
                continue;
            }
            ++holders[UpperCase1252(name)];
            ProjectEntry& entry = p_.Entries[i];
            entry.Name = name;
            // The kind is worked out again, since it depends on the name that has just changed.
            entry.Kind = VeskProject::GetFileKindOfName(name);
        }
        // Removed only after the loop, because taking entries out during it would put `resolved`
        // and the collected indexes out of step with the entries.
        if (!duplicates.empty()) {
            p_.RemoveFileTrees(duplicates);
            p_.PurgeRemovedFiles();
        }
    }

    // Screen files are held relative to the project folder, as the entries
    // are written; an absolute name of an older file comes back relative. A
    // name that reaches a held one, in any form, is not held twice.
    void AddInvisible(const std::string& name, bool ofEntry = false) {
        const std::string full = ResolveRelativePath(file_, name);
        for (const std::string& f : s_.InvisibleFiles) {
            if (!EqualNoCase(ResolveRelativePath(file_, f), full)) continue;
            // Named by a line of its own too: written as one again.
            if (!ofEntry) std::erase(s_.InvisibleOfEntries, f);
            return;
        }
        s_.InvisibleFiles.push_back(MakeRelativePath(folder_, full));
        // Stored in the very form `InvisibleFiles` holds, because the writer and the erase above
        // compare the two lists by exact text.
        if (ofEntry) s_.InvisibleOfEntries.push_back(s_.InvisibleFiles.back());
    }

    // The name as the relative file names map it, then made full.
    std::string MapName(const std::string& name) const {
        // The first relative name whose entry matches decides, even when its file does not exist;
        // the name then stays as given and is only made full against the project folder.
        std::string mapped = name;
        if (!name.empty() && !folder_.empty()) {
            for (const auto& [index, path] : relative_) {
                if (index == -1 || !EqualNoCase(name, p_.GetFileName(index))) continue;
                std::string full = ExpandAgainst(folder_, path);
                if (!full.empty() && platform::path::exists(full)) mapped = full;
                break;
            }
        }
        return FullName(mapped);
    }

    // A project without any screen-set entry accepts every set, which is why the result at the end
    // depends on whether such an entry was seen.
    bool IsProjectSet(const std::string& fullName) const {
        bool entries = false;
        for (int i = 0; i < p_.EntryCount(); ++i) {
            if (!p_.KindAt(i).Has(kKindOneSet)) continue;
            entries = true;
            if (EqualNoCase(MapName(p_.GetFileName(i)), fullName)) return true;
        }
        return !entries;
    }

    std::string FullName(const std::string& name) const {
        if (name.empty()) return name;
        return ResolveRelativePath(file_, name);
    }

    // False for a line the project holds nothing for.
    bool ApplyKeyedLine(const std::string& line) {
        // Split at the first "=", so a value may itself hold that sign, as compiler switches do.
        // The value is not trimmed.
        size_t eq = line.find('=');
        if (eq == std::string::npos) return false;
        std::string key = line.substr(0, eq + 1);
        std::string value = line.substr(eq + 1);
        auto is = [&key](const char* k) { return EqualNoCase(key, k); };

        if (is("RelativeFileName=")) {
            // The pair is only stored here and used by `MapName` and `ApplyRelativeFileNames`.
            // "3,src/a.qv" gives index 3 and the path; without a comma the path is empty, and a
            // bad index becomes -1, which both of them skip.
            size_t comma = value.find(',');
            std::string indexText = value.substr(0, comma);
            std::string path = comma == std::string::npos ? std::string() : value.substr(comma + 1);
            relative_.emplace_back(Int32Number(indexText, -1), path);
        } else if (is("Output=")) {
            // The writer stores the file name alone, so the target is placed in the folder the
            // project is opened from.
            p_.OutputName = ResolveRelativePath(file_, value);
        } else if (is("ApplicationType=")) {
            p_.ApplicationType = 0;
            p_.SetTargetFileName(file_);
        } else if (is("WindowsApp=")) {
            p_.ApplicationType = 0;
        } else if (is("TurnOffWarnings=")) {
            p_.TurnOffWarnings = EqualNoCase(value, "yes");
        } else if (is("ExtraCompileSwitches=")) {
            p_.ExtraCompileSwitches = value;
        } else if (is("OverrideTabSize=")) {
            p_.OverrideTabSize = Int32Number(value, 0);
        } else if (is("SaveCurrentOpenFiles=")) {
            // Anything but exactly "0" counts as 1. The line has to come before the OpenFile=
            // lines it governs, which is how the writer orders the sections.
            reopen_ = value == "0" ? 0 : 1;
            ws_.SetReopenFiles(reopen_);
        } else if (is("InvisibleFile=")) {
            AddInvisible(value);
        } else if (is("OpenFile=")) {
            ApplyOpenFile(value);
        } else if (is("CurrentOpenFile=")) {
            ApplyCurrentOpenFile(value);
        } else if (is("ClosedFile=")) {
            TabPlace n{};
            std::optional<std::string> name = ParseNumberList(value, n.data(), int(n.size()));
            // `ParseNumberList` gives a name only when all the numbers are there, so a shorter
            // line adds no record.
            if (name && value.find(',') != std::string::npos)
                s_.ClosedFileInfos.push_back({MapName(*name), StateOfPlace(n)});
        } else if (is("ProjManDocked=")) {
            wanted_.docked = EqualNoCase(value, "yes");
            placementRead_ = true;
        } else if (is("ProjManVisible=")) {
            wanted_.visible = EqualNoCase(value, "yes");
            placementRead_ = true;
        } else if (is("ProjManPos=")) {
            // Starting from the present values lets a short line change only what it gives:
            // "10,20" sets x and y and leaves the size. The result of `ParseNumberList` is not
            // needed, since four numbers without a comma at the end never give a name.
            std::int32_t n[4] = {wanted_.x, wanted_.y, wanted_.w, wanted_.h};
            ParseNumberList(value, n, 4);
            wanted_.x = n[0];
            wanted_.y = n[1];
            wanted_.w = n[2];
            wanted_.h = n[3];
            placementRead_ = true;
        } else if (is("ProjManPage=")) {
            // Read and not applied.
        } else if (is("ProjManAlignLeft=")) {
            s_.AlignProjManLeft = EqualNoCase(value, "yes");
            ws_.SetAlignMenuChecks(s_.AlignProjManLeft);
        } else if (is("Toolbar=")) {
            ws_.SetToolbarVisible(EqualNoCase(value, "yes"));
        } else if (is("CodeWndState=")) {
            std::int32_t v = Int32Number(value, 0);
            if (v >= 0 && v <= 2) ws_.SetCodeWindowState(v);
        } else if (is("CodeWndPos=")) {
            // Bounds matter only for a window in state 0, so CodeWndState= must have been applied
            // before. The line still counts as known, otherwise it would be kept and written a
            // second time.
            if (ws_.CodeWindowState() != 0) return true;
            std::int32_t n[4] = {};
            ParseNumberList(value, n, 4);
            // Four zeros stand for no position, which is what the writer puts there when the
            // window is not in state 0.
            if (n[0] || n[1] || n[2] || n[3]) ws_.SetCodeWindowBounds(n[0], n[1], n[2], n[3]);
        } else if (is("CodeHintFile=")) {
            for (size_t i = 0; i < codeHints_.size() && i < VeskProject::CodeHintCount; ++i)
                if (EqualNoCase(codeHints_[i], value)) p_.CodeHintOn[i] = 1;
        } else if (is("CurrentParams=")) {
            p_.CurrentParams = value;
        } else if (is("RunParam=")) {
            p_.RunParams.push_back(value);
        } else if (is("RunWorkDir=")) {
            p_.RunWorkDir = value;
        } else {
            return ApplyDefineLine(key, value);
        }
        return true;
    }

    void ApplyOpenFile(const std::string& value) {
        // A line without numbers holds just a name and is opened as code, whatever its kind and
        // whatever `reopen_` says.
        if (value.find(',') == std::string::npos) {
            ws_.OpenCodeFile(FullName(value));
            return;
        }
        TabPlace n{};
        std::optional<std::string> parsed = ParseNumberList(value, n.data(), int(n.size()));
        if (!parsed) return;  // a short line names no file
        std::string name = MapName(*parsed);
        const ProjectFileKind& kind = FileKindOfName(name);
        if (reopen_ == 0 && kind.Has(kKindReopened) && kind.window != Window::None)
            ws_.OpenAtPlace(kind.window, name, n);
        // A project with screen entries has one of them as its set (a file
        // named here by an older save may be another set).
        if (kind.Has(kKindOneSet) && screenSet_.empty() && IsProjectSet(name)) screenSet_ = name;
    }

    void ApplyCurrentOpenFile(const std::string& value) {
        std::string name = MapName(value);
        const Window window = FileKindOfName(name).window;
        // A file no window opens shows as text.
        tabToSelect_ = window == Window::None ? Window::Code : window;
        ws_.ShowCurrentFile(tabToSelect_, name);
    }

    // False for a key the project does not know.
    bool ApplyDefineLine(const std::string& key, const std::string& value) {
        // Tries each section's keys in turn, without asking which section the line stood in.
        for (const DefineSection& d : DefineSections) {
            DefineTable& table = p_.Defines[d.kind];
            if (EqualNoCase(key, d.entryKey)) {
                size_t colon = value.find(':');
                if (colon == std::string::npos) return true;
                // The file counts from 1 and the table from 0: "DefDigIn=3:Start,key" puts
                // "Start,key" into entry 2. A line without a colon or with an index outside the
                // table counts as known, so it is dropped and not kept.
                long long index = static_cast<long long>(LeadingNumber(value.substr(0, colon))) - 1;
                if (index < 0 || index >= table.Length()) return true;
                table.entries[static_cast<size_t>(index)] = value.substr(colon + 1);
                return true;
            }
            if (d.lastNamedKey && EqualNoCase(key, d.lastNamedKey)) {
                table.lastNamed = LeadingNumber(value);
                return true;
            }
            if (EqualNoCase(key, d.maxUsedKey)) {
                table.maxUsed = LeadingNumber(value);
                return true;
            }
        }
        // "DefIHM=" of older files is dropped; any other key is kept.
        return EqualNoCase(key, "DefIHM=");
    }

    // Renames each entry to its relative name read against the project
    // folder, where that file exists and differs from the entry's name.
    void ApplyRelativeFileNames() {
        // Filled anew for each load, before the early return, so that no names of an earlier
        // project remain.
        s_.RelativeNamed.clear();
        if (folder_.empty()) return;
        for (const auto& [index, path] : relative_) {
            // The index comes from the file and may point at no entry, so it is tested before use;
            // it is tested again below because the rename may change the entries.
            if (index == -1 || path.empty() || !p_.InRange(index)) continue;
            std::string full = ExpandAgainst(folder_, path);
            if (!full.empty() && platform::path::exists(full) && !EqualNoCase(full, p_.GetFileName(index)))
                p_.RenameFile(index, full);
            // Read after the rename, so the list holds the name the entry ends with. The writer
            // compares by exact text to keep the line of a file that no longer exists.
            if (p_.InRange(index)) s_.RelativeNamed.push_back(p_.GetFileName(index));
        }
    }

    VeskProject& p_;
    ProjectFileState& s_;
    ProjectWorkspace& ws_;
    std::string file_;
    std::string folder_;
    // Entry index and relative path as the lines give them, in file order; the indexes are not
    // checked until use.
    std::vector<std::pair<std::int32_t, std::string>> relative_;
    std::vector<std::string> codeHints_;
    int reopen_ = 0;
    ProjectManagerPlacement wanted_;
    // Set by the docked, visible and position lines, not by ProjManPage= or ProjManAlignLeft=.
    bool placementRead_ = false;
    std::string screenSet_;
    Window tabToSelect_ = Window::Code;
};

// The workspace of a reload: the project's model, tree, caption and status
// go through; the windows (tabs, carets, ladder positions, the screen set,
// the project manager's placement) and the recent list stay as they are.
class ReloadWorkspace : public ProjectWorkspace {
public:
    // A workspace method not overridden here runs the base class's own body and does not reach the
    // real workspace. A new method that a reload should pass on needs its forward in this class.
    explicit ReloadWorkspace(ProjectWorkspace& ws) : ws_(ws) {}
    std::optional<int> ReopenFilesValue() const override { return ws_.ReopenFilesValue(); }
    void SetReopenFiles(int v) override { ws_.SetReopenFiles(v); }
    void UndockedSize(int& w, int& h) const override { ws_.UndockedSize(w, h); }
    std::vector<std::string> CodeHintFiles() const override { return ws_.CodeHintFiles(); }
    void SetCurrentFolder(const std::string& f) override { ws_.SetCurrentFolder(f); }
    void ApplyEditorOptions() override { ws_.ApplyEditorOptions(); }
    void RefreshProjectTree() override { ws_.RefreshProjectTree(); }
    void ShowProjectControls() override { ws_.ShowProjectControls(); }
    void SetCaption(const std::string& c) override { ws_.SetCaption(c); }
    void SetStatusText(const std::string& t) override { ws_.SetStatusText(t); }
    void SetBusyCursor(bool b) override { ws_.SetBusyCursor(b); }
    MessageBoxService& Messages() override { return ws_.Messages(); }

private:
    ProjectWorkspace& ws_;
};

}  // namespace

// Decides both what a save leaves out and what a reload carries over, so the two agree on which
// files are new.
bool InTempFolder(const ProjectFileState& state, const std::string& fileName) {
    for (const std::string& folder : state.TempFolders)
        if (platform::path::isInside(fileName, folder)) return true;
    return false;
}

// Gives the text after the n-th comma, which may hold commas itself, or nullopt when there are
// fewer than n. Numbers met before that are stored all the same: with n = 4, "10,20,300,400" fills
// all four and still returns nullopt. A field that is not a number is stored as 0.
std::optional<std::string> ParseNumberList(const std::string& value, std::int32_t* numbers, int n) {
    size_t pos = 0;
    for (int k = 0; k < n; ++k) {
        if (pos > value.size()) return std::nullopt;
        size_t comma = value.find(',', pos);
        std::string field = value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        numbers[k] = Int32Number(field, 0);
        if (comma == std::string::npos) return std::nullopt;
        pos = comma + 1;
    }
    return value.substr(pos);
}

// Reads the folder from `p.FileName`, so the caller must have set it to the file being written. It
// also changes the project: the last-named and highest-used numbers of the define tables are
// brought up to date on the way.
std::vector<std::string> ProjectFileLines(VeskProject& p, ProjectFileState& s, ProjectWorkspace& ws) {
    const std::string folder = FolderOf(p.FileName);
    auto rel = [&folder](const std::string& name) { return MakeRelativePath(folder, name); };

    // New files still in the temporary folder are left out; the entries
    // after them move up, and so do the indexes that name them.
    const int count = p.EntryCount();
    // Maps an entry's index to its index in the file, -1 when left out. Three entries with the
    // middle one in a temporary folder give 0, -1, 1 and a count of 2.
    std::vector<int> written(static_cast<size_t>(count), -1);
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (!InTempFolder(s, p.GetFileName(i))) written[static_cast<size_t>(i)] = n++;
    auto writtenIndex = [&](int i) { return i >= 0 && i < count ? written[static_cast<size_t>(i)] : -1; };

    std::vector<std::string> out;
    // The sections as the writer emits them; each takes the lines kept from
    // the file in it, and the sections it does not know come last.
    std::vector<std::string> sections;
    // Uses the exact section text of the kept lines without regard to case, and writes them in the
    // order they were read.
    auto keptOf = [&](const std::string& header) {
        for (const ProjectFileState::KeptLine& k : s.KeptLines)
            if (EqualNoCase(k.section, header)) out.push_back(k.line);
    };
    auto section = [&](const std::string& header) {
        // The lines kept for a section go in at its end, that is, just before the next header.
        // Before the first header it is the lines that stood under no section.
        keptOf(sections.empty() ? std::string() : sections.back());
        out.push_back(header);
        sections.push_back(header);
    };
    out.push_back(ProjectFileHeader);
    // Must equal the number of entry lines and of parent lines below, since the reader finds the
    // parents and the first keyed line by this count.
    out.push_back(std::to_string(n));
    for (int i = 0; i < count; ++i) {
        if (writtenIndex(i) < 0) continue;
        // The name part is sections relative; the entry itself keeps its name.
        ProjectEntry entry = p.Entries[i];
        if (!entry.Name.empty()) entry.Name = rel(entry.Name);
        out.push_back(entry.Text());
    }
    for (int i = 0; i < count; ++i) {
        if (writtenIndex(i) < 0) continue;
        const int parent = i < static_cast<int>(p.ParentIndex.size()) ? p.ParentIndex[i] : -1;
        // The index is translated to the file's numbering. A child of an entry that is left out
        // gets -1, and a negative parent is written as it is.
        out.push_back(std::to_string(parent >= 0 ? writtenIndex(parent) : parent));
    }

    section("[Relative Filenames]");
    for (int i = 0; i < count; ++i) {
        if (writtenIndex(i) < 0) continue;
        const ProjectFileKind& kind = p.KindAt(i);
        if (!kind.Has(kKindRelativeName) || (kind.Has(kKindHeader) && p.GetFileCategory(i) == 'I')) continue;
        std::string f = p.GetFileName(i);
        // A file that is gone keeps the line it was read with.
        const bool held = std::find(s.RelativeNamed.begin(), s.RelativeNamed.end(), f) != s.RelativeNamed.end();
        if (!f.empty() && HeldAbsolute(f) && (platform::path::exists(f) || held))
            out.push_back("RelativeFileName=" + std::to_string(writtenIndex(i)) + "," + rel(f));
    }

    section("[Options]");
    out.push_back("Output=" + platform::path::fileName(p.OutputName));
    // The type is written only when it is 0; the reader takes any value of this line as 0.
    if (p.ApplicationType == 0) out.push_back("ApplicationType=qv");
    out.push_back("WindowsApp=neither");
    out.push_back("TurnOffWarnings=" + YesNo(p.TurnOffWarnings));
    out.push_back("ExtraCompileSwitches=" + p.ExtraCompileSwitches);
    out.push_back("OverrideTabSize=" + std::to_string(p.OverrideTabSize));
    // Written ahead of the open files, because the reader has to know the value before it meets
    // them.
    if (std::optional<int> reopen = ws.ReopenFilesValue()) out.push_back("SaveCurrentOpenFiles=" + std::to_string(*reopen));

    section("[Invisible Files]");
    // Files that came from an entry need no line: the next load adds them again from the entry.
    for (const std::string& f : s.InvisibleFiles)
        if (std::find(s.InvisibleOfEntries.begin(), s.InvisibleOfEntries.end(), f) == s.InvisibleOfEntries.end())
            out.push_back("InvisibleFile=" + rel(f));

    section("[Open Files]");
    // A tab of a file in the temporary folder is not reopened either.
    auto kept = [&s](const std::string& file) { return !InTempFolder(s, file); };
    // One line per file, however many tabs show it: the reader reopens each
    // file once and gives it the place of its last line, so the place kept
    // is the newest (the active tab's, else the last tab's). A file shown in
    // a window that is not its kind's is named by the window its kind opens
    // it in: a diagram also shown as text keeps its cursor in the Ladder
    // window, where it reopens, and a screen set shown as text is not named
    // (the project's open screen files are the sets it reads into the
    // Screen window).
    auto shownIn = [&ws](Window window, const std::string& file) {
        for (int t = 0; t < ws.TabCount(window); ++t)
            if (platform::path::sameFile(ws.TabFile(window, t), file)) return true;
        return false;
    };
    auto named = [&](Window window, const std::string& file) {
        return RowOfWindow(window).projectFileName == ProjectFileName::FileNameOnly ? platform::path::fileName(file)
                                                                                    : rel(file);
    };
    std::vector<std::string> codeFiles;
    for (int t = 0; t < ws.TabCount(Window::Code); ++t) codeFiles.push_back(ws.TabFile(Window::Code, t));
    for (const Window window : kChildWindows) {
        std::vector<std::pair<std::string, TabPlace>> places;
        const int active = ws.ActiveTab(window);
        for (int t = 0; t < ws.TabCount(window); ++t) {
            const std::string file = ws.TabFile(window, t);
            const Window own = FileKindOfName(file).window;
            if (own != window && own != Window::None && (RowOfWindow(own).holdsOneSet || shownIn(own, file)))
                continue;
            TabPlace place{};
            if (!kept(file) || !ws.PlaceOfTab(window, t, place)) continue;
            // The screens of a set are each named as they stand.
            auto same = RowOfWindow(window).holdsOneSet
                            ? places.end()
                            : std::find_if(places.begin(), places.end(),
                                           [&file](const auto& c) { return platform::path::sameFile(c.first, file); });
            // A later tab of the same file replaces the place unless the active tab shows that
            // file and is not this one. With tabs 0, 1 and 2 on one file and 1 active, tab 1's
            // place is kept; with another file's tab active, tab 2's is.
            if (same == places.end()) places.emplace_back(file, place);
            else if (active < 0 || !platform::path::sameFile(ws.TabFile(window, active), file) || active == t)
                same->second = place;
        }
        for (const auto& [file, place] : places) out.push_back("OpenFile=" + PlaceNumbers(place) + named(window, file));
    }
    if (const Window front = ws.SelectedWindow(); front != Window::None) {
        // The window may have no active tab, so the index is checked before the file is asked for.
        // The line comes after the OpenFile= lines, so the file it names has had its turn to be
        // opened.
        const int a = ws.ActiveTab(front);
        if (a >= 0 && a < ws.TabCount(front) && kept(ws.TabFile(front, a)))
            out.push_back("CurrentOpenFile=" + named(front, ws.TabFile(front, a)));
    }

    section("[Closed Files]");
    for (const ClosedFileEntry& c : s.ClosedFileInfos) {
        bool open = false;
        for (const std::string& f : codeFiles) open = open || platform::path::sameFile(f, c.name);
        // A file still open in a Code tab already has its place in an OpenFile= line, so the older
        // record is left out.
        if (!open && kept(c.name)) out.push_back("ClosedFile=" + StateNumbers(c.info) + rel(c.name));
    }

    section("[Windows]");
    out.push_back("ProjManDocked=yes");
    out.push_back("ProjManVisible=yes");
    ProjectManagerPlacement pm = ws.GetProjectManagerPlacement();
    out.push_back("ProjManPos=" + std::to_string(pm.x) + "," + std::to_string(pm.y) + "," + std::to_string(pm.w) + "," +
                  std::to_string(pm.h));
    out.push_back("ProjManPage=" + std::to_string(ws.ProjectManagerPage()));
    out.push_back("ProjManAlignLeft=" + YesNo(s.AlignProjManLeft));
    out.push_back("Toolbar=" + YesNo(ws.ToolbarVisible()));
    out.push_back("CodeWndState=2");
    if (ws.CodeWindowState() == 0) {
        int l = 0, t = 0, w = 0, h = 0;
        ws.CodeWindowBounds(l, t, w, h);
        out.push_back("CodeWndPos=" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(w) + "," +
                      std::to_string(h));
    } else {
        out.push_back("CodeWndPos=0,0,0,0");
    }

    section("[Code Hints]");
    std::vector<std::string> hints = ws.CodeHintFiles();
    for (size_t i = 0; i < hints.size() && i < VeskProject::CodeHintCount; ++i)
        if (p.CodeHintOn[i]) out.push_back("CodeHintFile=" + hints[i]);

    section("[Run Parameters]");
    out.push_back("CurrentParams=" + p.CurrentParams);
    for (const std::string& r : p.RunParams) out.push_back("RunParam=" + r);
    out.push_back("RunWorkDir=" + p.RunWorkDir);

    for (const DefineSection& d : DefineSections) {
        DefineTable& table = p.Defines[d.kind];
        section(d.header);
        // Counted anew from the slots, so a removed name does not leave the number too high. The
        // highest-used number is not reset: it also counts entries that are used without having a
        // name.
        if (d.lastNamedKey) table.lastNamed = 0;
        for (int i = 0; i < table.Length(); ++i) {
            const auto& slot = table.entries[i];
            if (!slot) continue;
            out.push_back(std::string(d.entryKey) + std::to_string(i + 1) + ":" + *slot);
            // A slot that begins with a comma has no name: ",,note" in slot 6 is written but does
            // not count, so with names in slots 1 and 4 the last named is 4. Constants have no
            // such key, and their highest-used number is moved to the last such slot.
            if (!slot->empty() && (*slot)[0] != ',') {
                // The text before the first comma is not empty: a named slot.
                if (d.lastNamedKey)
                    table.lastNamed = i + 1;
                else
                    table.maxUsed = i + 1;
            }
        }
        if (d.lastNamedKey) out.push_back(std::string(d.lastNamedKey) + std::to_string(table.lastNamed));
        out.push_back(std::string(d.maxUsedKey) + std::to_string(table.maxUsed));
    }
    // `section` writes the kept lines of the section before it, so the last section needs this
    // call of its own.
    keptOf(sections.back());
    // The sections the project does not know, in the order they came.
    std::vector<std::string> others;
    for (const ProjectFileState::KeptLine& k : s.KeptLines) {
        // Lines without a section count as known because they were written before the first
        // header.
        const bool known = k.section.empty() || std::any_of(sections.begin(), sections.end(), [&k](const std::string& h) {
                               return EqualNoCase(h, k.section);
                           });
        const bool listed = std::any_of(others.begin(), others.end(),
                                        [&k](const std::string& h) { return EqualNoCase(h, k.section); });
        if (!known && !listed) others.push_back(k.section);
    }
    for (const std::string& header : others) {
        out.push_back(header);
        keptOf(header);
    }
    return out;
}

bool SaveProject(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace,
                 const std::string& target) {
    std::string t = platform::path::absolute(target);
    // Compared only when the target is the file last read or written and still exists; saving
    // under another name asks nothing here. If the file cannot be read for the comparison, the
    // save goes on.
    if (!state.KnownFile.empty() && platform::path::sameFile(state.KnownFile, t) && platform::path::isRegularFile(t)) {
        std::string now, error;
        if (platform::text::readFile(t, now, error) && now != state.KnownBytes) {
            switch (workspace.Messages().MessageBox(platform::path::fileName(t) + kProjectFileChanged, "Save Project",
                                                    DialogButtons::YesNoCancel, DialogIcon::Warning)) {
                // Yes takes the version on disk in place of the save, so the project in memory is
                // replaced by it. No writes over the file, and any other answer leaves both as
                // they are.
                case kAnswerYes: return ReloadProject(project, state, workspace);
                case kAnswerNo: break;
                default: return false;
            }
        }
    }
    // A first save gives the project its target name before the lines are built, since they
    // include it as Output=.
    if (project.FileName.empty()) project.SetTargetFileName(t);
    // Names are written relative to the folder of the file being written, the
    // first save of a new project included (its name is taken only once the
    // file is written).
    const std::string previousName = project.FileName;
    project.FileName = t;
    std::vector<std::string> lines = ProjectFileLines(project, state, workspace);
    // Put back before writing, so that a failed write leaves the project under its former name.
    project.FileName = previousName;
    std::string error;
    workspace.SetBusyCursor(true);
    bool written = WriteDocumentFile(t, platform::text::joinLinesCrLf(lines), error);
    if (written) workspace.SetStatusText(" Project Saved.");
    workspace.SetBusyCursor(false);
    if (!written) {
        workspace.Messages().Show(WithReason("Error saving " + platform::path::fileName(t) + ".", error),
                                  "Save Project Error", DialogIcon::Error);
        return false;
    }
    project.FileName = t;
    state.KnownFile = t;
    // Joined the same way as the text handed to `WriteDocumentFile`, so that the next save does
    // not take this one for a change from outside.
    state.KnownBytes = platform::text::joinLinesCrLf(lines);
    workspace.SetCaption("Qelmo - " + platform::path::baseName(t));
    return true;
}

bool ReloadProject(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace) {
    if (project.FileName.empty()) return false;
    // Copied before the load, which clears the entries. Files in a temporary folder are never
    // named in the project file, so the load alone would lose them.
    std::vector<ProjectEntry> newFiles;
    for (int i = 0; i < project.EntryCount(); ++i)
        if (InTempFolder(state, project.GetFileName(i))) newFiles.push_back(project.Entries[i]);
    ReloadWorkspace quiet(workspace);
    if (!ProjectLoader(project, state, quiet, project.FileName).Run()) return false;
    for (const ProjectEntry& entry : newFiles) {
        // The file may have come to be listed by the project in the meantime; it must not appear
        // twice.
        if (project.FindFile(entry.Name) >= 0) continue;
        project.Entries.push_back(entry);
        // The index arrays have to stay as long as the entries, as when the loader adds one.
        project.GrowIndexArrays(project.EntryCount() - 1);
    }
    // The loader refreshed the tree before these entries were added, so it is drawn once more.
    if (!newFiles.empty()) workspace.RefreshProjectTree();
    return true;
}

bool SaveProjectIfNamed(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace) {
    // A project that has no file yet counts as a success, so a caller that saves before its own
    // work can go on.
    if (project.FileName.empty()) return true;
    return SaveProject(project, state, workspace, project.FileName);
}

bool OpenProject(VeskProject& project, ProjectFileState& state, ProjectWorkspace& workspace,
                 const std::string& fileName) {
    // Made absolute first because the loader takes the project folder from this name and also
    // changes the current folder, against which a relative name would then read differently.
    return ProjectLoader(project, state, workspace, platform::path::absolute(fileName)).Run();
}

}  // namespace qelmo
