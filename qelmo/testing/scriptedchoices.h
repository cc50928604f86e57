// The choices a test scripts for a dialog that picks a value (a colour, a
// font): each use takes the next one; none left answers Cancel.
#pragma once

#include <deque>

namespace qelmo::testing_support {

template <typename T>
struct ScriptedChoices {
    std::deque<T> answers;

    // False (the value untouched) when the script has run out.
    bool Next(T& value) {
        if (answers.empty()) return false;
        value = answers.front();
        answers.pop_front();
        return true;
    }
};

}  // namespace qelmo::testing_support
