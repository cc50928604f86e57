// `VeskCompiler`: compiles one source file with the configured compiler. It
// builds the compiler's arguments from the settings the project gives it
// (`ProjectCompiler::Settings`), runs the compiler through the program
// runner, judges the compile by the output file and the counted errors
// (never by the exit code), and turns the printed output into rows of the
// message list, with each row's file in the project's message-file list.
//
// Kind 1 is qvladder, run through a pipe; kind 0 is the QV410 compiler, run
// with its output captured in a file. The views are interfaces, so the
// compiler is used and tested without widgets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qelmo/build/compilermessages.h"
#include "qelmo/build/programrunner.h"
#include "qelmo/project/projectcompiler.h"

namespace qelmo {

// The message list (image column, "Line", "Message").
class MessageListView {
public:
    virtual ~MessageListView() = default;
    virtual void Clear() = 0;
    virtual void AddRow(const MessageRow& row) = 0;
    virtual int RowCount() const = 0;
    // The message column becomes as wide as its widest text plus 30 (at least 100 + 30).
    virtual void FitMessageColumn() {}
};

// The raw-output view: every printed line as it came.
class RawOutputView {
public:
    virtual ~RawOutputView() = default;
    virtual void Clear() = 0;
    virtual void AppendLine(const std::string& line) = 0;
};

// Both views kept as plain lists (tests, and a run without windows).
class MessageLog : public MessageListView, public RawOutputView {
public:
    std::vector<MessageRow> Rows;
    std::vector<std::string> Raw;
    void Clear() override {
        Rows.clear();
        Raw.clear();
    }
    void AddRow(const MessageRow& row) override { Rows.push_back(row); }
    int RowCount() const override { return static_cast<int>(Rows.size()); }
    void AppendLine(const std::string& line) override { Raw.push_back(line); }
};

// The program and arguments of one compile.
struct CompileCommand {
    std::string Program;            // the compiler's path: folder and program name
    std::vector<std::string> Argv;  // Program first, then the arguments
    std::string Arguments;          // the arguments as one text, as logged
    std::string Switches;           // the arguments before the source (read for "-h " and "-c ")
    std::string CaptureFile;        // kind 0: the target with ".out"
};

class VeskCompiler : public ProjectCompiler {
public:
    // `host` handles window events while a compile waits; null for none.
    explicit VeskCompiler(RunnerHost* host = nullptr);

    std::vector<std::string> OutputLines;  // the last compile's output, split into lines
    MessageListView* MessageList = nullptr;
    RawOutputView* RawOutput = nullptr;
    // The status label of the build dialog; empty for none.
    std::function<void(const std::string&)> StatusLabel;
    bool LogCommand = true;  // writes "[CMD] ..." into the raw-output view
    bool StopFlag = false;   // refuses compiles while set

    // Binds the views (either may be null) and clears them.
    void SetOutputViews(MessageListView* list, RawOutputView* raw);
    void SetHost(RunnerHost* host) { host_ = host ? host : &noHost_; }

    // `VeskCompiler::Compile`: counts keep adding to what `errors` and
    // `warnings` hold; `cancelled` tells whether a cancel stopped the run.
    bool Compile(const std::string& source, const std::string& target, int& errors, int& warnings,
                 bool& cancelled) override;
    void ClearOutputViews() override;

    // The command of a compile of `source` into `target` by the settings.
    CompileCommand MakeCommand(const std::string& source, const std::string& target) const;
    // `ParseOutput`: splits the text into `OutputLines`, classifies them into
    // rows and counts, then appends every line to the raw-output view.
    void ParseOutput(const std::string& text, int& warnings, int& errors);
    void ClassifyOutputLines(const std::vector<std::string>& lines, int& warnings, int& errors);
    // `AddMessageRow`: the row's file (doubled backslashes reduced) into the
    // message-file list and the row into the message list.
    void AddMessageRow(const MessageRow& row);
    // `AddSummaryRow`: a row without image and without file entry giving the
    // totals, then `FitMessageColumn`; nothing when both counts are 0.
    void AddSummaryRow(int warnings, int errors);
    void FitMessageColumn();

    // A compiler folder given by a short Windows name gets its long name back
    // ("C:\PROGRA~1\TOOLS\" becomes "C:\Program Files\TOOLS\").
    static std::string LongFolderName(const std::string& folder);

private:
    void SetStatus(const std::string& text) {
        if (StatusLabel) StatusLabel(text);
    }
    RunnerHost noHost_;
    RunnerHost* host_;
};

}  // namespace qelmo
