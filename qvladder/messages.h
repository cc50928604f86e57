// Every text qvladder prints as a message, defined once in messages.def: the
// numbered texts of the compiler message lines, the error lines the tables
// module prints in that form itself, and the lines of the run (usage,
// progress, memory summary, a child that cannot start). Code names a message
// by its constant, whose type carries the C types of the values its text
// takes (tarnrt/diag.h); the table does not compile when a text's conversions
// disagree with them. The formatting of a compiler message line lives with
// the reporters (diagnostics.h).
#pragma once

#include <string>
#include <type_traits>

#include "qvladder/console.h"
#include "tarnrt/diag.h"

namespace qvladder {

// A compiler message line's text: its number is the line's.
using Diagnostic = tarnrt::Error<>;

// The rows of every message (messages.def), then their constants: each made
// from its row, with the row's value types.
inline constexpr tarnrt::MessageRow kMessageRows[] = {
#define MESSAGE TARNRT_MESSAGE_ROW
#include "qvladder/messages.def"
#undef MESSAGE
};
#define MESSAGE(...) TARNRT_MESSAGE_CONSTANT(kMessageRows, __VA_ARGS__)
#include "qvladder/messages.def"
#undef MESSAGE

// The one table: rows {kind, number, text}, each kind numbered from 0.
extern const tarnrt::MessageTable kQvMessages;

// The text of a message with its values filled in.
template <tarnrt::MessageKind K, typename... A>
std::string MessageString(tarnrt::Message<K, A...> message, std::type_identity_t<A>... args) {
    return tarnrt::message_string(kQvMessages, message, args...);
}

// Prints a message that is not a compiler message line.
template <tarnrt::MessageKind K, typename... A>
void PrintMessage(const Console& out, tarnrt::Message<K, A...> message, std::type_identity_t<A>... args) {
    out.print(MessageString(message, args...));
}

}  // namespace qvladder
