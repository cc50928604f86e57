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

}  // namespace

std::string DesktopOpenFailure(const std::string& file, int code) {
    if (code == 0) return {};
    // An address is said whole, a file by its name.
    const std::string name = file.find("://") != std::string::npos ? file : platform::path::fileName(file);
    for (const OpenFailureRow& row : kOpenFailures)
        if (row.code == code) return name + row.text;
    return name + " cannot be shown: xdg-open ended with the code " + std::to_string(code) + ".";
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

bool DesktopOpener::Open(const std::string& file, const std::string& caption, const std::string& lead) {
    // A file that is not there is said at once, with the place it was looked for.
    if (!file.empty() && file.front() == '/' && !platform::path::exists(file)) {
        Say(file + " is missing.", caption, lead);
        return false;
    }
    auto w = std::make_unique<Watched>();
    w->file = file;
    w->caption = caption;
    w->lead = lead;
    platform::ProcessSetup setup;
    setup.argv = {"xdg-open", file};
    setup.output = platform::OutputMode::File;
    setup.outputFile = "/dev/null";
    std::string error;
    if (!w->child.start(setup, error)) {
        Say(platform::path::fileName(file) + " cannot be shown: " + error + ".", caption, lead);
        return false;
    }
    watched_.push_back(std::move(w));
    timer_.start();
    return true;
}

void DesktopOpener::Poll() {
    for (size_t i = 0; i < watched_.size();) {
        int code = 0;
        if (!watched_[i]->child.poll(code)) {
            ++i;
            continue;
        }
        const std::unique_ptr<Watched> done = std::move(watched_[i]);
        watched_.erase(watched_.begin() + long(i));
        if (std::string text = DesktopOpenFailure(done->file, code); !text.empty())
            Say(text, done->caption, done->lead);
    }
    if (watched_.empty()) timer_.stop();
}

}  // namespace qelmo
