#include "qelmo/shell/idesettings.h"

#include <type_traits>
#include <unistd.h>

#include "platform/path.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/shell/optionsdialog.h"

namespace qelmo {
namespace {

using platform::settings::Key;
using platform::settings::Root;
using platform::settings::ValueType;

// A value that must be there (the colour scheme's, the machine key's) and is
// missing ends the reading of its key; a write that the store refuses ends
// the save.
struct ReadFailure {};
struct WriteFailure {};

// Opens a key of the path one level at a time: "Software" (the store's root
// folder) must exist for reading; the levels below it are created when
// missing. A key whose folder cannot be written counts as not opened, as a
// key opened for reading and writing without the right to write would.
std::optional<Key> OpenSettingsKey(Root root, std::string* error = nullptr) {
    if (!platform::path::isDirectory(platform::settings::rootDirectory(root))) {
        if (error) *error = "the folder " + platform::settings::rootDirectory(root) + " does not exist";
        return std::nullopt;
    }
    auto key = Key::create(root, kSettingsKeyPath, error);
    if (!key) return std::nullopt;
    if (::access(key->directory().c_str(), R_OK | W_OK | X_OK) != 0) {
        if (error) *error = "the folder " + key->directory() + " cannot be written";
        return std::nullopt;
    }
    return key;
}

// The user key for a save. The user's settings folder does not exist before
// the first save on a fresh machine ("Software" always exists in the
// registry): it is created, private to the user.
std::optional<Key> OpenUserKeyForSaving(std::string& error) {
    const std::string root = platform::settings::rootDirectory(Root::CurrentUser);
    std::string made;
    if (!platform::path::isDirectory(root) && !platform::path::makeDirectories(root, made, 0700)) {
        error = made;
        return std::nullopt;
    }
    return OpenSettingsKey(Root::CurrentUser, &error);
}

// Writes values, all of a key in one write of its file at Commit; a value
// that already holds what would be written is left alone, so that a save
// that changes nothing writes nothing.
class Writer {
public:
    explicit Writer(Key& key) : key_(key) { key_.beginBatch(); }
    // A save that ended early writes none of this key's values.
    ~Writer() {
        if (!committed_) key_.cancelBatch();
    }
    void Commit() {
        committed_ = true;
        Check(key_.commit(&error_));
    }
    void Text(const std::string& name, const std::string& v) {
        std::string old;
        if (key_.typeOf(name) == ValueType::Text && key_.readText(name, old) && old == v) return;
        Check(key_.writeText(name, v, &error_));
    }
    void Int(const std::string& name, int v) {
        int32_t old = 0;
        if (key_.typeOf(name) == ValueType::Integer && key_.readInt(name, old) && old == v) return;
        Check(key_.writeInt(name, v, &error_));
    }
    void Flag(const std::string& name, bool v) { Int(name, v ? 1 : 0); }
    void Value(const std::string& name, const SettingSlot& slot) {
        std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                if constexpr (std::is_same_v<T, std::string>)
                    Text(name, *field);
                else if constexpr (std::is_same_v<T, bool>)
                    Flag(name, *field);
                else
                    Int(name, *field);
            },
            slot);
    }
    std::string error_;

private:
    void Check(bool ok) {
        if (!ok) throw WriteFailure{};
    }
    Key& key_;
    bool committed_ = false;
};

std::string Numbered(const char* stem, int n) { return std::string(stem) + std::to_string(n); }

// The user key's rows. `Field` and `Entry` give a row the place of its value
// in the options, the main window's fields or the remembered panels.
template <typename T>
struct MemberOf;
template <typename T, typename C>
struct MemberOf<T C::*> {
    using Type = T;
    using Owner = C;
};

template <auto M>
SettingSlot Field(SettingsValues& v, int) {
    using Owner = typename MemberOf<decltype(M)>::Owner;
    if constexpr (std::is_base_of_v<Owner, TVeskOptions>)
        return &(v.options.*M);
    else if constexpr (std::is_same_v<Owner, ShellSettings>)
        return &(v.fields.*M);
    else
        return &(v.panels.*M);
}

