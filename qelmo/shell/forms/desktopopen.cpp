#include "qelmo/shell/forms/desktopopen.h"

#include "platform/path.h"

namespace qelmo {

namespace {

// What xdg-open's exit codes say.
struct OpenFailureRow {
    int code;
    const char* text;  // after the file's name
};
constexpr OpenFailureRow kOpenFailures[] = {
    {2, " is missing."},
    {3, " cannot be shown: no program to show it is installed (no web browser, for a page)."},
    {4, " cannot be shown: the program that shows it failed."},
};

// What is kept of a program's output, and read of it at one look: a program
// that floods its output is read no faster than this, and the IDE holds only
// the end of it.
constexpr size_t kOutputKept = 4096;
constexpr size_t kReadAtOneLook = size_t(1) << 20;
constexpr int kOutputLinesShown = 12;

}  // namespace

std::string DesktopOpenFailure(const std::string& file, int code) {
    if (code == 0) return {};
    // An address is said whole, a file by its name.
    const std::string name = file.find("://") != std::string::npos ? file : platform::path::fileName(file);
    for (const OpenFailureRow& row : kOpenFailures)
        if (row.code == code) return name + row.text;
    return name + " cannot be shown: xdg-open ended with the code " + std::to_string(code) + ".";
}

std::string ProgramFailure(const std::string& program, int code) {
    return platform::path::fileName(program) + " ended with the code " + std::to_string(code) + ".";
}

std::string OutputTail(const std::string& output, int lines) {
    size_t end = output.size();
    while (end > 0 && (output[end - 1] == '\n' || output[end - 1] == '\r')) --end;
    size_t start = end;
    for (int n = 0; n < lines && start > 0; ++n) {
        const size_t lf = output.rfind('\n', start - 1);
        if (lf == std::string::npos) {
            start = 0;
            break;
        }
        if (n + 1 < lines) start = lf;
        else start = lf + 1;
    }
    if (start < end && output[start] == '\n') ++start;
    std::string tail = output.substr(start, end - start);
    std::erase(tail, '\r');
    return tail;
}

DesktopOpener::DesktopOpener(MessageBoxService& messages, QObject* parent) : QObject(parent), messages_(messages) {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
}

DesktopOpener::~DesktopOpener() {
    for (auto& w : watched_) w->child.release();
}

void DesktopOpener::Say(const std::string& text, const std::string& caption, const std::string& lead) {
    messages_.Show(lead.empty() ? text : lead + "\n\n" + text, caption, DialogIcon::Error);
}

bool DesktopOpener::Start(std::unique_ptr<Watched> w, platform::ProcessSetup setup, std::string& error) {
    setup.output = platform::OutputMode::Pipe;
    if (!w->child.start(setup, error)) return false;
    watched_.push_back(std::move(w));
    timer_.start();
    return true;
}

bool DesktopOpener::Open(const std::string& file, const std::string& caption, const std::string& lead) {
    // A file that is not there is said at once, with the place it was looked for.
    if (!file.empty() && file.front() == '/' && !platform::path::exists(file)) {
        Say(file + " is missing.", caption, lead);
        return false;
    }
    auto w = std::make_unique<Watched>();
    w->failure = [file](int code) { return DesktopOpenFailure(file, code); };
    w->caption = caption;
    w->lead = lead;
    platform::ProcessSetup setup;
    setup.argv = {"xdg-open", file};
    std::string error;
    if (!Start(std::move(w), setup, error)) {
        Say(platform::path::fileName(file) + " cannot be shown: " + error + ".", caption, lead);
        return false;
    }
    return true;
}

bool DesktopOpener::Run(const std::vector<std::string>& argv, const std::string& workFolder,
                        const std::string& caption, const std::string& lead) {
    if (argv.empty()) return false;
    auto w = std::make_unique<Watched>();
    const std::string program = argv.front();
    w->failure = [program](int code) { return code == 0 ? std::string() : ProgramFailure(program, code); };
    w->caption = caption;
    w->lead = lead;
    platform::ProcessSetup setup;
    setup.argv = argv;
    setup.workdir = workFolder;
    std::string error;
    return Start(std::move(w), setup, error);
}

bool DesktopOpener::Drain(Watched& w) {
    bool eof = false;
    std::string read;
    while (read.size() < kReadAtOneLook && w.child.readOutput(read, 0, eof) > 0) {
    }
    w.output += read;
    if (w.output.size() > kOutputKept) w.output.erase(0, w.output.size() - kOutputKept);
    return eof;
}

void DesktopOpener::Poll() {
    for (size_t i = 0; i < watched_.size();) {
        Watched& w = *watched_[i];
        // A program it started may go on writing into the same output after
        // it ended: that is read (and dropped) until the last writer is gone.
        bool eof = Drain(w);
        int code = 0;
        if (!w.ended && w.child.poll(code)) {
            w.ended = true;
            eof = Drain(w);  // all it wrote before it ended
            if (std::string text = w.failure(code); !text.empty()) {
                const std::string tail = OutputTail(w.output, kOutputLinesShown);
                Say(tail.empty() ? text : text + "\n\n" + tail, w.caption, w.lead);
            }
        }
        if (w.ended && eof) {
            watched_.erase(watched_.begin() + long(i));
            continue;
        }
        ++i;
    }
    if (watched_.empty()) timer_.stop();
}

}  // namespace qelmo
