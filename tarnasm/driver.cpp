// The tarnasm program: options, temporary files and the two passes.
#include "tarnasm/driver.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#include "platform/path.h"
#include "platform/tempfile.h"
#include "tarnasm/asm.h"
#include "tarnasm/backend.h"
#include "tarnasm/context.h"
#include "tarnasm/listing.h"
#include "tarnasm/macro.h"
#include "tarnasm/output.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/state.h"
#include "tarnasm/streams.h"
#include "tarnasm/tokens.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace tarnasm {

using namespace tarnrt;

namespace {

// The pools' answer to a refusal of the system: the run's guard reports it.
[[noreturn]] void poolRefused() { throw std::bad_alloc(); }

// The template with its four X's replaced by the low four decimal digits of
// the process identifier, the last digit last.
std::string tempName(const char* prefix) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04ld", long(::getpid()) % 10000);
    return std::string(prefix) + digits;
}

}  // namespace

// Makes a temporary file of this run alone in the current folder: one with
// no name at all where the file system allows it, else one under a name of
// its own ("tarnasmI" or "tarnasmM", four digits of the process number and
// six random characters, made exclusively) unlinked at once. Either way a
// run ended by any signal, even one that cannot be caught, leaves nothing
// behind that a later run could trip over.
void asm_create_temp_file(Assembler& a, const char* prefix, std::FILE*& f) {
    // In the temporary folder: a run may assemble from a folder it cannot
    // write, and its work files have no name that outlives it.
    const std::string folder = platform::path::temporaryRoot();
    std::string name = platform::path::join(folder, tempName(prefix) + "XXXXXX");
    const int fd = platform::tempfile::createUnnamed(folder, name);
    const int error = errno;
    f = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        asm_report_fatal(a, FATAL_OPEN_INTERMEDIATE, name.c_str(), std::strerror(fd >= 0 ? errno : error));
    }
}

