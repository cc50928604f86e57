// Every text tarnlink prints, defined once: the numbered errors, warnings and
// fatal errors of its diagnostics, the usage texts and the command-file syntax
// errors (printed as fatal 2); the banner lines are the tool set's, in tarnrt.
// Code names a message by its constant, whose type carries the C types of the
// values its text takes (tarnrt/diag.h); the one list in messages.def gives
// each its kind, number and text, and the table does not compile when a text's
// conversions disagree with those types. The reporters (report.h) take the
// values as those types.
#pragma once

#include "tarnrt/diag.h"

namespace tarnlink {

// The rows of every message (messages.def), then their constants: each made
// from its row, with the row's value types.
inline constexpr tarnrt::MessageRow kMessageRows[] = {
#define MESSAGE TARNRT_MESSAGE_ROW
#include "tarnlink/messages.def"
#undef MESSAGE
};
#define MESSAGE(...) TARNRT_MESSAGE_CONSTANT(kMessageRows, __VA_ARGS__)
#include "tarnlink/messages.def"
#undef MESSAGE

// The one table: rows {kind, number, text}, each kind numbered from 0.
extern const tarnrt::MessageTable kLnkMessages;

}  // namespace tarnlink
