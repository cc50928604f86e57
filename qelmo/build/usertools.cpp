/*
 * Turns lines of settings files into tool entries, expands the macros in them and works out the
 * argument list that starts a tool. ParseToolsFile fills the table; PlanTool takes one entry,
 * sends its command, folder and parameters through ExpandMacros and chooses between running a
 * program and handing the target to xdg-open. It looks at the disk to decide this but starts
 * nothing: the result is a ToolLaunch, and an empty Argv in it means there is nothing to start.
 * Two smaller readers at the end take the working-folder option and a template's settings from the
 * same kind of "key=value" lines.
 */
#include "qelmo/build/usertools.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"
#include "qelmo/project/veskproject.h"

namespace qelmo {

namespace {

// substr cuts at the end of the text, so a text shorter than the prefix compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The key of a key line: the text up to and including the first "=".
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    // The key keeps its "=", so callers compare with it: "Cmd=a=b" gives the key "Cmd=" and the
    // value "a=b". Both views point into the line and are valid only as long as it is.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = line.substr(0, eq + 1);
    value = line.substr(eq + 1);
    return true;
}

// A whole number, optionally signed; false for anything else (also for one
// that does not fit).
bool ParseNumber(std::string_view text, int& number) {
    // from_chars accepts a "-" but not a "+", so the plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Both tests are needed: "12x" converts without an error but stops before the end. The 12 is
    // then already stored, so a caller must not count on the old value of `number` after false.
    return ec == std::errc() && end == text.data() + text.size();
}

bool Ignored(std::string_view line) { return line.empty() || line.front() == '#'; }

// One macro and the text that replaces it.
struct Macro {
    std::string_view Name;
    std::string Value;
};

// Replaces the macros, first the earliest of the table that occurs, again
// and again until none is left or a "$$" stops the expansion. Each character
// remembers which macros produced it, so an inserted value never expands the
// macro it came from (nor one of that macro's own producers): the repetition
// ends while other macros inside a value are still expanded.
std::string ExpandMacros(std::string_view text, const std::vector<Macro>& macros) {
    std::string out(text);
    // Runs parallel to `out`: bit m of from[k] is set when macro m had a part in producing
    // character k. Replacements must change both at the same place by the same length. One bit for
    // each macro limits the table to 32 entries.
    std::vector<std::uint32_t> from(out.size(), 0);
    // A bound for absurd inputs (thousands of macros in an inserted text).
    constexpr int kMaxReplacements = 4096;
    // Each round replaces one occurrence and then searches the whole text again, so a macro
    // brought in by a value is found as well.
    for (int round = 0; round < kMaxReplacements; ++round) {
        size_t at = std::string::npos;
        size_t which = 0;
        for (size_t m = 0; m < macros.size() && at == std::string::npos; ++m) {
            const std::string_view name = macros[m].Name;
            for (size_t p = out.find(name); p != std::string::npos; p = out.find(name, p + 1)) {
                bool produced = false;
                // One character made by macro m is enough to rule the occurrence out; the search
                // then goes on one character further.
                for (size_t k = p; k < p + name.size(); ++k) produced = produced || (from[k] >> m & 1u);
                if (!produced) {
                    at = p;
                    which = m;
                    break;
                }
            }
        }
        if (at == std::string::npos) break;
        // In "$$VESKPATH" the macro is found at 1, behind a "$". Erasing position 1 leaves
        // "$VESKPATH", and the loop must end here because another round would expand it. `from`
        // may stay one longer, as it is not read again.
        if (at > 0 && out[at - 1] == '$') {
            out.erase(at, 1);
            break;
        }
        // The value inherits the marks of the characters it replaces. If the value of A holds B
        // and the value of B holds A, the inner A carries A's bit and stays as text.
        std::uint32_t mark = 1u << which;
        for (size_t k = at; k < at + macros[which].Name.size(); ++k) mark |= from[k];
        const std::string& value = macros[which].Value;
        out.replace(at, macros[which].Name.size(), value);
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(at),
                   from.begin() + static_cast<std::ptrdiff_t>(at + macros[which].Name.size()));
        from.insert(from.begin() + static_cast<std::ptrdiff_t>(at), value.size(), mark);
    }
    return out;
}

std::string WithoutTrailingSeparator(std::string value) {
    // A lone separator is kept, because it is the root folder and not an ending.
    if (!value.empty() && platform::path::isSeparator(value.back()) && value.size() > 1) value.pop_back();
    return value;
}

std::string FolderWithSeparator(const std::string& folder) {
    // An empty folder stays empty, since adding "/" would turn it into the root.
    if (folder.empty() || platform::path::isSeparator(folder.back())) return folder;
    return folder + "/";
}

