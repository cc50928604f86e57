// Opening a file with the desktop's program (`xdg-open`), and saying so when
// that fails. xdg-open ends with a code other than 0 when it finds no
// program for the file or the program fails; the program it starts may run
// on for long (xdg-open waits for a browser it started itself), so it is
// watched without waiting, and left running when the IDE ends.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"
#include "qelmo/project/messagebox.h"

namespace qelmo {

// The text said when xdg-open ended with `code` for `file`; "" for 0.
std::string DesktopOpenFailure(const std::string& file, int code);

class DesktopOpener : public QObject {
public:
    DesktopOpener(MessageBoxService& messages, QObject* parent);
    ~DesktopOpener() override;

    // Starts xdg-open for `file`; a failure (now or when it ends) is shown
    // in a box with `caption`, after `lead` and an empty line when there is
    // one. False when it could not be started.
    bool Open(const std::string& file, const std::string& caption, const std::string& lead = {});

private:
    struct Watched {
        platform::ChildProcess child;
        std::string file;
        std::string caption;
        std::string lead;
    };
    void Poll();
    void Say(const std::string& text, const std::string& caption, const std::string& lead);

    MessageBoxService& messages_;
    std::vector<std::unique_ptr<Watched>> watched_;
    QTimer timer_;
};

}  // namespace qelmo