template <auto M>
SettingSlot Entry(SettingsValues& v, int n) {
    return &(v.fields.*M)[static_cast<size_t>(n)];
}

template <typename T>
constexpr SettingKind KindOf() {
    if constexpr (std::is_same_v<T, bool>)
        return SettingKind::Flag;
    else if constexpr (std::is_same_v<T, int>)
        return SettingKind::Int;
    else
        return SettingKind::Text;
}

template <auto M>
constexpr SettingRow Row(const char* key, SettingGroup group, SettingValue whenMissing = {},
                         std::uint8_t use = kSettingReadWrite, SettingValue whenGroupFails = {}) {
    return {key, KindOf<typename MemberOf<decltype(M)>::Type>(), group, use, whenMissing, whenGroupFails, &Field<M>};
}

template <auto M>
constexpr SettingRow Recent(const char* stem) {
    return {stem, SettingKind::Text, SettingGroup::Recent, kSettingReadWrite, {}, {}, &Entry<M>, kRecentCount};
}

constexpr SettingRow Ranged(SettingRow row, int min, int max) {
    row.min = min;
    row.max = max;
    return row;
}

using G = SettingGroup;
using O = TVeskOptions;
using F = ShellSettings;
using P = RememberedPanels;
constexpr std::uint8_t kRead = kSettingRead;
constexpr std::uint8_t kWrite = kSettingWrite;
constexpr std::uint8_t kPanel = kSettingReadWrite | kSettingPanel;
constexpr std::uint8_t kShown = kSettingReadWrite | kSettingShown;

