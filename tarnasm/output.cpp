// The output driver and the one way of writing an output file: built in
// memory, and written whole (into a new file renamed over the old one) once
// every output of the run is complete, so a run that fails on its second
// file (or on the symbol file) leaves no part of the set behind.
#include "tarnasm/output.h"

#include <cstdarg>
#include <unistd.h>
#include <vector>

#include "platform/path.h"
#include "platform/text.h"
#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/report.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

// Writes every closed output; when one cannot be written, the ones already
// written by this call are removed again and the run ends with fatal 10.
void commitOutputs(Assembler& a) {
    std::vector<OutputFile> pending = std::move(a.output.pending);
    a.output.pending.clear();
    for (size_t i = 0; i < pending.size(); ++i) {
        std::string error;
        if (platform::text::writeFileAtomic(pending[i].path, pending[i].bytes, error, platform::text::Durability::Regenerable))
            continue;
        for (size_t k = 0; k < i; ++k) ::unlink(pending[k].path.c_str());
        asm_report_fatal(a, FATAL_WRITE_OBJECT);
    }
}

}  // namespace

std::string asm_output_name(const std::string& source, const std::string& name, const char* extension) {
    if (!name.empty()) return name;
    return platform::path::changeExtension(source, extension);
}

void asm_open_output(Assembler& a, const std::string& path) {
    std::string native = platform::path::toNative(path);
    std::string folder = platform::path::directory(native);
    const std::string dir = folder.empty() ? std::string(".") : folder;
    // The file is made in its folder when it is closed; a folder that takes
    // no new file, or a folder in its place, fails here already.
    if (native.empty() || platform::path::isDirectory(native) || !platform::path::isDirectory(dir) ||
        ::access(dir.c_str(), W_OK | X_OK) != 0) {
        asm_report_fatal(a, FATAL_OPEN_OBJECT, path.c_str());
    }
    a.output.current = OutputFile{};
    a.output.current.open = true;
    a.output.current.path = native;
}

void asm_out_printf(Assembler& a, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_string_v(format, args);
    va_end(args);
    asm_out_write(a, text.data(), text.size());
}

void asm_out_write(Assembler& a, const void* bytes, size_t count) {
    if (!a.output.current.open) asm_report_fatal(a, FATAL_WRITE_OBJECT);
    a.output.current.bytes.append(static_cast<const char*>(bytes), count);
}

void asm_out_reserve(Assembler& a, size_t count) {
    if (a.output.current.open) a.output.current.bytes.reserve(a.output.current.bytes.size() + count);
}

void asm_close_output(Assembler& a) {
    if (!a.output.current.open) return;
    a.output.pending.push_back(std::move(a.output.current));
    a.output.current = OutputFile{};
}

void output_close_all(Assembler& a) {
    a.output.current = OutputFile{};
    a.output.pending.clear();
}

void asm_write_output(Assembler& a, const std::string& source, const std::string& objectName) {
    asm_prepare_coff(a);
    if (opt(a, OPT_ABSOLUTE)) {
        resolve_relocations(a);
        asm_write_hex(a, source, objectName);
        if (opt(a, OPT_DEBUG) && !a.object.file_directive_given) asm_write_sym_file(a, source);
    } else {
        asm_open_output(a, asm_output_name(source, objectName, ".o"));
        asm_write_coff(a);
        asm_close_output(a);
    }
    commitOutputs(a);
}

}  // namespace tarnasm