// An absolute path to an executable file.
bool IsExecutable(const std::string& path) { return platform::findProgram(path).has_value(); }

}  // namespace

// "http://…", "mailto:…": a scheme of two or more letters, digits, "+",
// "-" or "." before the first ":" (a drive letter has one).
bool IsWebAddress(std::string_view text) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool ToolsConfig::AnyLoaded() const {
    for (bool l : Loaded)
        if (l) return true;
    return false;
}

ToolsConfig ParseToolsFile(const std::vector<std::string>& lines) {
    ToolsConfig config;
    ToolEntry current;
    int number = -1;  // none
    // Stores the entry in progress and begins a blank one, at every section line and once more
    // after the last line. Keys before the first section are dropped because the number is still
    // -1. Of two named sections with one number, the later replaces the earlier.
    auto complete = [&] {
        if (!current.ToolName.empty() && number >= 1 && number <= kToolCount) {
            config.Tools[size_t(number - 1)] = current;
            config.Loaded[size_t(number - 1)] = true;
        }
        current = ToolEntry();
        number = -1;
    };
    for (const std::string& whole : lines) {
        std::string_view line = whole;
        if (Ignored(line)) continue;
        if (line.front() == '[') {
            complete();
            // "[Tools]" and other sections carry no tool; "[Tool" n "]" one.
            if (line != "[Tools]" && StartsWith(line, "[Tool")) {
                // The digits begin at index 6, after "[Tool" and one separator. "[Tool 3]" has its
                // "]" at 7 and gives "3", while "[Tool 10]" gives "10". If they are no number,
                // `number` stays -1 and the keys that follow are read but dropped.
                std::string_view digits =
                    line.size() > 7 && line[7] == ']' ? line.substr(6, 1) : (line.size() > 6 ? line.substr(6, 2) : "");
                int n = 0;
                if (ParseNumber(digits, n)) number = n;
            }
            continue;
        }
        std::string_view key, value;
        if (!KeyValue(line, key, value)) continue;
        // A repeated key overrides the earlier one. "DefaultTool=" goes straight into the config,
        // whatever section it stands in, and gives 0 when its value is no number.
        if (key == "Name=") current.ToolName = value;
        else if (key == "Cmd=") current.ToolCmd = value;
        else if (key == "WorkDir=" || key == "Path=") current.ToolWorkDir = value;
        else if (key == "Params=") current.ToolParams = value;
        else if (key == "KeywordSub=") current.ToolKeywordSub = value;
        else if (key == "DefaultTool=" && !ParseNumber(value, config.DefaultTool)) config.DefaultTool = 0;
    }
    complete();
    return config;
}

std::string ToolItemCaption(int n, const std::string& name) { return "&" + std::to_string(n) + " " + name; }

std::string ExpandPathMacros(std::string_view text, const PathMacroValues& values) {
    // The separator is added first so that the subfolder names can be appended: "/opt/q" gives
    // "/opt/q/include" and "/opt/q/lib", and "$VESKPATH" loses it again.
    const std::string program = FolderWithSeparator(values.ProgramFolder);
    const std::vector<Macro> macros = {
        {"$VESKINCPATH", WithoutTrailingSeparator(program + "include")},
        {"$VESKLIBPATH", WithoutTrailingSeparator(program + "lib")},
        {"$VESKCONFIGPATH", WithoutTrailingSeparator(values.ConfigFolder)},
        {"$VESKTEMPPATH", WithoutTrailingSeparator(values.TempFolder)},
        {"$VESKPATH", WithoutTrailingSeparator(program)},
    };
    return ExpandMacros(text, macros);
}

std::string WordAtColumn(std::string_view line, int column) {
    auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    if (column < 1 || size_t(column) > line.size() + 1) return "";
    // In "ab cd" column 3 is index 2, the blank: the left end moves to 0, the right end stays at
    // 2, and the result is "ab". Both loops test the bound before they read, as the index may
    // equal the line's size.
    size_t start = size_t(column) - 1, stop = start;
    while (start > 0 && ident(line[start - 1])) --start;
    while (stop < line.size() && ident(line[stop])) ++stop;
    return std::string(line.substr(start, stop - start));
}

std::string ExpandToolMacros(std::string_view text, const ToolMacroValues& values, std::string_view substitute) {
    // The substitute becomes a macro value like the others, so "$FILE" inside it is expanded in a
    // later round.
    auto or_sub = [&](const std::string& v) { return v.empty() ? std::string(substitute) : v; };
    const std::vector<Macro> macros = {
        {"$SELECTION", or_sub(values.Selection)},
        {"$SELECTWORD", or_sub(values.SelectWord)},
        {"$FILE", or_sub(values.File)},
        {"$SHORTFILE", or_sub(values.ShortFile)},
    };
    return ExpandMacros(text, macros);
}