// The defaults of group A are what a first start gets. The ranges are
// those the Options dialog can give (the monitor's indexes: rows of its
// lists); the margin's is what the editor can draw.
const SettingRow kUserRows[] = {
    Row<&F::InitialDir>("Initial Dir", G::A, "", kRead),
    Row<&F::CodeBlocksFile>("CodeBlocks File", G::A, "", kRead),
    Row<&F::IHMFormsFile>("IHMForms File", G::A, "", kRead),
    Row<&F::Maximized>("Maximized", G::A, false),
    Ranged(Row<&F::CompilerType>("Compiler Type", G::A, 1), -1, 255),
    Row<&O::ExtraLib>("ExtraLib", G::A, ""),
    Row<&O::SplashScreen>("SplashScreen", G::A, true),
    Row<&O::SmartTabs>("SmartTabs", G::A, false),
    Row<&O::AutoIndent>("AutoIndent", G::A, false),
    Row<&O::ScrollPastEOL>("ScrollPastEOL", G::A, false),
    Ranged(Row<&O::TabSize>("TabSize", G::A, 8), 1, 64),
    Row<&O::CtrlTabSwitch>("CtrlTabSwitch", G::A, true),
    Row<&F::AlignProjManLeft>("AlignProjManLeft", G::A, true),
    Ranged(Row<&O::ClpMHz>("Clp MHz", G::A, 9), 9, 33),
    Ranged(Row<&O::RamMem>("RamMem", G::A, 32), 0, 999),
    Row<&O::MenosW>("MenosW", G::A, false),
    Row<&O::MenosL>("MenosL", G::A, false),
    Row<&O::MenosM>("MenosM", G::A, false),
    Row<&O::OtherPar>("OtherPar", G::A, false),
    Row<&O::OtherRam>("OtherRam", G::A, "0"),
    Recent<&F::ReopenProject>("ReopenProject"),
    Recent<&F::ReopenFile>("ReopenFile"),
    Row<&O::BuildLogo>("BuildLogo", G::B),
    Row<&O::MagicHomeKey>("MagicHomeKey", G::C),
    Row<&O::GroupUndo>("GroupUndo", G::C),
    Row<&O::HideScrollbars>("HideScrollbars", G::C),
    Row<&O::ShowSpecialChars>("ShowSpecialChars", G::C),
    Row<&O::SmartTabDelete>("SmartTabDelete", G::C),
    Row<&O::TabIndent>("TabIndent", G::C),
    Row<&O::TabsToSpaces>("TabsToSpaces", G::C),
    Row<&O::TrimTrailingSpaces>("TrimTrailingSpaces", G::C),
    Row<&F::BigIcons>("BigIcons", G::D),
    Ranged(Row<&O::MarginWidth>("MarginWidth", G::D), 0, 100),
    Row<&O::MarginVisible>("MarginVisible", G::D),
    Row<&O::MarginLineNumbers>("MarginLineNumbers", G::D),
    Row<&O::MarginBevel>("MarginBevel", G::D),
    Row<&O::CodeWindowTitle>("CodeWindowTitle", G::E),
    Row<&O::ShowCompilerOutputW>("ShowCompilerOutputW", G::E),
    Row<&O::ShowCompilerOutputE>("ShowCompilerOutputE", G::E),
    Row<&O::RememberStuff>("RememberStuff", G::E),
    Row<&P::ToolbarOn>("ToolbarOn", G::E, {}, kPanel),
    Row<&P::ProjManOn>("ProjManOn", G::E, {}, kPanel),
    Row<&P::CompOutputOn>("CompOutputOn", G::E, {}, kPanel),
    Row<&P::TabBarOn>("TabBarOn", G::E, {}, kPanel),
    Row<&P::StatusBarOn>("StatusBarOn", G::E, {}, kPanel),
    Row<&O::ExtraQv520Switches>("ExtraQv520Switches", G::E),
    Row<&O::ExtraQv410Switches>("ExtraQv410Switches", G::E),
    Row<&O::HideFindBox>("HideFindBox", G::E),
    Row<&O::CategorizeHeaders>("CategorizeHeaders", G::E),
    Row<&O::NoShowProjManHints>("NoShowProjManHints", G::E),
    Row<&O::FontName>("FontName", G::E),
    Ranged(Row<&O::FontSize>("FontSize", G::E), 1, 400),
    Ranged(Row<&O::FontCharset>("FontCharset", G::E), 0, 255),
    Row<&O::KeepXPos>("KeepXPos", G::E),
    Row<&O::WrapSearches>("WrapSearches", G::E),
    Row<&O::HideStdHeaders>("HideStdHeaders", G::E),
    // Without them the monitor page selects row 1 of each list: controller 2,
    // /dev/ttyS1 and 19200 baud.
    Ranged(Row<&O::idx_PlcID>("idx_PlcID", G::F, {}, kSettingReadWrite, 1), 0, int(PlcIdRows().size()) - 1),
    Ranged(Row<&O::idx_CommPort>("idx_CommPort", G::F, {}, kSettingReadWrite, 1), -1, int(CommPortRows().size()) - 1),
    Ranged(Row<&O::idx_CommBaud>("idx_CommBaud", G::F, {}, kSettingReadWrite, 1), 0, int(BaudRateRows().size()) - 1),
    Row<&O::Plc_ID>("Plc_ID", G::F),
    Row<&O::CommPort>("CommPort", G::F),
    Row<&O::CommBaud>("CommBaud", G::F),
    Row<&F::ShowCodeSidebar>("ShowCodeSidebar", G::G),
    Row<&F::EditOptionsOn>("EditOptionsOn", G::G, {}, kShown),
    Row<&F::ProxyHost>("ProxyHost", G::H, "", kRead),
    Row<&F::ProxyPort>("ProxyPort", G::H, "", kRead),
    // Read back, so that the Options dialog shows what was chosen and its OK
    // keeps it.
    Row<&O::MSDOSStayOpen>("MSDOS Stay Open", G::H, false),
    Row<&F::TextEditFormMax>("TextEditFormMax", G::None, {}, kWrite),
};

// Gives a field a row's value (of the row's own type).
void Assign(const SettingSlot& slot, const SettingValue& value) {
    std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (auto* text = std::get_if<const char*>(&value)) *field = *text;
            } else {
                if (auto* v = std::get_if<T>(&value)) *field = *v;
            }
        },
        slot);
}

// A field's value in the stored form, for messages.
std::string Shown(const SettingSlot& slot) {
    return std::visit(
        [](auto* field) -> std::string {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::string>)
                return "\"" + *field + "\"";
            else
                return std::to_string(static_cast<int>(*field));
        },
        slot);
}

enum class ReadResult { Read, Missing, OtherType };

