// Programs started for the user and left to run: a file opened with the
// desktop's program (`xdg-open`) and a user tool. Each is watched without
// waiting (xdg-open waits for a browser it started itself, a tool may be an
// editor), and one that ends with an error is said, with the last lines it
// wrote. They are left running when the IDE ends.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"
#include "qelmo/project/messagebox.h"

namespace qelmo {

// The text said when xdg-open ended with `code` for `file`; "" for 0.
std::string DesktopOpenFailure(const std::string& file, int code);
// The text said when a program ended with `code` (not 0).
std::string ProgramFailure(const std::string& program, int code);
// The last lines of what a program wrote, as a message shows them: at most
// `lines` lines, the last line break dropped.
std::string OutputTail(const std::string& output, int lines);

class DesktopOpener : public QObject {
public:
    DesktopOpener(MessageBoxService& messages, QObject* parent);
    ~DesktopOpener() override;

    // Starts xdg-open for `file`; a failure (now or when it ends) is shown
    // in a box with `caption`, after `lead` and an empty line when there is
    // one. False when it could not be started.
    bool Open(const std::string& file, const std::string& caption, const std::string& lead = {});
    // Starts a program in `workFolder`; when it ends with an error, that is
    // shown in a box with `caption` after `lead`, with what it wrote. False
    // (nothing said) when it could not be started.
    bool Run(const std::vector<std::string>& argv, const std::string& workFolder, const std::string& caption,
             const std::string& lead);

private:
    struct Watched {
        platform::ChildProcess child;
        std::function<std::string(int)> failure;  // what an exit code says; "" nothing
        std::string caption;
        std::string lead;
        std::string output;  // the last of what it wrote
        bool ended = false;  // its end was looked at; it stays while others still hold its output
    };
    bool Start(std::unique_ptr<Watched> w, platform::ProcessSetup setup, std::string& error);
    // Reads what it wrote so far, keeping the end; true once nobody holds its output open.
    static bool Drain(Watched& w);
    void Poll();
    void Say(const std::string& text, const std::string& caption, const std::string& lead);

    MessageBoxService& messages_;
    std::vector<std::unique_ptr<Watched>> watched_;
    QTimer timer_;
};

}  // namespace qelmo
