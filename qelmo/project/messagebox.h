// The one way the IDE asks the user: a message box with a text, a caption,
// its buttons and an icon, answered with the code of the button pressed.
// Every subsystem reaches the user through `MessageBoxService`; the main
// window shows the boxes, the tests script the answers. The answer codes are
// also those of modal dialogs and of the child windows' save and close
// operations.
#pragma once

#include <string>

namespace qelmo {

enum DialogAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

enum class DialogButtons { Ok, OkCancel, YesNo, YesNoCancel };

enum class DialogIcon { None, Error, Warning, Information, Question };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;

    // Shows a modal box; the answer of the button pressed (a box closed
    // without one answers Cancel). An empty caption is the application's name.
    virtual int MessageBox(const std::string& text, const std::string& caption, DialogButtons buttons,
                           DialogIcon icon) = 0;

    // A box with OK alone.
    void Show(const std::string& text, const std::string& caption = {}, DialogIcon icon = DialogIcon::None) {
        MessageBox(text, caption, DialogButtons::Ok, icon);
    }
};

// A service that shows nothing and answers OK: the default of hosts that
// have no window to show boxes in.
MessageBoxService& SilentMessageBoxes();

}  // namespace qelmo
