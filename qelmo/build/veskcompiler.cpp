/*
 * Runs one compile and turns what the compiler prints into message rows and raw lines. Compile has
 * MakeCommand build the command from Settings, removes old output, runs the program and passes its
 * output, or a failure text in its place, to ParseOutput. From there the lines go through
 * ClassifyOutputLines and AddMessageRow into the message list and the file list, and then to the
 * raw view. Settings must be filled in beforehand, while the views may be null. The error and
 * warning counts belong to the caller and go on from one compile to the next.
 */
#include "qelmo/build/veskcompiler.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"
#include "qelmo/build/buildtexts.h"
#include "qelmo/project/texthelpers.h"

namespace qelmo {

namespace {

// The options' defaults stand in for a RAM size or clock that is not set.
const CompilerOptions kDefaults{};

bool HasBlank(const std::string& text) { return text.find(' ') != std::string::npos; }

void RemoveFile(const std::string& name) {
    // ExistingFile gives an empty name for a missing file, so its result can be passed here
    // directly.
    if (!name.empty()) std::remove(platform::path::toNative(name).c_str());
}

// The file as it lies on disk, found without regard to case; "" when missing.
std::string ExistingFile(const std::string& name) {
    if (name.empty()) return {};
    auto found = platform::path::findFileNoCase(name);
    // A folder of that name counts as missing, so it is neither removed nor taken for the
    // compiler's output.
    return found && platform::path::isRegularFile(*found) ? *found : std::string();
}

// A message's file as it lies on disk when the compiler named it in another
// case (qvladder upper-cases the paths it prints); else as named.
std::string RealFileName(const std::string& name) {
    // A name with a drive letter is not looked up and stays as the compiler printed it.
    if (name.empty() || platform::path::hasDriveLetter(name)) return name;
    auto found = platform::path::findPathNoCase(name);
    return found ? *found : name;
}

}  // namespace

// Without a host the pointer goes to the object's own noHost_, so Compile can dereference it
// without a test.
VeskCompiler::VeskCompiler(RunnerHost* host) : host_(host ? host : &noHost_) {}

void VeskCompiler::SetOutputViews(MessageListView* list, RawOutputView* raw) {
    MessageList = list;
    RawOutput = raw;
    ClearOutputViews();
}

void VeskCompiler::ClearOutputViews() {
    // One object may serve as both views, as MessageLog can; it is then cleared twice, which does
    // no harm.
    if (MessageList) MessageList->Clear();
    if (RawOutput) RawOutput->Clear();
}

std::string VeskCompiler::LongFolderName(const std::string& folder) {
    std::string upper = UpperCase1252(folder);
    // Keeps the first three characters, "C:\", and goes on at index 12, behind the eight
    // characters of the short name and its backslash. "C:\PROGRA~1\TOOLS\" thus keeps "TOOLS\".
    // The fixed positions fit a short name that directly follows the drive.
    auto rewrite = [&](const char* longName) { return SubString(folder, 0, 3) + longName + SubString(folder, 12, std::string::npos); };
    if (upper.find("ARQUIV~1") != std::string::npos) return rewrite("Arquivos de programas\\");
    if (upper.find("PROGRA~1") != std::string::npos) return rewrite("Program Files\\");
    return folder;
}

CompileCommand VeskCompiler::MakeCommand(const std::string& source, const std::string& target) const {
    const CompilerSettings& s = Settings;
    CompileCommand c;
    std::string folder = LongFolderName(s.Folder);
    if (!folder.empty() && !platform::path::isSeparator(folder.back())) folder += '/';
    c.Program = folder + s.ProgramName;

    // The quotes are only for the logged text in Arguments. Argv takes the bare name, where quotes
    // would become part of the file name.
    std::string quotedSource = HasBlank(source) ? "\"" + source + "\"" : source;
    if (s.Kind == 1) {
        // Every switch is followed by a blank, even the last: the source is appended directly, and
        // Compile searches for "-h " and "-c " with their blank.
        if (s.SwitchW) c.Switches += "-w ";
        if (s.SwitchL) c.Switches += "-l ";
        if (s.SwitchM) c.Switches += "-m ";
        if (s.UseExtra && !s.ExtraParams.empty()) c.Switches += s.ExtraParams + " ";
        c.Switches += "-x" + std::to_string(s.RamSize > 0 ? s.RamSize : kDefaults.RamMem) + " ";
        c.Switches += "-v" + std::to_string(s.ClockMHz > 0 ? s.ClockMHz : kDefaults.ClpMHz) + " ";
        c.Switches += "-q ";
    } else {
        // Here the extra parameters need no UseExtra, unlike for kind 1.
        if (!s.ExtraParams.empty()) c.Switches += s.ExtraParams + " ";
        if (!s.Warnings) c.Switches += "-w ";
        c.CaptureFile = platform::path::changeExtension(target, ".out");
    }
    c.Arguments = c.Switches + quotedSource;
    // The switches are split the Windows way; the source stays one argument
    // whatever characters its name holds.
    c.Argv = platform::splitWindowsCommandLine(c.Switches);
    // Put in after the split, so a program folder with blanks stays one argument.
    c.Argv.insert(c.Argv.begin(), c.Program);
    c.Argv.push_back(source);
    return c;
}

bool VeskCompiler::Compile(const std::string& source, const std::string& target, int& errors, int& warnings,
                           bool& cancelled) {
    cancelled = false;
    const CompilerSettings& s = Settings;
    // The settings are checked before a file is removed, so a compile that cannot start leaves
    // earlier output in place. Its failure text takes the same way as compiler output and reaches
    // both views.
    if (s.ProgramName.empty()) {
        ParseOutput(buildtext::kNoCompilerSelected, warnings, errors);
        return false;
    }
    if (s.Folder.empty() || (s.Kind != 0 && s.Kind != 1)) {
        ParseOutput(buildtext::kCannotExecute, warnings, errors);
        return false;
    }
    CompileCommand command = MakeCommand(source, target);
    // "-h " among the switches means that the output is expected at the target itself; otherwise
    // it is looked for under the default name in the target's folder.
    const bool toTarget = command.Switches.find("-h ") != std::string::npos;
    const bool compileOnly = command.Switches.find("-c ") != std::string::npos;
    const std::string targetFolder = platform::path::directoryWithSeparator(target);
    const std::string expected = toTarget ? target : targetFolder + buildtext::kDefaultOutput;

    // An output left from an earlier run must not pass for this run's.
    RemoveFile(ExistingFile(target));
    if (!toTarget) RemoveFile(ExistingFile(expected));

    SetStatus(buildtext::kCompiling + platform::path::fileName(source) + buildtext::kCompilingEnd);
    if (LogCommand && RawOutput) RawOutput->AppendLine(buildtext::kCommandLog + command.Program + " " + command.Arguments);

    std::string output;
    bool ran = false;
    int endSignal = 0;
    // Tested before the start and again after a failed run, since the flag can change while the
    // host handles window events.
    if (StopFlag) {
        output = buildtext::kStoppedByUser;
    } else {
        ran = RunProgram(command.Argv, platform::path::directory(target), output, false, command.CaptureFile,
                         CancelFlag, s.StayOpen, *host_, &endSignal);
        // A cancel outweighs the result of the run, even a successful one, and its text replaces
        // whatever was printed.
        if (CancelFlag) {
            cancelled = true;
            ran = false;
            output = buildtext::kUserCanceled;
        } else if (!ran) {
            output = StopFlag ? buildtext::kStoppedByUser : buildtext::kCannotExecute;
        }
    }
    if (!ran) {
        ParseOutput(output, warnings, errors);
        return false;
    }

    bool outputOk = true;
    // With "-c " no output file is looked for, so the verdict rests on the errors and the end
    // signal.
    if (compileOnly) {
        SetStatus(buildtext::kCompileOnly);
    } else if (std::string found = ExistingFile(expected); !found.empty()) {
        std::string name = UpperCase1252(platform::path::fileName(found));
        if (s.Kind == 1)
            SetStatus(name + buildtext::kGeneratedClock + std::to_string(s.ClockMHz > 0 ? s.ClockMHz : kDefaults.ClpMHz) +
                      buildtext::kGeneratedClockEnd);
        else
            SetStatus(name + buildtext::kGenerated);
    } else {
        // A missing output fails the compile even when no error was counted.
        outputOk = false;
    }
    ParseOutput(output, warnings, errors);
    if (endSignal != 0) {
        // What it printed before is all it said: the end is said for it.
        const std::string said = platform::path::fileName(platform::path::withoutExe(command.Program)) +
                                 buildtext::kEndedBySignal + std::to_string(endSignal) + " (" +
                                 ::strsignal(endSignal) + ").";
        if (RawOutput) RawOutput->AppendLine(said);
        AddMessageRow({MessageImage::Error, "", said, ""});
        // AddMessageRow does not count, so this error is added by hand.
        ++errors;
        return false;
    }
    // `errors` is the running total, so a caller that wants a verdict on this compile alone must
    // pass it in as 0.
    return outputOk && errors == 0;
}

void VeskCompiler::ParseOutput(const std::string& text, int& warnings, int& errors) {
    // Replaced by each call, also when the text is a failure message and not compiler output.
    OutputLines = SplitOutputLines(text);
    ClassifyOutputLines(OutputLines, warnings, errors);
    if (RawOutput)
        for (const std::string& line : OutputLines) RawOutput->AppendLine(line);
}

void VeskCompiler::ClassifyOutputLines(const std::vector<std::string>& lines, int& warnings, int& errors) {
    std::vector<MessageRow> rows;
    // The qualifier is needed: without it the member of the same name would hide the namespace's
    // function.
    qelmo::ClassifyOutputLines(lines, rows, warnings, errors);
    // The generated build files the messages name, each read once.
    std::map<std::string, std::optional<std::vector<std::string>>> buildFiles;
    auto buildFileLines = [&buildFiles](const std::string& file, std::vector<std::string>& out) {
        // A file that cannot be read stays in the map without lines, so later rows do not try it
        // again.
        auto [at, added] = buildFiles.try_emplace(file);
        if (added) {
            std::string bytes, error;
            if (platform::text::readFile(platform::path::toNative(file), bytes, error))
                at->second = platform::text::splitLines(bytes);
        }
        if (!at->second) return false;
        out = *at->second;
        return true;
    };
    for (MessageRow& row : rows) {
        // The name is put right before the mapping, which works from it. AddMessageRow does the
        // same again because it also takes rows from other callers.
        row.File = RealFileName(CollapseDoubleBackslashes(row.File));
        MapBuildFileRow(row, buildFileLines);
        AddMessageRow(row);
    }
}

void VeskCompiler::AddMessageRow(const MessageRow& row) {
    MessageRow r = row;
    r.File = RealFileName(CollapseDoubleBackslashes(row.File));
    // One file entry is added for each row, even an empty name, so a row's position also finds its
    // file.
    if (MessageFiles) MessageFiles->push_back(r.File);
    if (MessageList) MessageList->AddRow(r);
}

void VeskCompiler::AddSummaryRow(int warnings, int errors) {
    std::string text = SummaryText(warnings, errors);
    if (text.empty()) return;
    // Goes to the list directly and so gets no file entry. It belongs after the last message, as
    // rows added later would be one place off from their files.
    if (MessageList) MessageList->AddRow({MessageImage::None, "", text, ""});
    FitMessageColumn();
}

void VeskCompiler::FitMessageColumn() {
    if (MessageList) MessageList->FitMessageColumn();
}

}  // namespace qelmo
