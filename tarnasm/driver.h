// The tarnasm program: command line, device description file, temporary
// files and the two passes.
#pragma once

#include <string>

#include "tarnasm/messages.h"
#include "tarnasm/sections.h"

namespace tarnasm {

struct BackendTable;

// The program's entry: `backends` is the table of the back-ends it was built
// with.
int asm_main(int argc, char** argv, const BackendTable& backends);
int asm_run_guarded(int argc, char** argv, const BackendTable& backends);
int asm_run(int argc, char** argv, const BackendTable& backends);
void asm_init_globals(const BackendTable& backends);
void print_banner();
void asm_parse_options(int argc, char** argv);
void option_define_symbols(char letter, const char* parameter);
void option_include_paths(const char* parameter);
// Banner, the usage message `message` (none for USAGE_LINE) and the usage
// line; exit code 2.
[[noreturn]] void asm_usage_error(int message = USAGE_LINE, ...);
void asm_remove_temp_files();

// The include-path list, newest first (each path ends in '\\' or '/').
struct IncludePath {
    IncludePath* next;
    const char* path;
};
extern IncludePath* g_include_paths;

// Loads the section for `processor` of the device description file at
// `file` into the device-file target row; nothing when it cannot be opened.
void read_device_file(const std::string& file, const char* processor);
// The device description file beside the program.
std::string device_file_path();

// The macro body file (opened by the driver, used by the macro module).
extern std::FILE* g_macro_file;

// Statement loop.
void assemble_pass();
void assemble_statement();
void skip_false_statement();
void structure_body_statement();

}  // namespace tarnasm