namespace {

void closeTemp(std::FILE*& f) {
    if (f) std::fclose(f);
    f = nullptr;
}

bool isSymbolStart(unsigned char c) { return std::isalpha(c) || c == '?' || c == '.' || c == '_'; }
bool isSymbolChar(unsigned char c) { return isSymbolStart(c) || std::isdigit(c) || c == '$'; }
bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Converts a -d value: %hex, a float when it holds '.', else a signed
// decimal integer; the whole text must convert.
bool convertValue(const std::string& text, PredefinedSymbol& node) {
    if (text.empty()) return false;
    if (text[0] == '%') {
        if (text.size() < 2) return false;
        uint64_t v = 0;
        for (size_t i = 1; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (!std::isxdigit(c)) return false;
            v = v * 16 + uint64_t(std::isdigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
            if (v > UINT32_MAX) return false;
        }
        node.type = TYPE_INT;
        node.value.u = uint32_t(v);
        return true;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    if (text.find('.') != std::string::npos) {
        double d = std::strtod(begin, &end);
        if (end != begin + text.size() || std::isinf(d) || std::isnan(d)) return false;
        node.type = TYPE_FLOAT;
        node.value.d = d;
        return true;
    }
    long long v = std::strtoll(begin, &end, 10);
    if (end != begin + text.size() || errno == ERANGE || v < INT32_MIN || v > int64_t(UINT32_MAX)) return false;
    node.type = TYPE_INT;
    node.value.u = uint32_t(v);
    return true;
}

// The parameter of -d, -I and -p: the text after the letter with leading
// white space skipped, else the next argument.
const char* optionParameter(Assembler& a, int argc, char** argv, int& i, char letter) {
    const char* p = argv[i] + 2;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p) return p;
    if (i + 1 < argc) return argv[++i];
    asm_usage_error(a, USAGE_NEEDS_PARAMETER, letter);
}

void selectProcessor(Assembler& a, const char* name) {
    TargetEntry* row = target_find(a, name);
    if (!row) {
        read_device_file(a, device_file_path(), name);
        row = target_find(a, name);
    }
    if (!row) asm_usage_error(a, USAGE_INVALID_PARAMETER, 'p', name);
    a.targets.chosen = row;
}

}  // namespace

int asm_main(int argc, char** argv, const BackendTable& backends) { return asm_run_guarded(argc, argv, backends); }

int asm_run_guarded(int argc, char** argv, const BackendTable& backends) {
    Assembler a(backends);
    int result;
    try {
        try {
            result = asm_run(a, argc, argv);
        } catch (const std::bad_alloc&) {
            asm_report_fatal(a, FATAL_OUT_OF_MEMORY, "allocate");
        }
    } catch (const RunExit& e) {
        result = e.code;
    }
    streams_close_all(a);
    for (int pool : {3, 2, 1, 0}) pool_release(pool);
    std::fflush(stdout);
    return result;
}

void asm_run_start(Assembler& a) {
    pool_set_out_of_memory_handler(poolRefused);
    asm_sections_reset(a);
    directive_forget_names(a);
}

void print_banner(Assembler& a) {
    if (opt(a, OPT_QUIET)) return;
    asm_console_write(a, tarnrt::banner_text(kProductName, kProductVersion));
}

void detail::usage_exit(Assembler& a, const std::string* message) {
    a.options &= ~OPT_QUIET;
    print_banner(a);
    if (message) asm_console_write(a, *message + "\n");
    asm_console_write(a, tarnrt::message_string(kAsmMessages, USAGE_LINE, kProgramName) + "\n");
    throw RunExit{2};
}

void asm_parse_options(Assembler& a, int argc, char** argv) {
    if (argc <= 1) asm_usage_error(a, USAGE_NO_SOURCE);
    bool haveSource = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-') {
            if (haveSource) asm_usage_error(a, USAGE_EXTRA_SOURCE, arg);
            bool notRegular = false;
            std::FILE* f = platform::path::openRegularFile(arg, notRegular);
            if (notRegular) asm_usage_error(a, USAGE_NOT_REGULAR, arg);
            if (!f) asm_usage_error(a, USAGE_CANNOT_OPEN, arg, std::strerror(errno));
            stream_set_main(a, f, arg);
            haveSource = true;
            continue;
        }
        char letter = arg[1];
        uint32_t bit = 0;
        switch (letter) {
        case '?': asm_usage_error(a);
        case 'a': bit = OPT_ABSOLUTE; break;
        case 'g': bit = OPT_DEBUG; break;
        case 'J': bit = OPT_RELAX; break;
        case 'l': bit = OPT_LISTING; break;
        case 'o': bit = OPT_OUTPUT; break;
        case 'p': bit = OPT_PROCESSOR; break;
        case 'P': bit = OPT_COMPAT; break;
        case 'q': bit = OPT_QUIET; break;
        case 'r': bit = OPT_REF_COUNTS; break;
        case 't': bit = OPT_SYMBOL_TABLE; break;
        case 'w': bit = OPT_NO_WARNINGS; break;
        case 'W': bit = OPT_WARNING_ERROR; break;
        case 'x': bit = OPT_XREF; break;
        case 'd': option_define_symbols(a, letter, optionParameter(a, argc, argv, i, letter)); continue;
        case 'I': option_include_paths(a, optionParameter(a, argc, argv, i, letter)); continue;
        default:
            asm_usage_error(a, USAGE_INVALID_OPTION, std::isprint(static_cast<unsigned char>(letter)) ? letter : ' ');
        }
        if (a.options & bit) asm_usage_error(a, USAGE_REPEATED, letter);
        a.options |= bit;
        if (letter == 'g') a.options |= OPT_LINE_NUMBERS;
        if (letter == 'l') a.names.listing = arg + 2;
        if (letter == 'o') a.names.object = arg + 2;
        if (letter == 'p') selectProcessor(a, optionParameter(a, argc, argv, i, letter));
    }
    if (!haveSource) asm_usage_error(a, USAGE_NO_SOURCE);
}

