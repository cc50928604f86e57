/*
 * Builds assembly modules one at a time, and the equate files they include. Module text gets CRLF
 * line ends and collects in c.asmOut.pending; FlushAsmModule moves it to the file when the buffer
 * fills, when the module closes or when the next one opens. Opening a module takes the next number
 * from the counter, and the include block and the image label are written while the counter still
 * stands one past that number. Equates are grouped in IF blocks on MACH_S, so that a name can be
 * left out of one module.
 */
#include "qvladder/asmout.h"

#include <cerrno>
#include <cstdlib>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/outputs.h"
#include "qvladder/paths.h"
#include "qvladder/tablesmodule.h"
#include "platform/text.h"

namespace qvladder {

namespace {

// Writes into an output file of the first pass; a write that fails (a full
// disk) closes the file and ends the run, so that no cut module or equate
// file is ever assembled. `shown` names the file in the message.
void Put(Compiler& c, FilePtr& file, std::string_view bytes, const std::string& shown) {
    // Cleared first, so that an old error is not reported for a write that sets none; EIO then
    // stands in. The flush belongs to the test because fwrite may only fill the stream's buffer,
    // and a full disk shows up when that is emptied.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() && std::fflush(file.get()) == 0) return;
    // Kept before the file is closed, since closing may change errno. The reset empties the
    // caller's own pointer, so later writers find no open file.
    const int error = errno ? errno : EIO;
    file.reset();
    FileFailed(c, shown, error);
}

std::string ModuleText(Compiler& c) {
    return c.paths.sourceFolderText + c.paths.baseName + Format(".S%03d", c.asmOut.moduleNumber);
}

// Adds text to the current module, in the module's line ends.
void AppendModuleText(Compiler& c, std::string_view text) {
    // Line ends are converted before buffering, so the size of the pending text equals the bytes
    // it will take in the file; ModulePosition counts on that.
    c.asmOut.pending += platform::text::toCrLf(text);
    if (c.asmOut.pending.size() >= kModuleBufferSize) FlushAsmModule(c);
}

}  // namespace

void FlushAsmModule(Compiler& c) {
    AsmOutput& out = c.asmOut;
    if (!out.module || out.pending.empty()) return;
    // Uses the number of the module still open to name it in a message, so a flush must come
    // before moduleNumber changes. The bytes count as written only after Put, and the sum of
    // written and pending stays the same across a flush.
    Put(c, out.module, out.pending, ModuleText(c));
    out.written += static_cast<long>(out.pending.size());
    out.pending.clear();
}

void WritePendingAsmText(Compiler& c) {
    AsmOutput& out = c.asmOut;
    // Does not go through Put, which would report a failure and end the run a second time. The
    // pending text is dropped whether or not the write succeeds.
    if (out.module && std::fwrite(out.pending.data(), 1, out.pending.size(), out.module.get()) == out.pending.size())
        std::fflush(out.module.get());
    out.pending.clear();
}

void WriteAsmLine(Compiler& c, std::string_view text, std::string* second) {
    // The second sink is served before the test for an open module and before the cut, so it gets
    // the whole line even when no module is open.
    if (second) {
        second->append(text);
        second->push_back('\n');
    }
    if (!c.asmOut.module) return;
    std::string line =
        text.size() > kMaxAsmLine ? std::string(text.substr(0, kMaxAsmLine - 4)) + " ..." : std::string(text);
    AppendModuleText(c, line + '\n');
}

void WriteAsmText(Compiler& c, std::string_view text) {
    if (!c.asmOut.module) return;
    AppendModuleText(c, text);
}

void EmitErrorComment(Compiler& c, std::string_view messageLine) {
    WriteAsmLine(c, ";" + std::string(messageLine));
}

void EmitSourceLineMarker(Compiler& c, std::string_view sourceLineText) {
    // The number is the text before the first blank: "120 X" gives 120. Text that starts with no
    // number gives 0, which is never above lastSourceLine, so no marker is written. A repeated or
    // earlier line is dropped too.
    int32_t line = std::atoi(std::string(sourceLineText.substr(0, sourceLineText.find(' '))).c_str());
    if (!c.asmOut.module || line <= c.asmOut.lastSourceLine) return;
    c.asmOut.lastSourceLine = line;
    WriteAsmLine(c, ";<S" + std::string(sourceLineText));
}

void EmitLineMarker(Compiler& c, int32_t line) { WriteAsmLine(c, Format(";<L%d>", line)); }

int TakeModuleNumber(Compiler& c) {
    // Number 126 is still handed out and leaves the counter at 127; the next call ends the run.
    if (c.asmOut.moduleCounter > kMaxModule)
        ReportFatal(c, kMsgNone,
                    Format("Too many assembly modules: a program holds at most %d (header, machines, images, "
                           "strings and externals)",
                           kMaxModule + 1));
    return c.asmOut.moduleCounter++;
}

namespace {

// The full name of a kernel include file in the program folder, in the case
// the file has there.
std::string KernelFile(Compiler& c, const char* name) {
    return "\"" + RealFileName(c.paths.programFolder + name) + "\"";
}

// By its name alone: the tools run in the folder of the module (the source
// folder, or the folder of a run ahead of its turn with its own copy), and
// take no name outside ASCII, which the source folder's may hold.
std::string EquateFilePath(Compiler& c, int n) {
    return c.paths.baseName + Format(".I%d", n);
}

}  // namespace

// ".SET" with its point: a bare SET is the processor's bit instruction.
std::string SnapShotLine(int snapshot) { return Format("SNAP_SHOT\t.SET\t%d", snapshot); }

void OpenAsmModule(Compiler& c, int codeMode, int snapshot) {
    int number = TakeModuleNumber(c);
    // The old module's text must reach its own file before the pointer is replaced, because the
    // pending buffer is shared by successive modules.
    FlushAsmModule(c);
    c.asmOut.module.reset();
    std::string name = c.paths.baseName + Format(".S%03d", number);
    std::string path = c.paths.sourceFolder + name;
    c.asmOut.module.reset(std::fopen(path.c_str(), "w+b"));
    if (!c.asmOut.module) FileFailed(c, c.paths.sourceFolderText + name, errno);
    c.asmOut.modulePath = path;
    c.asmOut.moduleNumber = number;
    // Each module starts its source markers and its byte count afresh; without this, positions and
    // markers would carry on from the module before.
    c.asmOut.lastSourceLine = 0;
    c.asmOut.written = 0;
    WriteAsmLine(c, Format("CODE_MODE\tEQU\t%d", codeMode));
    WriteAsmLine(c, SnapShotLine(snapshot));
}

void CloseAsmModule(Compiler& c) {
    if (!c.asmOut.module) return;
    WriteAsmLine(c, "\n\tEND\n");
    // The END line is only in the buffer so far. Flushing after the reset would do nothing, as
    // FlushAsmModule returns when no module is open.
    FlushAsmModule(c);
    c.asmOut.module.reset();
    c.asmOut.moduleNumber = -1;
}

void WriteIncludeHeader(Compiler& c, bool headerFirst) {
    // The counter was raised when the module was opened, so one less is the module's own number:
    // module 5 leaves it at 6 and gets "MACH_S EQU 5". Call this before another number is taken.
    std::string machS = Format("MACH_S EQU %d\n", c.asmOut.moduleCounter - 1);
    if (headerFirst) WriteAsmLine(c, machS);
    WriteAsmLine(c, " include " + KernelFile(c, "QVCOMP.INC") + "\n");
    WriteAsmLine(c, " include " + KernelFile(c, "QV_Def.inc"));
    WriteAsmLine(c, " if CODE_MODE==CODE_MODE_QV");
    WriteAsmLine(c, "\tinclude " + KernelFile(c, "QvCompQV.inc"));
    WriteAsmLine(c, " else");
    WriteAsmLine(c, "\tinclude " + KernelFile(c, "QvErrors.inc"));
    WriteAsmLine(c, "\tinclude " + KernelFile(c, "QvCompZM.inc"));
    WriteAsmLine(c, "\tinclude " + KernelFile(c, "QvCompZL.inc"));
    WriteAsmLine(c, "\t  if SNAP_SHOT=TRUE");
    WriteAsmLine(c, "\t\tinclude " + KernelFile(c, "QvCompZo.inc"));
    WriteAsmLine(c, "\t  endif");
    WriteAsmLine(c, " endif\n");
    if (!headerFirst) WriteAsmLine(c, machS);
}

void WriteModulePrologue(Compiler& c, bool noEquates) {
    WriteAsmLine(c, Format("VARIABLES_BANK EQU 0%02XH\n", 0xB8));
    // MACH_S is defined inside this block, whichever order is chosen, and so stands before the
    // equate file, whose IF lines test it.
    WriteIncludeHeader(c, noEquates);
    if (!noEquates) WriteAsmLine(c, " include \"" + EquateFilePath(c, 1) + "\"\n");
    WriteAsmLine(c, " EXTERN VARIAVEIS");
    for (int n = 1; n <= 10; ++n) WriteAsmLine(c, Format(" EXTERN ARG%dLEN", n));
    WriteAsmLine(c, "\tCSEG\n");
    WriteAsmLine(c, "\n PUBLIC _BANKINI");
    WriteAsmLine(c, "\n_BANKINI:\n");
}

void CloseMachineModule(Compiler& c) {
    // The declarations go at the end of the code, but still before PROMEND and END.
    EmitExternalDeclarations(c);
    WriteAsmLine(c, "\tPROMEND\n");
    CloseAsmModule(c);
}

void OpenHeaderModule(Compiler& c) {
    // With the counter at 0 the module gets number 0 and MACH_S 0. The counter is restored only
    // after the include block, which reads it; the numbering of the other modules then goes on
    // undisturbed.
    int saved = c.asmOut.moduleCounter;
    c.asmOut.moduleCounter = 0;
    OpenAsmModule(c, 0, 0);
    WriteIncludeHeader(c, true);
    c.asmOut.moduleCounter = saved;
}

void CloseHeaderModule(Compiler& c) { CloseAsmModule(c); }

void OpenImageModule(Compiler& c, int imageIndex) {
    OpenAsmModule(c, 0, 0);
    WriteIncludeHeader(c, true);
    WriteAsmLine(c, "\tCSEG\n");
    WriteAsmLine(c, "\n PUBLIC _BANKINI\n_BANKINI:\n");
    std::string label = Format("_IMAGES%d", imageIndex);
    WriteAsmLine(c, "\n PUBLIC " + label + "\n" + label + ":\n");
    // The guard is one past this module's number. For module 5 it is 6, which WriteEquate turns
    // into "IF !(MACH_S=5)", so the module that defines the label does not also take the equate.
    WriteEquate(c, label, 0, c.asmOut.moduleCounter);
}

void CloseImageModule(Compiler& c) {
    WriteAsmLine(c, "\tPROMEND\n");
    CloseAsmModule(c);
}

long ModulePosition(Compiler& c) {
    if (!c.asmOut.module) return -1;
    return c.asmOut.written + static_cast<long>(c.asmOut.pending.size());
}

void OpenEquateFile(Compiler& c, int n) {
    std::string path = c.paths.sourceFolder + c.paths.baseName + Format(".I%d", n);
    c.asmOut.equateFile.reset(std::fopen(path.c_str(), "wb"));
    // Saved before the strings below are built, since their allocations may change errno.
    const int error = errno;
    c.asmOut.equateGuard = -1;
    c.asmOut.equateText = c.paths.sourceFolderText + c.paths.baseName + Format(".I%d", n);
    if (!c.asmOut.equateFile) FileFailed(c, c.asmOut.equateText, error);
}

namespace {
void WriteEquateText(Compiler& c, const std::string& text) {
    Put(c, c.asmOut.equateFile, platform::text::toCrLf(text), c.asmOut.equateText);
}
}  // namespace

void WriteEquate(Compiler& c, std::string_view name, int32_t value, int32_t guard) {
    if (!c.asmOut.equateFile) return;
    // Neighbouring equates with the same guard share one IF block. Guards 3, 3, -1 give "IF
    // !(MACH_S=2)", two equates, ENDIF and a bare equate. A guard of -1 closes an open block and
    // opens none.
    if (guard == -1 || guard != c.asmOut.equateGuard) {
        if (c.asmOut.equateGuard >= 0) WriteEquateText(c, " ENDIF\n");
        if (guard >= 0) WriteEquateText(c, Format("  IF !(MACH_S=%d)\n", guard - 1));
        c.asmOut.equateGuard = guard;
    }
    WriteEquateText(c, EquateLine(name, value));
}

std::string EquateLine(std::string_view name, int32_t value) {
    // A value whose first digit is a letter gets a leading 0, so that the
    // assembler reads a number and not a name.
    std::string digits = Format("%05X", static_cast<unsigned>(value));
    // Letters sort after '9' in ASCII. 1234 hex becomes 01234H, ABCDE hex becomes 0ABCDEH, and -1,
    // printed as unsigned, becomes 0FFFFFFFFH.
    if (digits[0] > '9') digits.insert(0, "0");
    return std::string(name) + " EQU " + digits + "H\n";
}

void CloseEquateFile(Compiler& c) {
    if (!c.asmOut.equateFile) return;
    // Ends the block left open by the last guarded equate, as no further WriteEquate will do it.
    if (c.asmOut.equateGuard >= 0) WriteEquateText(c, " ENDIF\n");
    c.asmOut.equateGuard = -1;
    c.asmOut.equateFile.reset();
}

}  // namespace qvladder