// Reads as the registry does: a missing text reads as ""; a missing flag or
// int, and a value of another type, cannot be read. Without a key every
// value is missing (a key that holds nothing yet).
ReadResult ReadValue(const Key* key, const std::string& name, const SettingSlot& slot) {
    const ValueType type = key ? key->typeOf(name) : ValueType::None;
    return std::visit(
        [&](auto* field) {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (type == ValueType::None) {
                    field->clear();
                    return ReadResult::Read;
                }
                std::string v;
                if (type != ValueType::Text || !key->readText(name, v)) return ReadResult::OtherType;
                *field = std::move(v);
            } else {
                if (type == ValueType::None) return ReadResult::Missing;
                int32_t v = 0;
                if (type != ValueType::Integer || !key->readInt(name, v)) return ReadResult::OtherType;
                if constexpr (std::is_same_v<T, bool>)
                    *field = v != 0;
                else
                    *field = v;
            }
            return ReadResult::Read;
        },
        slot);
}

std::string NotReadText(const Key& key, const std::string& name, SettingKind kind, const std::string& used) {
    return "The setting \"" + name + "\" in " + platform::path::join(key.directory(), "values.reg") +
           (kind == SettingKind::Text ? " is not stored as a text; " : " is not stored as a number; ") + used +
           " is used.";
}

// Reads one value of a row. A value of another type gets the row's default
// (or keeps the field's value) and is reported. False when the value is
// missing and has no default.
bool ReadEntry(const Key* key, const SettingRow& row, int n, SettingsValues& v, std::vector<std::string>* problems) {
    const std::string name = SettingName(row, n);
    const SettingSlot slot = row.slot(v, n);
    const bool hasDefault = !std::holds_alternative<std::monostate>(row.whenMissing);
    if (hasDefault && (!key || key->typeOf(name) == ValueType::None)) {
        Assign(slot, row.whenMissing);
        return true;
    }
    int* number = std::holds_alternative<int*>(slot) ? std::get<int*>(slot) : nullptr;
    const int before = number ? *number : 0;
    switch (ReadValue(key, name, slot)) {
        case ReadResult::Read:
            if (number && (*number < row.min || *number > row.max)) {
                const int stored = *number;
                if (hasDefault)
                    Assign(slot, row.whenMissing);
                else
                    *number = before;
                if (problems)
                    problems->push_back("The setting \"" + name + "\" in " +
                                        platform::path::join(key->directory(), "values.reg") + " is " +
                                        std::to_string(stored) + ", outside " + std::to_string(row.min) + " to " +
                                        std::to_string(row.max) + "; " + Shown(slot) + " is used.");
            }
            return true;
        case ReadResult::Missing: return false;
        case ReadResult::OtherType:
            if (hasDefault) Assign(slot, row.whenMissing);
            if (problems) problems->push_back(NotReadText(*key, name, row.kind, Shown(slot)));
            return true;
    }
    return true;
}

std::optional<RememberedPanels> ReadUserKey(const Key* key, TVeskOptions& o, ShellSettings& f,
                                            std::vector<std::string>* problems) {
    RememberedPanels read;
    SettingsValues v{o, f, read};
    const std::span<const SettingRow> rows = UserSettingRows();
    int panelRows = 0, panelsRead = 0;
    for (size_t first = 0; first < rows.size();) {
        size_t end = first;
        while (end < rows.size() && rows[end].group == rows[first].group) ++end;
        bool groupRead = true;
        for (size_t i = first; i < end && groupRead; ++i) {
            const SettingRow& row = rows[i];
            if (row.use & kSettingPanel) ++panelRows;
            if (!(row.use & kSettingRead) || row.group == SettingGroup::None) continue;
            if ((row.use & kSettingPanel) && !o.RememberStuff) continue;
            for (int n = 0; n < row.count && groupRead; ++n) {
                // A recent entry that cannot be read keeps its value; the next one is read.
                groupRead = ReadEntry(key, row, n, v, problems) || row.group == SettingGroup::Recent;
            }
            if (groupRead && (row.use & kSettingPanel)) ++panelsRead;
        }
        if (!groupRead)
            for (size_t i = first; i < end; ++i) Assign(rows[i].slot(v, 0), rows[i].whenGroupFails);
        first = end;
    }
    if (!o.RememberStuff || panelsRead != panelRows) return std::nullopt;
    f.TextEditFormMax = true;
    return read;
}