void option_define_symbols(Assembler& a, char letter, const char* parameter) {
    std::string text(parameter);
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && isBlankOrTab(text[pos])) ++pos;
        size_t start = pos;
        while (pos < text.size() && text[pos] != '=' && text[pos] != ',' && !isBlankOrTab(text[pos])) ++pos;
        std::string name = text.substr(start, pos - start);
        if (name.empty()) asm_usage_error(a, USAGE_SYNTAX, letter);
        for (size_t k = 0; k < name.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(name[k]);
            bool ok = c < 128 && (k == 0 ? isSymbolStart(c) : isSymbolChar(c));
            if (!ok) asm_usage_error(a, USAGE_INVALID_SYMBOL, letter, name.c_str());
        }
        while (pos < text.size() && isBlankOrTab(text[pos])) ++pos;
        auto* node = pool_new<PredefinedSymbol>(POOL_RUN);
        node->type = TYPE_INT;
        if (pos < text.size() && text[pos] == '=') {
            ++pos;
            while (pos < text.size() && isBlankOrTab(text[pos])) ++pos;
            if (pos < text.size() && text[pos] == '"') {
                size_t close = text.find('"', pos + 1);
                if (close == std::string::npos) asm_usage_error(a, USAGE_MISSING_QUOTE, letter);
                node->type = TYPE_STRING;
                node->value.text = intern_name(std::string_view(text).substr(pos + 1, close - pos - 1));
                pos = close + 1;
            } else {
                size_t vstart = pos;
                while (pos < text.size() && text[pos] != ',' && !isBlankOrTab(text[pos])) ++pos;
                std::string value = text.substr(vstart, pos - vstart);
                if (value.empty()) asm_usage_error(a, USAGE_SYNTAX, letter);
                if (!convertValue(value, *node)) {
                    asm_usage_error(a, USAGE_INVALID_VALUE, letter, value.c_str());
                }
            }
            while (pos < text.size() && isBlankOrTab(text[pos])) ++pos;
        }
        if (pos < text.size() && text[pos] != ',') asm_usage_error(a, USAGE_SYNTAX, letter);
        node->name = intern_name(name);
        for (PredefinedSymbol* p = a.symbols.predefined; p; p = p->next) {
            if (p->name == node->name) asm_usage_error(a, USAGE_ALREADY_DEFINED, letter, name.c_str());
        }
        node->next = a.symbols.predefined;
        a.symbols.predefined = node;
        if (pos >= text.size()) return;
        ++pos;  // the ','
    }
}

void option_include_paths(Assembler& a, const char* parameter) {
    std::string text(parameter);
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(pos, end - pos);
        pos = end + 1;
        size_t first = 0;
        while (first < piece.size() && isBlankOrTab(piece[first])) ++first;
        piece = piece.substr(first, 259);
        while (!piece.empty() && isBlankOrTab(piece.back())) piece.pop_back();
        if (piece.empty()) continue;
        if (piece.back() != '/' && piece.back() != '\\') piece.push_back('\\');
        auto* node = pool_new<IncludePath>(POOL_RUN);
        node->path = intern_name(piece);
        node->next = a.include_paths;
        a.include_paths = node;
    }
}

std::string device_file_path() { return platform::path::programDir() + "/tarn.mcu"; }

void asm_remove_temp_files(Assembler& a) {
    listing_close(a, true);
    output_close_all(a);
    streams_close_all(a);
    closeTemp(a.temps.token_file);
    closeTemp(a.temps.macro_file);
    token_file_attach(a, nullptr);
}

int asm_run(Assembler& a, int argc, char** argv) {
    asm_run_start(a);
    asm_parse_options(a, argc, argv);
    print_banner(a);
    // A processor chosen with -p must have its back-end; the default target
    // of a run without -p assembles what needs no instruction set.
    if (a.targets.chosen && !backend_built(a, a.targets.chosen->backend)) backend_not_built(a, a.targets.chosen->name);
    platform::tempfile::installSignalCleanup(15);

    // The token file is made only if the records outgrow memory.
    token_file_attach_spilling(a);

    pass_begin(a, 1);
    assemble_pass(a);

    if (!token_file_rewind(a)) asm_report_fatal(a, FATAL_WRITE_INTERMEDIATE);

    std::string source = a.streams.stack[0].path;
    output_claim(a, source);
    if (opt(a, OPT_LISTING)) listing_open(a, source, a.names.listing);

    stream_rewind_main(a);
    pass_begin(a, 2);
    a.streams.stack[0].line = 0;
    a.streams.end_of_source = false;
    assemble_pass(a);
    std::fclose(a.streams.stack[0].file);
    a.streams.stack[0].file = nullptr;
    // Every record is read: the blocks left go before the outputs are made.
    token_file_attach(a, nullptr);

    if (opt(a, OPT_LISTING)) listing_close(a, false);
    if (opt(a, OPT_OUTPUT) && a.diag.errors == 0) asm_write_output(a, source, a.names.object);
    output_commit(a);

    closeTemp(a.temps.token_file);
    closeTemp(a.temps.macro_file);
    token_file_attach(a, nullptr);
    streams_close_all(a);
    return a.diag.errors != 0 ? 1 : 0;
}

}  // namespace tarnasm
