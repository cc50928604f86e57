#include "qelmo/shell/idesettings.h"

#include <unistd.h>

#include "platform/path.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {
namespace {

using platform::settings::Key;
using platform::settings::Root;
using platform::settings::ValueType;

// A value that cannot be read ends the group (or the key) it belongs to.
struct ReadFailure {};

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

// Reads as the registry does: a missing text reads as ""; a missing flag or
// int, and a value of another type, cannot be read. Without a key every
// value is missing (a key that holds nothing yet).
class Reader {
public:
    explicit Reader(const Key* key) : key_(key) {}

    bool Exists(const char* name) const { return TypeOf(name) != ValueType::None; }

    std::string Text(const char* name) const {
        ValueType t = TypeOf(name);
        if (t == ValueType::None) return {};
        std::string v;
        if (t != ValueType::Text || !key_->readText(name, v)) throw ReadFailure{};
        return v;
    }
    int Int(const char* name) const {
        int32_t v = 0;
        if (TypeOf(name) != ValueType::Integer || !key_->readInt(name, v)) throw ReadFailure{};
        return v;
    }
    bool Flag(const char* name) const { return Int(name) != 0; }

    // Group A: a value that does not exist gets its default; one of another
    // type fails.
    std::string TextOr(const char* name, const char* def) const { return Exists(name) ? Text(name) : def; }
    int IntOr(const char* name, int def) const { return Exists(name) ? Int(name) : def; }
    bool FlagOr(const char* name, bool def) const { return Exists(name) ? Flag(name) : def; }

private:
    ValueType TypeOf(const char* name) const { return key_ ? key_->typeOf(name) : ValueType::None; }
    const Key* key_;
};

// Writes values; a value that already holds what would be written is left
// alone (each write replaces the key's file, so this keeps a save short).
class Writer {
public:
    explicit Writer(Key& key) : key_(key) {}
    void Text(const char* name, const std::string& v) {
        std::string old;
        if (key_.typeOf(name) == ValueType::Text && key_.readText(name, old) && old == v) return;
        Check(key_.writeText(name, v, &error_));
    }
    void Int(const char* name, int v) {
        int32_t old = 0;
        if (key_.typeOf(name) == ValueType::Integer && key_.readInt(name, old) && old == v) return;
        Check(key_.writeInt(name, v, &error_));
    }
    void Flag(const char* name, bool v) { Int(name, v ? 1 : 0); }
    std::string error_;

private:
    void Check(bool ok) {
        if (!ok) throw ReadFailure{};
    }
    Key& key_;
};

std::string Numbered(const char* stem, int n) { return std::string(stem) + std::to_string(n); }

void ReadGroupA(const Reader& r, TVeskOptions& o, ShellSettings& f) {
    f.InitialDir = r.TextOr("Initial Dir", "");
    f.CodeBlocksFile = r.TextOr("CodeBlocks File", "");
    f.IHMFormsFile = r.TextOr("IHMForms File", "");
    f.Maximized = r.FlagOr("Maximized", false);
    f.CompilerType = r.IntOr("Compiler Type", 1);
    o.ExtraLib = r.TextOr("ExtraLib", "");
    o.SplashScreen = r.FlagOr("SplashScreen", true);
    o.SmartTabs = r.FlagOr("SmartTabs", false);
    o.AutoIndent = r.FlagOr("AutoIndent", false);
    o.ScrollPastEOL = r.FlagOr("ScrollPastEOL", false);
    o.TabSize = r.IntOr("TabSize", 8);
    o.CtrlTabSwitch = r.FlagOr("CtrlTabSwitch", true);
    f.AlignProjManLeft = r.FlagOr("AlignProjManLeft", true);
    o.ClpMHz = r.IntOr("Clp MHz", 9);
    o.RamMem = r.IntOr("RamMem", 32);
    o.MenosW = r.FlagOr("MenosW", false);
    o.MenosL = r.FlagOr("MenosL", false);
    o.MenosM = r.FlagOr("MenosM", false);
    o.OtherPar = r.FlagOr("OtherPar", false);
    o.OtherRam = r.TextOr("OtherRam", "0");
}

void ReadRecent(const Reader& r, std::array<std::string, kRecentCount>& list, const char* stem) {
    for (int n = 1; n <= kRecentCount; ++n) {
        try {
            list[n - 1] = r.Text(Numbered(stem, n).c_str());
        } catch (const ReadFailure&) {
            // This entry keeps its value; the next one is read.
        }
    }
}

// Runs one group; a value that cannot be read skips the rest of it.
template <typename F>
bool Group(F&& read) {
    try {
        read();
        return true;
    } catch (const ReadFailure&) {
        return false;
    }
}

std::optional<RememberedPanels> ReadUserKey(const Key* key, TVeskOptions& o, ShellSettings& f) {
    Reader r(key);
    ReadGroupA(r, o, f);
    ReadRecent(r, f.ReopenProject, "ReopenProject");
    ReadRecent(r, f.ReopenFile, "ReopenFile");

    Group([&] { o.BuildLogo = r.Flag("BuildLogo"); });
    Group([&] {
        o.MagicHomeKey = r.Flag("MagicHomeKey");
        o.GroupUndo = r.Flag("GroupUndo");
        o.HideScrollbars = r.Flag("HideScrollbars");
        o.ShowSpecialChars = r.Flag("ShowSpecialChars");
        o.SmartTabDelete = r.Flag("SmartTabDelete");
        o.TabIndent = r.Flag("TabIndent");
        o.TabsToSpaces = r.Flag("TabsToSpaces");
        o.TrimTrailingSpaces = r.Flag("TrimTrailingSpaces");
    });
    Group([&] {
        f.BigIcons = r.Flag("BigIcons");
        o.MarginWidth = r.Int("MarginWidth");
        o.MarginVisible = r.Flag("MarginVisible");
        o.MarginLineNumbers = r.Flag("MarginLineNumbers");
        o.MarginBevel = r.Flag("MarginBevel");
    });
    std::optional<RememberedPanels> panels;
    Group([&] {
        o.CodeWindowTitle = r.Flag("CodeWindowTitle");
        o.ShowCompilerOutputW = r.Flag("ShowCompilerOutputW");
        o.ShowCompilerOutputE = r.Flag("ShowCompilerOutputE");
        o.RememberStuff = r.Flag("RememberStuff");
        if (o.RememberStuff) {
            RememberedPanels p;
            p.ToolbarOn = r.Flag("ToolbarOn");
            p.ProjManOn = r.Flag("ProjManOn");
            p.CompOutputOn = r.Flag("CompOutputOn");
            p.TabBarOn = r.Flag("TabBarOn");
            p.StatusBarOn = r.Flag("StatusBarOn");
            panels = p;
            f.TextEditFormMax = true;
        }
        o.ExtraQv520Switches = r.Text("ExtraQv520Switches");
        o.ExtraQv410Switches = r.Text("ExtraQv410Switches");
        o.HideFindBox = r.Flag("HideFindBox");
        o.CategorizeHeaders = r.Flag("CategorizeHeaders");
        o.NoShowProjManHints = r.Flag("NoShowProjManHints");
        o.FontName = r.Text("FontName");
        o.FontSize = r.Int("FontSize");
        o.FontCharset = r.Int("FontCharset");
        o.KeepXPos = r.Flag("KeepXPos");
        o.WrapSearches = r.Flag("WrapSearches");
        o.HideStdHeaders = r.Flag("HideStdHeaders");
    });
    if (!Group([&] {
            o.idx_PlcID = r.Int("idx_PlcID");
            o.idx_CommPort = r.Int("idx_CommPort");
            o.idx_CommBaud = r.Int("idx_CommBaud");
            o.Plc_ID = r.Text("Plc_ID");
            o.CommPort = r.Text("CommPort");
            o.CommBaud = r.Text("CommBaud");
        })) {
        o.idx_PlcID = o.idx_CommPort = o.idx_CommBaud = 1;
    }
    Group([&] {
        f.ShowCodeSidebar = r.Flag("ShowCodeSidebar");
        f.EditOptionsOn = r.Flag("EditOptionsOn");
    });
    Group([&] {
        f.ProxyHost = r.TextOr("ProxyHost", "");
        f.ProxyPort = r.TextOr("ProxyPort", "");
    });
    return panels;
}

void ReadColours(const Key& key, ColourScheme& scheme) {
    auto colours = key.createSubKey(kColoursSubKey);
    if (!colours) {
        ColourScheme defaults;
        defaults.Background = 0xFFFFFF;
        defaults.Gutter = ColourScheme::kSystemMenuColour;
        scheme = defaults;
        return;
    }
    Reader r(&*colours);
    scheme.Background = static_cast<ColorRef>(r.Int("BGColour"));
    scheme.Gutter = static_cast<ColorRef>(r.Int("MarginColour"));
    for (int n = 1; n <= kColourElements; ++n) {
        scheme.Colour[n - 1] = static_cast<ColorRef>(r.Int(Numbered("Colour", n).c_str()));
        scheme.Bold[n - 1] = r.Flag(Numbered("Bold", n).c_str());
        scheme.Italic[n - 1] = r.Flag(Numbered("Italic", n).c_str());
        scheme.Underline[n - 1] = r.Flag(Numbered("Underline", n).c_str());
    }
}

void ReadMachineKey(TVeskOptions& o, ShellSettings& f, const std::string& programDir) {
    auto key = OpenSettingsKey(Root::LocalMachine);
    if (!key) {
        f.FirstStart = true;
        return;
    }
    Reader r(&*key);
    try {
        int n = r.Int("Number of Compilers");
        f.AboutTexts[0] = r.Text("AboutQelmo");
        f.AboutTexts[1] = r.Text("AboutZentrel");
        f.AboutTexts[2] = r.Text("AboutCopyright");
        for (int k = 1; k <= n; ++k) {
            CompilerLine line;
            line.Info.Kind = r.Int(Numbered("Type", k).c_str());
            line.Info.Cmd = r.Text(Numbered("Cmd", k).c_str());
            line.Info.Path = CompilerFolderFor(programDir, line.Info.Cmd);
            line.Name = r.Text(Numbered("Name", k).c_str());
            o.Compilers.push_back(std::move(line));
        }
    } catch (const ReadFailure&) {
        f.FirstStart = true;
        return;
    }
    Group([&] {
        f.ProxyHost = r.Text("ProxyHost");
        f.ProxyPort = r.Text("ProxyPort");
    });
}

}  // namespace