// Reads a value that must be there (the colour scheme, the machine key):
// a missing one ends the reading. One of another type fails as well, or,
// with `problems`, keeps the field's value and is reported.
template <typename T>
void ReadRequired(const Key& key, const std::string& name, T& field, std::vector<std::string>* problems = nullptr) {
    switch (ReadValue(&key, name, &field)) {
        case ReadResult::Read: return;
        case ReadResult::Missing: throw ReadFailure{};
        case ReadResult::OtherType:
            if (!problems) throw ReadFailure{};
            problems->push_back(NotReadText(key, name, std::is_same_v<T, std::string> ? SettingKind::Text
                                                                                       : SettingKind::Int,
                                            Shown(&field)));
    }
}

void ReadColour(const Key& key, const std::string& name, ColorRef& colour, std::vector<std::string>* problems) {
    int value = static_cast<int>(colour);
    ReadRequired(key, name, value, problems);
    colour = static_cast<ColorRef>(value);
}

void ReadColours(const Key& key, ColourScheme& scheme, std::vector<std::string>* problems) {
    auto colours = key.createSubKey(kColoursSubKey);
    if (!colours) {
        ColourScheme defaults;
        defaults.Background = 0xFFFFFF;
        defaults.Gutter = ColourScheme::kSystemMenuColour;
        scheme = defaults;
        return;
    }
    ReadColour(*colours, "BGColour", scheme.Background, problems);
    ReadColour(*colours, "MarginColour", scheme.Gutter, problems);
    for (int n = 1; n <= kColourElements; ++n) {
        ReadColour(*colours, Numbered("Colour", n), scheme.Colour[n - 1], problems);
        ReadRequired(*colours, Numbered("Bold", n), scheme.Bold[n - 1], problems);
        ReadRequired(*colours, Numbered("Italic", n), scheme.Italic[n - 1], problems);
        ReadRequired(*colours, Numbered("Underline", n), scheme.Underline[n - 1], problems);
    }
}

void ReadMachineKey(TVeskOptions& o, ShellSettings& f, const std::string& programDir) {
    auto key = OpenSettingsKey(Root::LocalMachine);
    if (!key) {
        f.FirstStart = true;
        return;
    }
    try {
        int n = 0;
        ReadRequired(*key, "Number of Compilers", n);
        ReadRequired(*key, "AboutQelmo", f.AboutTexts[0]);
        ReadRequired(*key, "AboutZentrel", f.AboutTexts[1]);
        ReadRequired(*key, "AboutCopyright", f.AboutTexts[2]);
        for (int k = 1; k <= n; ++k) {
            CompilerLine line;
            ReadRequired(*key, Numbered("Type", k), line.Info.Kind);
            ReadRequired(*key, Numbered("Cmd", k), line.Info.Cmd);
            line.Info.Path = CompilerFolderFor(programDir, line.Info.Cmd);
            ReadRequired(*key, Numbered("Name", k), line.Name);
            o.Compilers.push_back(std::move(line));
        }
    } catch (const ReadFailure&) {
        f.FirstStart = true;
        return;
    }
    try {
        ReadRequired(*key, "ProxyHost", f.ProxyHost);
        ReadRequired(*key, "ProxyPort", f.ProxyPort);
    } catch (const ReadFailure&) {
        // A failure here is passed over.
    }
}

