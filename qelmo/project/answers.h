// The answers of message boxes, modal dialogs and the save and close
// operations of the child windows, and the icons a message box can show.
// One definition for every subsystem of the IDE, so that any file may include
// the headers of several of them.
#pragma once

namespace qelmo {

enum Answer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

enum class MessageIcon { None, Error, Warning, Information, Question };

}  // namespace qelmo
