// The tarnlink program: the guarded run and its exit codes, the command line,
// the temporary files, the classification of inputs and the load phase.
#pragma once

#include <cstdio>
#include <string>

#include "tarnlink/link.h"
#include "tarnlink/messages.h"

namespace tarnlink {

int lnk_main(int argc, char** argv);
// Runs the link; returns the exit code: 0 success, 1 errors were counted,
// 2 usage error, 15 fatal error.
int lnk_run_guarded(int argc, char** argv);
// The whole link; returns 1 when errors were counted, else 0. Usage and
// fatal errors leave it by throwing tarnrt::RunExit.
int lnk_run(int argc, char** argv);
void lnk_init_globals();
void lnk_print_banner();
void lnk_parse_options(int argc, char** argv);
// Banner, the usage message `message` (none for LUSAGE_LINE) and the usage
// line; exit code 2.
[[noreturn]] void lnk_usage_error(int message = LUSAGE_LINE, ...);

// Applies one option letter with its parameter (for e, m and o); the result
// tells the caller which message to give.
enum class OptionResult { Ok, Repeated, Invalid };
OptionResult lnk_option_apply(char letter, const char* parameter);
// The letter as an option message shows it: a blank for a character that
// is not printable ASCII.
char lnk_option_letter_shown(char letter);

// Classifies a command-line input and appends it to the input list.
LnkModule* lnk_add_input_file(const char* path);
// Classifies an input named in a command file and inserts it after
// `current`; returns the new record.
LnkModule* lnk_insert_input_file(LnkModule* current, const char* path);
// Pass 1 over the inputs: command files are read, libraries get their
// member directories.
void lnk_read_command_files();
// Assign commands, every object, then the library members still needed.
void lnk_load_modules();

// The name of a processor magic, or null.
const char* lnk_processor_name(uint16_t magic);

void lnk_close_temp_files();
void lnk_remove_temp_files();
// Installs the handler that removes the temporary files on an interrupt or
// abort signal.
void lnk_on_signal();

// Opens an input by its name as written (either separator; a file whose
// name differs only in case is found in its folder).
std::FILE* lnk_fopen(const char* path, const char* mode);

// The command text file: line 1 holds the command line, then every line of
// every command file as pass 1 read it.
std::FILE* lnk_command_text_file();
const std::string& lnk_command_text_name();
// Bytes of line 1 (the command line and its newline).
long lnk_command_line_bytes();
// Appends text to the command text file (fatal 18 on a write error).
void lnk_command_text_write(const std::string& text);
const std::string& lnk_line_number_name();
std::FILE* lnk_line_number_file();
const std::string& lnk_member_file_name();
// Creates the member file anew, exclusively (fatal 16 when it cannot be).
std::FILE* lnk_member_file_create();

// Sets the processor magic from an object's header and the values that
// follow from it (byte order; bank vector and size when `bankDefaults`).
void lnk_set_magic(uint16_t magic, bool bankDefaults);

}  // namespace tarnlink