// Looks at a key's values file before it is read. One that cannot be used
// is moved aside (the defaults are then used), one with damaged lines is
// copied aside (its good lines are read); either is said in one sentence
// naming the file. False when the file cannot be used.
bool CheckSettingsFile(Root root, const std::string& keyPath, std::vector<std::string>* problems) {
    using platform::settings::StoreState;
    const auto dir = platform::settings::keyDirectoryOf(root, keyPath);
    if (!dir) return true;
    const platform::settings::StoreCheck check = platform::settings::checkStore(*dir);
    auto say = [&](const std::string& text) {
        if (problems) problems->push_back("The settings file " + check.file + " " + text);
    };
    std::string error;
    switch (check.state) {
        case StoreState::Missing: return true;
        case StoreState::Usable:
            if (check.damagedLines > 0) {
                const std::string lines = std::to_string(check.damagedLines) +
                                          (check.damagedLines == 1 ? " line that holds" : " lines that hold");
                if (auto aside = platform::settings::setStoreAside(*dir, true, &error))
                    say("has " + lines + " no setting; it was copied to " + *aside +
                        ", and what those lines held takes its default.");
                else
                    say("has " + lines + " no setting (" + error + "); what those lines held takes its default.");
            }
            return true;
        case StoreState::Empty: say("is empty; the default settings are used."); return true;
        case StoreState::TooLarge:
        case StoreState::Unreadable: {
            const std::string why = check.state == StoreState::TooLarge
                                        ? "is too large to hold settings (" + std::to_string(check.bytes) + " bytes)"
                                        : "cannot be read (" + check.error + ")";
            if (auto aside = platform::settings::setStoreAside(*dir, false, &error))
                say(why + "; it was moved to " + *aside + " and the default settings are used.");
            else
                say(why + " and cannot be moved aside (" + error + "); the default settings are used.");
            return false;
        }
    }
    return true;
}

}  // namespace

std::string CompilerFolderFor(const std::string& programDir, const std::string& cmd) {
    std::string dir = platform::path::withSeparator(programDir);
    if (EqualNoCase(cmd, "qv520.exe")) return dir + "qv520/";
    if (EqualNoCase(platform::path::withoutExe(cmd), "qvladder")) return dir;
    return dir + "qv410/";
}

std::span<const SettingRow> UserSettingRows() { return kUserRows; }

std::string SettingName(const SettingRow& row, int n) {
    return row.count > 1 ? Numbered(row.key, n + 1) : std::string(row.key);
}

std::optional<RememberedPanels> LoadSettings(TVeskOptions& options, ShellSettings& fields, const std::string& programDir,
                                             std::vector<std::string>* problems) {
    std::optional<RememberedPanels> panels;
    const std::string colours = std::string(kSettingsKeyPath) + "\\" + kColoursSubKey;
    const bool userUnusable = !CheckSettingsFile(Root::CurrentUser, kSettingsKeyPath, problems);
    CheckSettingsFile(Root::CurrentUser, colours, problems);
    CheckSettingsFile(Root::LocalMachine, kSettingsKeyPath, problems);
    auto user = OpenSettingsKey(Root::CurrentUser);
    // Before the first save the user's settings folder does not exist, where
    // the registry's "Software" always does and the key is made on opening:
    // the user key then reads as a key that holds nothing yet, so that every
    // value with a default gets it (tab size 8, "OtherRam" "0", ...).
    const bool neverSaved =
        !user && !platform::path::isDirectory(platform::settings::rootDirectory(Root::CurrentUser));
    if (user || neverSaved || userUnusable) {
        panels = ReadUserKey(user ? &*user : nullptr, options, fields, problems);
        try {
            if (user) ReadColours(*user, options.Colours, problems);
        } catch (const ReadFailure&) {
            // A missing colour value: the rest of the scheme keeps its values.
        }
    }
    ReadMachineKey(options, fields, programDir);
    SelectShippedCompilerWhenNone(options.Compilers, fields.CompilerType);
    return panels;
}

void SelectShippedCompilerWhenNone(const std::vector<CompilerLine>& compilers, int& compilerType) {
    if (compilerType >= 0 && compilerType < static_cast<int>(compilers.size())) return;
    if (compilers.empty()) return;
    compilerType = 0;
    for (size_t i = 0; i < compilers.size(); ++i)
        if (EqualNoCase(platform::path::withoutExe(compilers[i].Info.Cmd), "qvladder")) {
            compilerType = static_cast<int>(i);
            return;
        }
}

std::string UserSettingsFolder() {
    auto key = Key::open(Root::CurrentUser, kSettingsKeyPath);
    return key ? platform::path::withSeparator(key->directory()) : std::string();
}