// Relies on the exact form PlanTool gives a desktop launch, the word "xdg-open" and one target, so
// the two must be changed together.
bool OpensThroughDesktop(const ToolLaunch& launch) { return launch.Argv.size() == 2 && launch.Argv[0] == "xdg-open"; }

ToolLaunch PlanTool(const ToolEntry& tool, const PathMacroValues& paths, const ToolMacroValues& editor) {
    ToolLaunch launch;
    launch.Command = ExpandPathMacros(tool.ToolCmd, paths);
    launch.WorkFolder = platform::path::toNative(ExpandPathMacros(tool.ToolWorkDir, paths));
    // This has to be settled before the command is resolved, because a relative command is joined
    // to this folder below.
    if (launch.WorkFolder.empty()) launch.WorkFolder = platform::path::directory(platform::path::toNative(editor.File));
    std::vector<std::string> args;
    for (const std::string& arg : platform::splitWindowsCommandLine(tool.ToolParams))
        args.push_back(ExpandToolMacros(ExpandPathMacros(arg, paths), editor, tool.ToolKeywordSub));

    const std::string& command = launch.Command;
    if (command.empty()) return launch;
    // Tested before toNative touches the command, so xdg-open gets the address as it was written.
    // The parameters are not passed on.
    if (IsWebAddress(command)) {
        launch.Argv = {"xdg-open", command};
        return launch;
    }
    const std::string native = platform::path::toNative(command);
    // A bare name is a program of PATH, never a file of the working folder
    // (the folder of the source, which may come from anywhere); a name with
    // a folder part is taken as it stands, relative to the working folder.
    if (native.find('/') == std::string::npos) {
        // When the name is not found Argv stays empty, which reports the failure.
        if (auto program = platform::findProgram(native)) {
            launch.Argv = {*program};
            launch.Argv.insert(launch.Argv.end(), args.begin(), args.end());
        }
        return launch;
    }
    const std::string file = platform::path::absolute(platform::path::join(launch.WorkFolder, native));
    if (!platform::path::exists(file)) return launch;
    // A folder, or a file that cannot be executed, goes to xdg-open instead, without the
    // parameters.
    if (platform::path::isRegularFile(file) && IsExecutable(file)) {
        launch.Argv = {file};
        launch.Argv.insert(launch.Argv.end(), args.begin(), args.end());
    } else {
        launch.Argv = {"xdg-open", file};
    }
    return launch;
}

bool ParseWorkingDirOption(const std::vector<std::string>& lines) {
    bool on = false;
    for (const std::string& line : lines) {
        std::string_view key, value;
        if (Ignored(line) || !KeyValue(line, key, value)) continue;
        // The last such line decides, and a value other than exactly "yes" gives false.
        if (key == "UseProjectWorkingDirectory=") on = value == "yes";
    }
    return on;
}

void ReadTemplateSettings(const std::string& templateFile, VeskProject& project, const std::string& configFolder,
                          const std::vector<std::string>& codeHints) {
    std::vector<std::string> lines;
    std::string error;
    const std::string path = platform::path::join(FolderWithSeparator(configFolder) + "templates", templateFile);
    if (!platform::text::readLines(platform::path::toNative(path), lines, error)) return;
    // Cleared only after the file has been read, so its categories replace the project's own
    // instead of adding to them.
    project.CodeHintOn.fill(0);
    for (const std::string& line : lines) {
        std::string_view key, value;
        // Comment lines need no test here: the "#" becomes part of the key, which then matches
        // none of the names below.
        if (!KeyValue(line, key, value)) continue;
        if (key == "ApplicationType=") {
            if (value == "qv" || value == "qls") project.ApplicationType = 0;
        } else if (key == "TurnOffWarnings=") {
            project.TurnOffWarnings = value == "yes";
        } else if (key == "ExtraCompileSwitches=") {
            project.ExtraCompileSwitches = value;
        } else if (key == "CodeHintFile=") {
            // A category is switched on by its position in `codeHints`, so that list must be in
            // category order. The loop goes on after a match, so equal names are all switched on.
            for (size_t i = 0; i < codeHints.size() && i < size_t(VeskProject::CodeHintCount); ++i)
                if (codeHints[i] == value) project.CodeHintOn[i] = 1;
        }
    }
}

}  // namespace qelmo
