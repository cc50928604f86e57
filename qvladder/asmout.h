// The line writers through which every code generator of qvladder reaches the
// current assembly module, and the equate file writer. At most one module is
// open at a time; while none is, writes are dropped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace qvladder {

struct Compiler;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The most text a module keeps unwritten.
constexpr size_t kModuleBufferSize = 64 * 1024;

// Module numbers run from 0 (the header and tables module) to kMaxModule.
constexpr int kMaxModule = 126;

struct AsmOutput {
    FilePtr module;          // the current module file, or none
    // The module's newest text, not yet written: the optimizer rewrites a
    // statement's code here without reading the file back. It goes to the
    // file once it holds kModuleBufferSize bytes and when the module closes,
    // and a write that fails there ends the run.
    std::string pending;
    long written = 0;        // the bytes of the module already in its file
    std::string modulePath;  // its path, for messages
    int moduleNumber = -1;   // the number of the open module
    int moduleCounter = 1;   // the number the next opened module receives
    int stringsModule = 0;   // the number of the strings-and-constants module
    int firstImageModule = 0;  // the number of the first image module (0: no images)
    FilePtr equateFile;      // the open equate file, or none
    std::string equateText;  // its name, for messages
    int32_t equateGuard = -1;
    int32_t lastSourceLine = 0;  // the last source line written as a marker
};

// The longest line of a module (its line end counted); a longer one is cut
// to 252 characters and " ...".
constexpr size_t kMaxAsmLine = 256;
// The longest source base name that the modules can name whole: the line
// that includes the first equate file (" include \"<base>.I1\"") is the
// longest that names it.
constexpr size_t kMaxBaseName = kMaxAsmLine - std::char_traits<char>::length(" include \".I1\"\n");

// Writes one line (cut as kMaxAsmLine says) into the current module; a
// second sink receives the full text too.
void WriteAsmLine(Compiler& c, std::string_view text, std::string* second = nullptr);
// The same without the line end and without a second sink.
void WriteAsmText(Compiler& c, std::string_view text);
// ";" and a message line, as a comment in the current module.
void EmitErrorComment(Compiler& c, std::string_view messageLine);
// ";<S" and a source-line token's text, for lines after the last one written.
void EmitSourceLineMarker(Compiler& c, std::string_view sourceLineText);
// ";<L" line ">" after a statement line that emitted code.
void EmitLineMarker(Compiler& c, int32_t line);

// The number for the next module; the counter never wraps: a program that
// needs more modules than the numbers hold ends the run.
int TakeModuleNumber(Compiler& c);

// Module files "<folder><base>.S%03d". Opening takes the next module number
// and writes "CODE_MODE\tEQU\t%d" and the snapshot line; a module that
// cannot be created ends the run.
void OpenAsmModule(Compiler& c, int codeMode, int snapshot);
// "\n\tEND\n" and the file is closed.
void CloseAsmModule(Compiler& c);
// The kernel include block, with "MACH_S EQU n" before it (headerFirst) or
// after it.
void WriteIncludeHeader(Compiler& c, bool headerFirst);
// The prologue of a code module: the variables bank, the include block, the
// first equate file (unless noEquates), the externals every module uses and
// the start of its code section.
void WriteModulePrologue(Compiler& c, bool noEquates);
// The module's external declarations, "\tPROMEND" and the end of the module.
void CloseMachineModule(Compiler& c);
// Module 0, opened out of turn.
void OpenHeaderModule(Compiler& c);
void CloseHeaderModule(Compiler& c);
// An image module: its frame and the public label "_IMAGES<index>".
void OpenImageModule(Compiler& c, int imageIndex);
void CloseImageModule(Compiler& c);
// The snapshot line of a module. The snapshot flag can change inside a
// module (LADDER ON/OFF), so it is a symbol the assembler lets redefine.
std::string SnapShotLine(int snapshot);

// The current end of the module (the start of the code written next), or
// -1 while no module is open.
long ModulePosition(Compiler& c);
// Writes the module's pending text into its file; a failure ends the run.
void FlushAsmModule(Compiler& c);
// The same for a run that ends anyway: the intermediate files keep what was
// written, a failure is not reported again.
void WritePendingAsmText(Compiler& c);

// Equate files: "%s EQU %05XH" lines, grouped under module guards.
void OpenEquateFile(Compiler& c, int n);
void WriteEquate(Compiler& c, std::string_view name, int32_t value, int32_t guard);
void CloseEquateFile(Compiler& c);
// One equate line as WriteEquate writes it outside a guard, ended by LF.
std::string EquateLine(std::string_view name, int32_t value);

}  // namespace qvladder
