// tarnasm's diagnostics: errors and warnings are printed in pass 2 only,
// fatal errors in either pass; every line carries the current stream's name
// and line number. Routines that can fail return 0, the number of a message
// without values for the caller to report, or -1 when they have reported
// already (the reporter ignores -1).
//
// A message is reported by its constant (messages.h) with the values its
// text takes, as the types the constant names: the compiler checks each call.
// A bare number, as a routine answered it, is reported by the overloads that
// take an int; such a number names a message without values.
#pragma once

#include <string>
#include <type_traits>

#include "tarnasm/messages.h"
#include "tarnrt/diag.h"

namespace tarnasm {

struct Assembler;

// Text on standard output (or the run's console capture) as it stands.
void asm_console_write(Assembler& a, const std::string& text);

namespace detail {
// The reporters behind the typed front ends below: `text` is the message's
// text with its values filled in.
void report_error(Assembler& a, int number, const std::string& text);
void report_warning(Assembler& a, int number, const std::string& text);
[[noreturn]] void report_fatal(Assembler& a, int number, const std::string& text);
[[noreturn]] void report_error_and_stop(Assembler& a, int number, const std::string& text);
// Whether an error or warning would be printed now (pass 2, below the limit,
// warnings not switched off): the text is not made otherwise.
bool error_shown(const Assembler& a, int number);
bool warning_shown(const Assembler& a);
// What the current statement reports from here on is not shown.
void lose_operands(Assembler& a);
// The text of a message reported by its bare number, or an internal error
// when the message takes values.
std::string bare_text(Assembler& a, tarnrt::MessageKind kind, int number);
}  // namespace detail

template <typename... A>
void asm_report_error(Assembler& a, tarnrt::Error<A...> m, std::type_identity_t<A>... args) {
    if (detail::error_shown(a, m.number()))
        detail::report_error(a, m.number(), tarnrt::message_string(kAsmMessages, m, args...));
}
void asm_report_error(Assembler& a, int number);

template <typename... A>
void asm_report_warning(Assembler& a, tarnrt::Warning<A...> m, std::type_identity_t<A>... args) {
    if (detail::warning_shown(a)) detail::report_warning(a, m.number(), tarnrt::message_string(kAsmMessages, m, args...));
}
void asm_report_warning(Assembler& a, int number);

template <typename... A>
[[noreturn]] void asm_report_fatal(Assembler& a, tarnrt::Fatal<A...> m, std::type_identity_t<A>... args) {
    detail::report_fatal(a, m.number(), tarnrt::message_string(kAsmMessages, m, args...));
}

// An error that ends the run at once, in either pass, with exit code 1 and
// no output: the error line (with the current line's prefix while a pass
// runs), the temporary files removed.
template <typename... A>
[[noreturn]] void asm_report_error_and_stop(Assembler& a, tarnrt::Error<A...> m, std::type_identity_t<A>... args) {
    detail::report_error_and_stop(a, m.number(), tarnrt::message_string(kAsmMessages, m, args...));
}

// A message of another kind given where an error or a warning is meant.
template <tarnrt::MessageKind K>
    requires(K != tarnrt::MessageKind::Error)
void asm_report_error(Assembler& a, tarnrt::Message<K> m) = delete;
template <tarnrt::MessageKind K>
    requires(K != tarnrt::MessageKind::Warning)
void asm_report_warning(Assembler& a, tarnrt::Message<K> m) = delete;

// An error that ended the reading of an operand (an expression that could
// not be evaluated, a token the scanner refused), or that gave an operand a
// stand-in for its value (an undefined symbol, an illegal relocatable
// combination): reported as any error, and what the rest of the statement
// would report after it is not.
void asm_report_operand_error(Assembler& a, int number);
template <typename... A>
void asm_report_operand_error(Assembler& a, tarnrt::Error<A...> m, std::type_identity_t<A>... args) {
    asm_report_error(a, m, args...);
    detail::lose_operands(a);
}

// Fatal 3 "Internal assembler error detected (%s,%d)" naming a module such as
// "tarnasmexpr" and a line within it.
[[noreturn]] void asm_internal_error(Assembler& a, const char* module, int line);

}  // namespace tarnasm
