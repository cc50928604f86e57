#include "qelmo/build/buildcommands.h"

#include <algorithm>
#include <charconv>

#include "platform/path.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/project/documentfile.h"
#include "qelmo/project/texthelpers.h"
#include "qelmo/project/veskproject.h"
#include "qelmo/build/buildoptions.h"

namespace qelmo {

namespace {

// A whole number with blanks around it allowed; false for anything else,
// also for one that does not fit.
bool ParseNumber(std::string_view text, int& number) {
    std::string trimmed = Trimmed(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return ec == std::errc() && end == digits.data() + digits.size();
}

bool IsCopyState(char state) { return state == '2' || state == '3'; }

std::string Plural(int count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

}  // namespace

std::string BuildSummaryText(int warnings, int errors) {
    if (warnings > 0 && errors == 0) return " " + Plural(warnings, " warning", " warnings");
    if (warnings == 0 && errors > 0) return " " + Plural(errors, " error", " errors");
    if (warnings > 0 && errors > 0)
        return " " + Plural(warnings, " warning", " warnings") + ", " + Plural(errors, " error", " errors");
    return "";
}

MessagePosition ParseMessagePosition(std::string_view lineText) {
    std::string_view line = lineText, row, column;
    if (size_t dash = line.find('-'); dash != std::string_view::npos) {
        column = line.substr(dash + 1);
        line = line.substr(0, dash);
    }
    if (size_t comma = line.find(','); comma != std::string_view::npos) {
        row = line.substr(comma + 1);
        line = line.substr(0, comma);
    }
    MessagePosition p;
    if (!ParseNumber(line, p.Line)) p.Line = -1;
    if (!ParseNumber(row, p.Row)) p.Row = 1;
    if (!ParseNumber(column, p.Column)) p.Column = 1;
    return p;
}

std::string ResolveMessageFile(const std::string& file, const VeskProject& project,
                               const std::vector<std::string>& codeFiles) {
    namespace path = platform::path;
    if (file.empty()) return file;
    // The files a message can name: the open pages first, then the entries.
    std::vector<std::string> known;
    for (const std::string& tab : codeFiles)
        if (!tab.empty()) known.push_back(tab);
    for (int i = 0; i < project.EntryCount(); ++i)
        if (!project.GetFileName(i).empty()) known.push_back(project.GetFileName(i));
    // A bare name is a file's name part; a path the whole name.
    const bool bare = path::directory(file).empty();
    const auto named = [&](const std::string& name) { return bare ? path::fileName(name) : path::toNative(name); };
    const std::string printed = path::toNative(file);
    for (const std::string& name : known)
        if (named(name) == printed) return name;
    // The compiler prints names upper-cased: one file that matches without
    // regard to case is the one meant; two files that differ only in case
    // are two, and neither is taken for the other.
    std::vector<std::string> matching;
    for (const std::string& name : known)
        if (path::equalNoCase(named(name), printed) &&
            std::find_if(matching.begin(), matching.end(),
                         [&](const std::string& m) { return path::sameFile(m, name); }) == matching.end())
            matching.push_back(name);
    if (matching.size() == 1) return matching.front();
    if (matching.empty() && !bare)
        if (auto onDisk = path::findPathNoCase(file)) return *onDisk;
    return file;
}

void BuildCommands::ShowSummary(int warnings, int errors) {
    w_.SetBuildSummary(BuildSummaryText(warnings, errors));
    const BuildOptions& o = w_.Options();
    if (w_.MessageRowCount() >= 1 && !w_.OutputPanelVisible() &&
        (o.ShowCompilerOutputW || (o.ShowCompilerOutputE && errors > 0)))
        w_.ToggleOutputPanel();
}

void BuildCommands::Compile() {
    VeskProject& project = w_.Project();
    if (project.EntryCount() == 0 && w_.CodeTabCount() == 0) return;
    w_.SaveActiveFile();
    w_.ResetProjectDefaults();
    int warnings = 0, errors = 0;
    int node = -1;
    if (w_.ProjectTreeSelection(node)) {
        if (project.InRange(node) && project.KindAt(node).build == KindBuild::Included) Rebuild(&warnings, &errors);
    } else if (!CompileActiveTab(warnings, errors)) {
        return;
    }
    w_.RefreshProjectTree();
    w_.SaveProjectIfNamed();
    ShowSummary(warnings, errors);
}

// Steps 5 to 8 of the compile command; false when there is no active page.
bool BuildCommands::CompileActiveTab(int& warnings, int& errors) {
    VeskProject& project = w_.Project();
    const int tab = w_.ActiveCodeTab();
    if (tab < 0) return false;
    std::string name = w_.CodeTabFile(tab);
    std::string target;
    if (name.empty() || w_.CodeTabModified(tab)) {
        const int entry = name.empty() ? -1 : project.FindFile(name);
        if (entry >= 0 && !IsCopyState(project.GetFileState(entry))) {
            w_.SaveCodeTab(tab);
        } else if (entry >= 0) {
            // Still outside the project folder: the file gets the text, the
            // page stays modified so that the copy is still offered later.
            if (std::string reason; !w_.WriteCodeTab(tab, name, reason))
                w_.Messages().Show(WithReason(buildtext::kErrorSaving + platform::path::fileName(name) +
                                                  buildtext::kErrorSavingEnd,
                                              reason),
                                   buildtext::kErrorCaption, DialogIcon::Error);
            w_.SetCodeTabModified(tab, true);
        }
        if (entry >= 0) {
            name = project.GetFileName(entry);
        } else {
            // A file outside the project or an untitled page: a copy of the
            // text in the temporary folder, compiled into the page's own
            // folder under its own name.
            std::string title = w_.CodeTabTitle(tab);
            std::erase(title, '*');
            if (platform::path::extension(title).empty()) title += buildtext::kDefaultExtension;
            target = name;
            name = w_.TempFolder() + title;
            if (std::string reason; !w_.WriteCodeTab(tab, name, reason)) {
                // Compiling would take an old copy for this text.
                w_.Messages().Show(WithReason(buildtext::kErrorSaving + title + buildtext::kErrorSavingEnd, reason),
                                   buildtext::kErrorCaption, DialogIcon::Error);
                return true;
            }
        }
    }
    dialog_.CompileFile(project, name, w_.Options().ClpMHz, target, warnings, errors);
    return true;
}

bool BuildCommands::Make() {
    VeskProject& project = w_.Project();
    if (project.EntryCount() == 0) return false;
    PrepareBuild();
    int warnings = 0, errors = 0;
    dialog_.MakeProject(project, warnings, errors);
    w_.SyncEditorEntryFlags();
    w_.RefreshProjectTree();
    w_.SaveProjectIfNamed();
    ShowSummary(warnings, errors);
    return errors == 0;
}

void BuildCommands::Rebuild(int* warningsOut, int* errorsOut) {
    VeskProject& project = w_.Project();
    if (project.EntryCount() == 0) return;
    w_.SaveAllFiles();
    PrepareBuild();
    int warnings = 0, errors = 0;
    dialog_.BuildProject(project, warnings, errors);
    w_.RefreshProjectTree();
    w_.SyncEditorEntryFlags();
    w_.SaveProjectIfNamed();
    ShowSummary(warnings, errors);
    if (warningsOut) *warningsOut = warnings;
    if (errorsOut) *errorsOut = errors;
}

void BuildCommands::Run() {
    if (w_.BuildButtonVisible()) Rebuild();
    else if (w_.CompileButtonVisible()) Compile();
}

void BuildCommands::PrepareBuild() {
    VeskProject& project = w_.Project();
    w_.SaveModifiedProjectFiles();
    const int entries = project.EntryCount();
    if (project.EntryFlags.size() < size_t(entries)) project.EntryFlags.resize(size_t(entries), 0);
    for (int i = 0; i < entries; ++i) project.EntryFlags[size_t(i)] = 0;
    for (int tab = 0; tab < w_.CodeTabCount(); ++tab) {
        const std::string name = w_.CodeTabFile(tab);
        if (name.empty()) continue;
        for (int i = 0; i < entries; ++i) {
            if (project.GetFileName(i) != name) continue;
            if (IsCopyState(project.GetFileState(i))) {
                project.EntryFlags[size_t(i)] = w_.CodeTabWasModified(tab) ? 1 : 0;
                break;
            }
            if (w_.CodeTabModified(tab)) {
                project.EntryFlags[size_t(i)] = 1;
                break;
            }
        }
    }
}

std::vector<std::string> BuildCommands::CodeFiles() const {
    std::vector<std::string> files;
    for (int tab = 0; tab < w_.CodeTabCount(); ++tab) files.push_back(w_.CodeTabFile(tab));
    return files;
}

// A file the Code window can show: one of its pages, or a file on disk.
bool BuildCommands::CodeFileAvailable(const std::string& file) const {
    for (const std::string& tab : CodeFiles())
        if (platform::path::sameFile(tab, file)) return true;
    return platform::path::isRegularFile(file);
}

void BuildCommands::OpenMessage() {
    VeskProject& project = w_.Project();
    int row = -1;
    std::string lineText;
    if (!w_.SelectedMessageRow(row, lineText)) return;
    std::string file = project.GetMessageFile(row);
    if (file.empty()) return;
    file = ResolveMessageFile(file, project, CodeFiles());
    const MessagePosition at = ParseMessagePosition(lineText);
    // A file no window opens shows as text.
    const Window kindWindow = FileKindOfName(file).window;
    const Window window = kindWindow == Window::None ? Window::Code : kindWindow;
    switch (RowOfWindow(window).messagePlace) {
        case MessagePlace::DiagramCell: {
            w_.OpenLadder(file);
            if (!w_.HasActiveLadderEditor()) break;
            bool found = w_.SelectLadderPosition(at.Line - 1, at.Row - 1, at.Column);
            if (!found) found = w_.SelectLadderPosition(at.Line - 1, 0, 1);
            w_.SelectView(window);
            if (found) w_.ScrollLadderToSelection();
            break;
        }
        case MessagePlace::ScreenOfSet:
            // The screen code names the set's file and the screen (its "line").
            if (!w_.ShowScreen(file, at.Line)) {
                w_.Messages().Show(buildtext::kErrorInForm, buildtext::kInternalCaption);
                break;
            }
            w_.SelectView(window);
            break;
        case MessagePlace::TextLine:
            // A file that is gone opens nothing, and no other page gets its line.
            w_.OpenCodeFile(file, at.Line);
            if (at.Line >= 0 && CodeFileAvailable(file)) w_.MarkErrorLine(at.Line, at.Column);
            w_.SelectView(window);
            break;
    }
}

}  // namespace qelmo
