// tarnlink's diagnostics: the reporters and console output over the one
// message table (messages.h). Errors and warnings are counted and the link
// goes on; a fatal error removes the temporary files and ends the run with
// exit code 15. Routines that can fail return 0, the number of a message
// without values for the caller to report, or -1 when they have reported
// already (the reporter ignores -1).
//
// A message is reported by its constant with the values its text takes, as
// the types the constant names: the compiler checks each call. A bare number,
// as a routine answered it, is reported by the overloads that take an int;
// such a number names a message without values.
#pragma once

#include <string>
#include <type_traits>

#include "tarnlink/messages.h"
#include "tarnrt/diag.h"

namespace tarnlink {

struct Linker;

// Text on standard output (or the run's console capture) as it stands.
void lnk_console_write(Linker& lk, const std::string& text);

namespace detail {
// The reporters behind the typed front ends below: `text` is the message's
// text with its values filled in.
void report_error(Linker& lk, int number, const std::string& text);
void report_warning(Linker& lk, int number, const std::string& text);
[[noreturn]] void report_fatal(Linker& lk, int number, const std::string& text);
bool warning_shown(const Linker& lk);
}  // namespace detail

template <typename... A>
void lnk_report_error(Linker& lk, tarnrt::Error<A...> m, std::type_identity_t<A>... args) {
    detail::report_error(lk, m.number(), tarnrt::message_string(kLnkMessages, m, args...));
}
void lnk_report_error(Linker& lk, int number);

// Reports error `m` (with its values) and answers -1.
template <typename... A>
int lnk_fail(Linker& lk, tarnrt::Error<A...> m, std::type_identity_t<A>... args) {
    lnk_report_error(lk, m, args...);
    return -1;
}
int lnk_fail(Linker& lk, int number);

template <typename... A>
void lnk_report_warning(Linker& lk, tarnrt::Warning<A...> m, std::type_identity_t<A>... args) {
    if (detail::warning_shown(lk)) detail::report_warning(lk, m.number(), tarnrt::message_string(kLnkMessages, m, args...));
}

template <typename... A>
[[noreturn]] void lnk_report_fatal(Linker& lk, tarnrt::Fatal<A...> m, std::type_identity_t<A>... args) {
    detail::report_fatal(lk, m.number(), tarnrt::message_string(kLnkMessages, m, args...));
}

// A message of another kind given where an error is meant.
template <tarnrt::MessageKind K>
    requires(K != tarnrt::MessageKind::Error)
void lnk_report_error(Linker& lk, tarnrt::Message<K> m) = delete;
template <tarnrt::MessageKind K>
    requires(K != tarnrt::MessageKind::Error)
int lnk_fail(Linker& lk, tarnrt::Message<K> m) = delete;

// Fatal 3 "Internal linker error detected (%s,%d)" naming one of the source
// modules "tarnlink1", "tarnlink2", "tarnlinkip", "tarnlinkomf".
[[noreturn]] void lnk_internal_error(Linker& lk, const char* module, int line);

}  // namespace tarnlink
