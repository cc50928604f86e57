// The tarnlink program: the guarded run and its exit codes, the command line,
// the classification of inputs and the load phase.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

#include "tarnlink/link.h"
#include "tarnlink/messages.h"

namespace tarnlink {

struct Linker;

int lnk_main(int argc, char** argv);
// Runs the link; returns the exit code: 0 success, 1 errors were counted,
// 2 usage error, 15 fatal error.
int lnk_run_guarded(int argc, char** argv);
// The whole link; returns 1 when errors were counted, else 0. Usage and
// fatal errors leave it by throwing tarnrt::RunExit.
int lnk_run(Linker& lk, int argc, char** argv);
// The start of a run on a fresh Linker: the option defaults and the
// runtime's names afresh.
void lnk_run_start(Linker& lk);
void lnk_print_banner(Linker& lk);
void lnk_parse_options(Linker& lk, int argc, char** argv);
namespace detail {
// Banner, the usage message (none when null) and the usage line; exit code 2.
[[noreturn]] void usage_exit(Linker& lk, const std::string* message);
}  // namespace detail
// Banner, the usage message `m` (none for LUSAGE_LINE) and the usage line;
// exit code 2.
template <typename... A>
[[noreturn]] void lnk_usage_error(Linker& lk, tarnrt::Usage<A...> m, std::type_identity_t<A>... args) {
    std::string text = tarnrt::message_string(kLnkMessages, m, args...);
    detail::usage_exit(lk, m.number() == LUSAGE_LINE.number() ? nullptr : &text);
}
// Banner and the usage line.
[[noreturn]] inline void lnk_usage_error(Linker& lk) { detail::usage_exit(lk, nullptr); }

// Applies one option letter with its parameter (for e, m and o); the result
// tells the caller which message to give.
enum class OptionResult { Ok, Repeated, Invalid };
OptionResult lnk_option_apply(Linker& lk, char letter, const char* parameter);
// The letter as an option message shows it: a blank for a character that
// is not printable ASCII.
char lnk_option_letter_shown(char letter);

// Classifies a command-line input and appends it to the input list.
LnkModule* lnk_add_input_file(Linker& lk, const char* path);
// Classifies an input named in a command file and inserts it after
// `current`; returns the new record.
LnkModule* lnk_insert_input_file(Linker& lk, LnkModule* current, const char* path);
// Pass 1 over the inputs: command files are read, libraries get their
// member directories.
void lnk_read_command_files(Linker& lk);
// Assign commands, every object, then the library members still needed.
void lnk_load_modules(Linker& lk);

// The name of a processor magic, or null.
const char* lnk_processor_name(uint16_t magic);

// Installs the handler that ends the run with exit code 15 on an interrupt
// or abort signal.
void lnk_on_signal();

// Opens an input by its name as written (either separator; a file whose
// name differs only in case is found in its folder) for reading; every mode
// reads bytes here. What is not a regular file is refused (nullptr, and
// `notRegular` set when given).
std::FILE* lnk_fopen(const char* path, const char* mode, bool* notRegular = nullptr);

// Appends an argument, as the command list shows it, to the command line
// (every argument is followed by a blank; a newline ends the line).
void lnk_command_line_append(Linker& lk, const std::string& text);

// Sets the processor magic from an object's header and the values that
// follow from it (byte order; bank vector and size when `bankDefaults`).
void lnk_set_magic(Linker& lk, uint16_t magic, bool bankDefaults);

}  // namespace tarnlink