std::vector<std::string> CompilersIniLines(const std::vector<CompilerLine>& compilers) {
    std::vector<std::string> lines = {"[Compiler Setup]",
                                      "# This file is created as a backup, settings are stored in the registry"};
    for (const CompilerLine& c : compilers) {
        lines.push_back("");
        lines.push_back("[Compiler]");
        lines.push_back("Name=" + c.Name);
        lines.push_back(std::string("Type=") + (c.Info.Kind == 1 ? "Qv-Ladder" : "Qv410"));
        lines.push_back("Cmd=" + c.Info.Cmd);
        lines.push_back("Path=" + c.Info.Path);
    }
    return lines;
}

std::optional<std::string> SaveSettings(const TVeskOptions& o, ShellSettings& f, const WindowStateForSettings& w,
                                        const std::string& tempFolder) {
    f.Maximized = w.MaximizedNow;
    std::string openError;
    auto user = OpenUserKeyForSaving(openError);
    if (user) {
        // The values shown by the window at this moment stand in for the
        // fields they are read into.
        TVeskOptions options = o;
        ShellSettings shown = f;
        shown.BigIcons = w.BigIcons;
        if (w.EditOptionsVisible) shown.EditOptionsOn = *w.EditOptionsVisible;
        RememberedPanels panels{w.ToolbarOn, f.ProjManOn, w.CompOutputOn, w.TabBarOn, w.StatusBarOn};
        SettingsValues v{options, shown, panels};
        Writer wr(*user);
        try {
            for (const SettingRow& row : UserSettingRows()) {
                if (!(row.use & kSettingWrite) || ((row.use & kSettingShown) && !w.EditOptionsVisible)) continue;
                for (int n = 0; n < row.count; ++n) wr.Value(SettingName(row, n), row.slot(v, n));
            }
            wr.Commit();
        } catch (const WriteFailure&) {
            return kSettingsNotSaved + wr.error_;
        }
        if (auto colours = user->createSubKey(kColoursSubKey)) {
            Writer cw(*colours);
            try {
                cw.Int("BGColour", static_cast<int>(o.Colours.Background));
                cw.Int("MarginColour", static_cast<int>(o.Colours.Gutter));
                for (int n = 1; n <= kColourElements; ++n) {
                    cw.Int(Numbered("Colour", n), static_cast<int>(o.Colours.Colour[n - 1]));
                    cw.Flag(Numbered("Bold", n), o.Colours.Bold[n - 1]);
                    cw.Flag(Numbered("Italic", n), o.Colours.Italic[n - 1]);
                    cw.Flag(Numbered("Underline", n), o.Colours.Underline[n - 1]);
                }
                cw.Commit();
            } catch (const WriteFailure&) {
                return kSettingsNotSaved + cw.error_;
            }
        }
    }
    if (auto machine = OpenSettingsKey(Root::LocalMachine)) {
        Writer mw(*machine);
        try {
            mw.Int("Number of Compilers", static_cast<int>(o.Compilers.size()));
            for (size_t i = 0; i < o.Compilers.size(); ++i) {
                int k = static_cast<int>(i) + 1;
                mw.Text(Numbered("Name", k), o.Compilers[i].Name);
                mw.Int(Numbered("Type", k), o.Compilers[i].Info.Kind);
                mw.Text(Numbered("Cmd", k), o.Compilers[i].Info.Cmd);
                mw.Text(Numbered("Path", k), o.Compilers[i].Info.Path);
            }
            mw.Commit();
        } catch (const WriteFailure&) {
            return kSettingsNotSaved + mw.error_;
        }
    }
    // The backup of the compiler list is the user's: it goes to the user's
    // settings folder, never over the file shipped in the program folder.
    std::vector<std::string> lines = CompilersIniLines(o.Compilers);
    std::string error;
    if ((!user || !platform::text::writeLinesCrLf(platform::path::join(user->directory(), kCompilersIni), lines,
                                                  error)) &&
        !tempFolder.empty())
        platform::text::writeLinesCrLf(platform::path::join(tempFolder, kCompilersIni), lines, error);
    if (!user) return kSettingsNotSaved + openError;
    return std::nullopt;
}

}  // namespace qelmo
