#include "qvladder/asmout.h"

#include <cstdlib>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "platform/text.h"

namespace qvladder {

void WriteAsmLine(Compiler& c, std::string_view text, std::string* second) {
    if (second) {
        second->append(text);
        second->push_back('\n');
    }
    std::FILE* f = c.asmOut.module.get();
    if (!f) return;
    std::string line = text.size() > 256 ? std::string(text.substr(0, 252)) + " ..." : std::string(text);
    line = platform::text::toCrLf(line + '\n');
    std::fwrite(line.data(), 1, line.size(), f);
    std::fflush(f);
}

void EmitErrorComment(Compiler& c, std::string_view messageLine) {
    WriteAsmLine(c, ";" + std::string(messageLine));
}

void EmitSourceLineMarker(Compiler& c, std::string_view sourceLineText) {
    int32_t line = std::atoi(std::string(sourceLineText.substr(0, sourceLineText.find(' '))).c_str());
    if (!c.asmOut.module || line <= c.asmOut.lastSourceLine) return;
    c.asmOut.lastSourceLine = line;
    WriteAsmLine(c, ";<S" + std::string(sourceLineText));
}

void EmitLineMarker(Compiler& c, int32_t line) { WriteAsmLine(c, Format(";<L%d>", line)); }

int TakeModuleNumber(Compiler& c) {
    if (c.asmOut.moduleCounter > kMaxModule)
        ReportFatal(c, kMsgNone,
                    Format("Too many assembly modules: a program holds at most %d (header, machines, images, "
                           "strings and externals)",
                           kMaxModule + 1));
    return c.asmOut.moduleCounter++;
}

void OpenEquateFile(Compiler& c, int n) {
    std::string path = c.paths.sourceFolder + c.paths.baseName + Format(".I%d", n);
    c.asmOut.equateFile.reset(std::fopen(path.c_str(), "wb"));
    c.asmOut.equateGuard = -1;
    if (!c.asmOut.equateFile)
        ReportFatalAtNextLine(c, kMsgFileNotFound, c.paths.sourceFolderText + c.paths.baseName + Format(".I%d", n));
}

namespace {
void WriteEquateText(Compiler& c, const std::string& text) {
    std::string crlf = platform::text::toCrLf(text);
    std::fwrite(crlf.data(), 1, crlf.size(), c.asmOut.equateFile.get());
}
}  // namespace

void WriteEquate(Compiler& c, std::string_view name, int32_t value, int32_t guard) {
    if (!c.asmOut.equateFile) return;
    if (guard == -1 || guard != c.asmOut.equateGuard) {
        if (c.asmOut.equateGuard >= 0) WriteEquateText(c, " ENDIF\n");
        if (guard >= 0) WriteEquateText(c, Format("  IF !(MACH_S=%d)\n", guard - 1));
        c.asmOut.equateGuard = guard;
    }
    WriteEquateText(c, Format("%.*s EQU %05XH\n", static_cast<int>(name.size()), name.data(),
                              static_cast<unsigned>(value)));
}

void CloseEquateFile(Compiler& c) {
    if (!c.asmOut.equateFile) return;
    if (c.asmOut.equateGuard >= 0) WriteEquateText(c, " ENDIF\n");
    c.asmOut.equateGuard = -1;
    c.asmOut.equateFile.reset();
}

}  // namespace qvladder