std::string CompilerFolderFor(const std::string& programDir, const std::string& cmd) {
    std::string dir = platform::path::withSeparator(programDir);
    if (EqualNoCase(cmd, "qv520.exe")) return dir + "qv520/";
    if (EqualNoCase(platform::path::withoutExe(cmd), "qvladder")) return dir;
    return dir + "qv410/";
}

std::optional<RememberedPanels> LoadSettings(TVeskOptions& options, ShellSettings& fields,
                                             const std::string& programDir) {
    std::optional<RememberedPanels> panels;
    auto user = OpenSettingsKey(Root::CurrentUser);
    // Before the first save the user's settings folder does not exist, where
    // the registry's "Software" always does and the key is made on opening:
    // the user key then reads as a key that holds nothing yet, so that every
    // value with a default gets it (tab size 8, "OtherRam" "0", ...).
    const bool neverSaved =
        !user && !platform::path::isDirectory(platform::settings::rootDirectory(Root::CurrentUser));
    if (user || neverSaved) {
        try {
            panels = ReadUserKey(user ? &*user : nullptr, options, fields);
            if (user) ReadColours(*user, options.Colours);
        } catch (const ReadFailure&) {
            // The rest of the user key keeps its values.
        }
    }
    ReadMachineKey(options, fields, programDir);
    return panels;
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
        Writer wr(*user);
        try {
            wr.Flag("Maximized", f.Maximized);
            wr.Int("Compiler Type", f.CompilerType);
            wr.Text("ExtraLib", o.ExtraLib);
            wr.Flag("SplashScreen", o.SplashScreen);
            wr.Flag("SmartTabs", o.SmartTabs);
            wr.Flag("AutoIndent", o.AutoIndent);
            wr.Flag("ScrollPastEOL", o.ScrollPastEOL);
            wr.Int("TabSize", o.TabSize);
            wr.Flag("CtrlTabSwitch", o.CtrlTabSwitch);
            wr.Flag("AlignProjManLeft", f.AlignProjManLeft);
            wr.Int("Clp MHz", o.ClpMHz);
            wr.Int("RamMem", o.RamMem);
            wr.Flag("MenosW", o.MenosW);
            wr.Flag("MenosL", o.MenosL);
            wr.Flag("MenosM", o.MenosM);
            wr.Flag("OtherPar", o.OtherPar);
            wr.Text("OtherRam", o.OtherRam);
            for (int n = 1; n <= kRecentCount; ++n) wr.Text(Numbered("ReopenProject", n).c_str(), f.ReopenProject[n - 1]);
            for (int n = 1; n <= kRecentCount; ++n) wr.Text(Numbered("ReopenFile", n).c_str(), f.ReopenFile[n - 1]);
            wr.Flag("BuildLogo", o.BuildLogo);
            wr.Flag("MagicHomeKey", o.MagicHomeKey);
            wr.Flag("GroupUndo", o.GroupUndo);
            wr.Flag("HideScrollbars", o.HideScrollbars);
            wr.Flag("ShowSpecialChars", o.ShowSpecialChars);
            wr.Flag("SmartTabDelete", o.SmartTabDelete);
            wr.Flag("TabIndent", o.TabIndent);
            wr.Flag("TabsToSpaces", o.TabsToSpaces);
            wr.Flag("TrimTrailingSpaces", o.TrimTrailingSpaces);
            wr.Flag("BigIcons", w.BigIcons);
            wr.Int("MarginWidth", o.MarginWidth);
            wr.Flag("MarginVisible", o.MarginVisible);
            wr.Flag("MarginLineNumbers", o.MarginLineNumbers);
            wr.Flag("MarginBevel", o.MarginBevel);
            wr.Flag("CodeWindowTitle", o.CodeWindowTitle);
            wr.Flag("ShowCompilerOutputW", o.ShowCompilerOutputW);
            wr.Flag("ShowCompilerOutputE", o.ShowCompilerOutputE);
            wr.Flag("RememberStuff", o.RememberStuff);
            wr.Flag("ToolbarOn", w.ToolbarOn);
            wr.Flag("ProjManOn", f.ProjManOn);
            wr.Flag("CompOutputOn", w.CompOutputOn);
            wr.Flag("TabBarOn", w.TabBarOn);
            wr.Flag("StatusBarOn", w.StatusBarOn);
            wr.Text("ExtraQv520Switches", o.ExtraQv520Switches);
            wr.Text("ExtraQv410Switches", o.ExtraQv410Switches);
            wr.Flag("HideFindBox", o.HideFindBox);
            wr.Flag("CategorizeHeaders", o.CategorizeHeaders);
            wr.Flag("NoShowProjManHints", o.NoShowProjManHints);
            wr.Text("FontName", o.FontName);
            wr.Int("FontSize", o.FontSize);
            wr.Int("FontCharset", o.FontCharset);
            wr.Flag("KeepXPos", o.KeepXPos);
            wr.Flag("WrapSearches", o.WrapSearches);
            wr.Flag("HideStdHeaders", o.HideStdHeaders);
            wr.Int("idx_PlcID", o.idx_PlcID);
            wr.Int("idx_CommPort", o.idx_CommPort);
            wr.Int("idx_CommBaud", o.idx_CommBaud);
            wr.Text("Plc_ID", o.Plc_ID);
            wr.Text("CommPort", o.CommPort);
            wr.Text("CommBaud", o.CommBaud);
            wr.Flag("ShowCodeSidebar", f.ShowCodeSidebar);
            if (w.EditOptionsVisible) wr.Flag("EditOptionsOn", *w.EditOptionsVisible);
            wr.Flag("MSDOS Stay Open", o.MSDOSStayOpen);
            wr.Flag("TextEditFormMax", f.TextEditFormMax);
        } catch (const ReadFailure&) {
            return kSettingsNotSaved + wr.error_;
        }
        if (auto colours = user->createSubKey(kColoursSubKey)) {
            Writer cw(*colours);
            try {
                cw.Int("BGColour", static_cast<int>(o.Colours.Background));
                cw.Int("MarginColour", static_cast<int>(o.Colours.Gutter));
                for (int n = 1; n <= kColourElements; ++n) {
                    cw.Int(Numbered("Colour", n).c_str(), static_cast<int>(o.Colours.Colour[n - 1]));
                    cw.Flag(Numbered("Bold", n).c_str(), o.Colours.Bold[n - 1]);
                    cw.Flag(Numbered("Italic", n).c_str(), o.Colours.Italic[n - 1]);
                    cw.Flag(Numbered("Underline", n).c_str(), o.Colours.Underline[n - 1]);
                }
            } catch (const ReadFailure&) {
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
                mw.Text(Numbered("Name", k).c_str(), o.Compilers[i].Name);
                mw.Int(Numbered("Type", k).c_str(), o.Compilers[i].Info.Kind);
                mw.Text(Numbered("Cmd", k).c_str(), o.Compilers[i].Info.Cmd);
                mw.Text(Numbered("Path", k).c_str(), o.Compilers[i].Info.Path);
            }
        } catch (const ReadFailure&) {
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
