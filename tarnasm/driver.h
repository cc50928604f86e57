// The tarnasm program: command line, device description file, temporary
// files and the two passes.
#pragma once

#include <string>
#include <type_traits>

#include "tarnasm/messages.h"
#include "tarnasm/sections.h"

namespace tarnasm {

struct Assembler;

struct BackendTable;

// The program's entry: `backends` is the table of the back-ends it was built
// with.
int asm_main(int argc, char** argv, const BackendTable& backends);
// Makes the run's Assembler and runs it: exit code 0, 1 (errors), 2 (usage
// error) or 15 (fatal error).
int asm_run_guarded(int argc, char** argv, const BackendTable& backends);
// The whole assembly on a fresh Assembler (fatal and usage errors leave by
// throwing tarnrt::RunExit).
int asm_run(Assembler& a, int argc, char** argv);
// The start of a run: the runtime's names afresh, the target table and the
// symbol tables.
void asm_run_start(Assembler& a);
void print_banner(Assembler& a);
void asm_parse_options(Assembler& a, int argc, char** argv);
void option_define_symbols(Assembler& a, char letter, const char* parameter);
void option_include_paths(Assembler& a, const char* parameter);
namespace detail {
// Banner, the usage message (none when null) and the usage line; exit code 2.
[[noreturn]] void usage_exit(Assembler& a, const std::string* message);
}  // namespace detail
// Banner, the usage message `m` (none for USAGE_LINE) and the usage line;
// exit code 2.
template <typename... A>
[[noreturn]] void asm_usage_error(Assembler& a, tarnrt::Usage<A...> m, std::type_identity_t<A>... args) {
    std::string text = tarnrt::message_string(kAsmMessages, m, args...);
    detail::usage_exit(a, m.number() == USAGE_LINE.number() ? nullptr : &text);
}
// Banner and the usage line.
[[noreturn]] inline void asm_usage_error(Assembler& a) { detail::usage_exit(a, nullptr); }
void asm_remove_temp_files(Assembler& a);

// The include-path list, newest first (each path ends in '\\' or '/').
struct IncludePath {
    IncludePath* next;
    const char* path;
};

// Loads the section for `processor` of the device description file at
// `file` into the device-file target row; nothing when it cannot be opened.
void read_device_file(Assembler& a, const std::string& file, const char* processor);
// The device description file beside the program.
std::string device_file_path();

// The temporary files of a run: the token file and the macro body file,
// open and already unlinked (nothing of them outlives the run). The macro
// body file is made when the first body is captured.
struct TempFiles {
    std::FILE* token_file = nullptr;
    std::FILE* macro_file = nullptr;  // used by the macro module
};
// Makes the temporary file `f` of this run (its name begins with `prefix`);
// fatal when none can be made.
void asm_create_temp_file(Assembler& a, const char* prefix, std::FILE*& f);

// Statement loop.
void assemble_pass(Assembler& a);
void assemble_statement(Assembler& a);
void skip_false_statement(Assembler& a);
void structure_body_statement(Assembler& a);

}  // namespace tarnasm
