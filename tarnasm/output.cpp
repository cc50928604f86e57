// The output driver and the one way of writing an output file: written into
// a staging file as it is made, a piece at a time, and put in place with
// every other output of the run (the listing too) once all are written, so a
// run that fails on its second file (or on the symbol file) or is
// interrupted leaves the outputs of the run before as they were.
#include "tarnasm/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>
#include <vector>

#include "platform/path.h"
#include "platform/text.h"
#include "tarnasm/asm.h"
#include "tarnasm/context.h"
#include "tarnasm/report.h"

namespace tarnasm {

using namespace tarnrt;
namespace {

[[noreturn]] void writeFailed(Assembler& a, const std::string& path, int error, bool listing) {
    const char* reason = std::strerror(error);
    if (listing) asm_report_fatal(a, FATAL_WRITE_LISTING, path.c_str(), reason);
    asm_report_fatal(a, FATAL_WRITE_OBJECT, path.c_str(), reason);
}

// What an output holds before it goes to its file: few writes, and no
// large copy of the section data.
constexpr size_t kOutputBufferBytes = size_t(64) << 10;

// A failed write names the file from a copy: the fatal error ends the
// current output.
[[noreturn]] void outputFailed(Assembler& a, int error) {
    const std::string path = a.output.current.path;
    writeFailed(a, path, error, false);
}

void passOn(Assembler& a, std::string_view bytes) {
    if (!bytes.empty() && !platform::text::writeAll(a.output.current.fd, bytes)) outputFailed(a, errno);
}

void flushOutput(Assembler& a) {
    passOn(a, a.output.current.bytes);
    a.output.current.bytes.clear();
}

// Closes the staging file of the current output; false (errno set) when the
// system reports a failed write only then.
bool closeOutputFile(OutputFile& f) {
    const int fd = f.fd;
    f.fd = -1;
    return fd < 0 || ::close(fd) == 0;
}

}  // namespace

std::string asm_output_name(const std::string& source, const std::string& name, const char* extension) {
    if (!name.empty()) return name;
    return platform::path::changeExtension(source, extension);
}

void asm_open_output(Assembler& a, const std::string& path) {
    // The file was claimed with the run's other outputs (output_claim), and
    // so found one that can be made.
    std::string native = platform::path::toNative(path);
    if (const std::string* input = a.output.inputs.sameAs(native))
        asm_report_fatal(a, FATAL_OUTPUT_IS_INPUT, native.c_str(), input->c_str());
    const int fd = a.output.set.begin(native);
    if (fd < 0) writeFailed(a, a.output.set.failedPath(), a.output.set.failedError(), false);
    OutputFile& f = a.output.current;
    f = OutputFile{};
    f.open = true;
    f.path = native;
    f.fd = fd;
    // Grown as it is filled (to kOutputBufferBytes at most): a small object
    // takes no more than it holds.
}

void asm_out_printf(Assembler& a, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_string_v(format, args);
    va_end(args);
    asm_out_write(a, text.data(), text.size());
}

void asm_out_write(Assembler& a, const void* bytes, size_t count) {
    OutputFile& f = a.output.current;
    if (!f.open) asm_report_fatal(a, FATAL_INTERNAL_AT, "tarnasmout", __LINE__);
    std::string_view piece(static_cast<const char*>(bytes), count);
    if (f.bytes.size() + count <= kOutputBufferBytes) {
        f.bytes.append(piece);
        return;
    }
    flushOutput(a);
    // A large piece (a section's data) goes to the file as it is.
    if (count >= kOutputBufferBytes) passOn(a, piece);
    else f.bytes.append(piece);
}

void asm_close_output(Assembler& a) {
    OutputFile& f = a.output.current;
    if (!f.open) return;
    flushOutput(a);
    if (!closeOutputFile(f)) outputFailed(a, errno);
    const std::string path = f.path;
    f = OutputFile{};
    a.output.set.done(path);
}

void output_close_all(Assembler& a) {
    closeOutputFile(a.output.current);
    a.output.current = OutputFile{};
    a.output.set.discard();
}

void output_stage(Assembler& a, const std::string& path, const std::string& bytes, bool listing) {
    if (const std::string* input = a.output.inputs.sameAs(path))
        asm_report_fatal(a, FATAL_OUTPUT_IS_INPUT, path.c_str(), input->c_str());
    if (a.output.set.stage(path, bytes)) return;
    const std::string failed = a.output.set.failedPath();
    writeFailed(a, failed, a.output.set.failedError(), listing);
}

void output_commit(Assembler& a) {
    // The run's last step: once its outputs are in place it is done.
    if (a.output.set.commit(a.diag.errors != 0 ? 1 : 0)) return;
    const std::string failed = a.output.set.failedPath();
    writeFailed(a, failed, a.output.set.failedError(), failed == a.listing.path);
}

namespace {

// The run claiming its outputs on this thread, for the wait notice of the
// output set.
thread_local Assembler* g_claiming = nullptr;

void sayWaiting(const std::string& folder) {
    if (g_claiming) asm_console_write(*g_claiming, message_string(kAsmMessages, TEXT_WAITING, folder.c_str()));
}

}  // namespace

void output_claim(Assembler& a, const std::string& source) {
    struct Planned {
        std::string path;
        Message<MessageKind::Text> role;
    };
    std::vector<Planned> planned;
    if (opt(a, OPT_OUTPUT)) {
        if (opt(a, OPT_ABSOLUTE)) {
            auto [first, second] = asm_hex_names(a, source, a.names.object);
            for (const std::string& name : {first, second})
                if (!name.empty()) planned.push_back({name, TEXT_ROLE_HEX});
            if (opt(a, OPT_DEBUG) && !a.object.file_directive_given)
                planned.push_back({asm_output_name(source, "", ".sym"), TEXT_ROLE_SYMBOLS});
        } else {
            planned.push_back({asm_output_name(source, a.names.object, ".o"), TEXT_ROLE_OBJECT});
        }
    }
    if (opt(a, OPT_LISTING)) planned.push_back({listing_file_name(source, a.names.listing), TEXT_ROLE_LISTING});
    std::vector<std::string> paths;
    for (const Planned& p : planned) paths.push_back(p.path);
    if (auto same = platform::firstSameOutput(paths)) {
        const Planned& x = planned[same->first];
        const Planned& y = planned[same->second];
        const std::string xRole = message_text(kAsmMessages, x.role);
        const std::string yRole = message_text(kAsmMessages, y.role);
        asm_report_fatal(a, FATAL_SAME_OUTPUT, xRole.c_str(), x.path.c_str(), yRole.c_str(), y.path.c_str());
    }
    for (const Planned& p : planned)
        if (const std::string* input = a.output.inputs.sameAs(p.path))
            asm_report_fatal(a, FATAL_OUTPUT_IS_INPUT, p.path.c_str(), input->c_str());
    g_claiming = &a;
    platform::setOutputWaitNotice(sayWaiting);
    const bool claimed = a.output.set.claim(paths);
    g_claiming = nullptr;
    if (claimed) return;
    const std::string failed = a.output.set.failedPath();
    const char* reason = std::strerror(a.output.set.failedError());
    if (!planned.empty() && failed == planned.back().path && opt(a, OPT_LISTING))
        asm_report_fatal(a, FATAL_OPEN_LISTING, failed.c_str(), reason);
    asm_report_fatal(a, FATAL_OPEN_OBJECT, failed.c_str(), reason);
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
}

}  // namespace tarnasm
