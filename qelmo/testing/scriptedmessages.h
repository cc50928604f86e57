// The scripted message-box service of the IDE's tests: every box shown is
// recorded, and the answers come from a script in the order the boxes do.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "qelmo/project/messagebox.h"

namespace qelmo::testing_support {

struct ShownBox {
    std::string text;
    std::string caption;
    DialogButtons buttons = DialogButtons::Ok;
    DialogIcon icon = DialogIcon::None;
};

class ScriptedMessageBoxes : public MessageBoxService {
public:
    std::deque<int> answers;  // in the order the boxes come
    // The answer once the script has run out; with `strict` such a box also
    // fails the test.
    int otherwise = kAnswerOk;
    bool strict = false;
    std::vector<ShownBox> shown;
    // Called with every box as it is shown (a test's own log of calls).
    std::function<void(const ShownBox&)> onShow;

    int MessageBox(const std::string& text, const std::string& caption, DialogButtons buttons,
                   DialogIcon icon) override {
        shown.push_back({text, caption, buttons, icon});
        if (onShow) onShow(shown.back());
        if (answers.empty()) {
            if (strict) ADD_FAILURE() << "unexpected message box: " << Lines().back();
            return otherwise;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // "caption|text" of every box shown, the text alone for a box without caption.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const ShownBox& b : shown) lines.push_back(b.caption.empty() ? b.text : b.caption + "|" + b.text);
        return lines;
    }
    void Clear() { shown.clear(); }
};

}  // namespace qelmo::testing_support
