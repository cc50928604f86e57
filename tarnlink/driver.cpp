// The tarnlink program: guarded run, command line, input classification and
// the load phase. The run reads as its phases. A run keeps its state in
// memory: it writes nothing but its outputs.
#include "tarnlink/driver.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

#include "platform/path.h"
#include "platform/tempfile.h"
#include "tarnlink/commands.h"
#include "tarnlink/library.h"
#include "tarnlink/linker.h"
#include "tarnlink/objread.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/objectkinds.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace tarnlink {

using tarnrt::MessageKind;

namespace {

// The pools' answer to a refusal of the system: the run's guard reports it.
[[noreturn]] void poolRefused() { throw std::bad_alloc(); }

void setDisplayName(LnkModule* m, const char* path) {
    size_t n = std::strlen(path);
    if (n < 31) {
        std::memcpy(m->displayName, path, n + 1);
    } else {
        std::memcpy(m->displayName, "...", 3);
        std::memcpy(m->displayName + 3, path + n - 28, 29);
    }
}

// The object files' bytes that pass 1 keeps for the later passes, in all.
constexpr uint64_t kKeptObjectBytes = uint64_t(8) << 20;

bool isMagic(uint16_t magic) { return tarnrt::object_kind(magic) != nullptr; }

// Opens and classifies one input. `fromCommandFile` decides how a file that
// cannot be opened is reported and how the bank defaults are set.
LnkModule* classify(Linker& lk, const char* path, bool fromCommandFile) {
    auto* m = tarnrt::pool_new<LnkModule>(POOL_MODULE);
    m->path = tarnrt::intern_name(path);
    setDisplayName(m, path);
    bool notRegular = false;
    std::FILE* f = lnk_fopen(path, "rb", &notRegular);
    if (!f && notRegular) {
        if (fromCommandFile) lnk_command_file_error(lk, LUSAGE_NOT_REGULAR, path);
        lnk_usage_error(lk, LUSAGE_NOT_REGULAR, path);
    }
    if (!f) {
        const char* reason = std::strerror(errno);
        if (fromCommandFile) lnk_command_file_error(lk, LUSAGE_CANNOT_OPEN, path, reason);
        lnk_usage_error(lk, LUSAGE_CANNOT_OPEN, path, reason);
    }
    lk.outputs.inputs.add(path, fileno(f));
    uint8_t head[tarnrt::kTcoffFileHeaderSize];
    size_t got = std::fread(head, 1, sizeof head, f);
    if (std::ferror(f)) {
        std::fclose(f);
        lnk_report_fatal(lk, LFATAL_READ, path);
    }
    uint16_t magic = got >= 2 ? tarnrt::tcoff_get_u16(head) : 0;
    if (got == sizeof head && isMagic(magic)) {
        if (lk.run.magic != 0 && lk.run.magic != magic) {
            std::fclose(f);
            lnk_report_fatal(lk, LFATAL_INCOMPATIBLE, path);
        }
        m->state = MODULE_OBJECT;
        m->header = tarnrt::tcoff_read_file_header(head);
        lnk_set_magic(lk, magic, fromCommandFile || lk.run.magic == 0);
        // Small objects are read whole while they are open, and the load and
        // the relocation pass take their bytes from here; beyond a few
        // megabytes each pass reads an object again, into the memory the
        // module before it gave back, so that a large link does not hold
        // all its inputs in fresh memory (opening a file again costs less
        // than the kernel's clearing of the pages it would take).
        long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
        if (size >= 0 && uint64_t(size) <= kKeptObjectBytes - std::min(kKeptObjectBytes, lk.run.keptObjectBytes)) {
            LnkFileBytes bytes = lnk_read_open_file(lk, f, path, POOL_MODULE, LFATAL_READ, LFATAL_SEEK);
            m->fileBytes = bytes.data;
            m->fileSize = bytes.size;
            lk.run.keptObjectBytes += bytes.size;
        }
    } else {
        if (std::fseek(f, 0, SEEK_SET) != 0) {
            std::fclose(f);
            lnk_report_fatal(lk, LFATAL_SEEK, path);
        }
        char arch[8];
        got = std::fread(arch, 1, sizeof arch, f);
        if (std::ferror(f)) {
            std::fclose(f);
            lnk_report_fatal(lk, LFATAL_READ, path);
        }
        m->state = (got == 8 && std::memcmp(arch, "!<arch>\n", 8) == 0) ? MODULE_LIBRARY : MODULE_COMMAND;
    }
    std::fclose(f);
    return m;
}

std::string fullPath(const char* path) {
    return platform::path::normalize(platform::path::absolute(platform::path::toNative(path)));
}

void appendModule(Linker& lk, LnkModule* m) {
    if (lk.run.lastModule) lk.run.lastModule->next = m;
    else lk.run.modules = m;
    lk.run.lastModule = m;
}

// The parameter of -e, -m and -o: the rest of the argument after the letter
// with leading white space skipped, else the next argument.
const char* optionParameter(Linker& lk, int argc, char** argv, int& i, char letter) {
    const char* p = argv[i] + 2;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0' && i + 1 < argc) {
        p = argv[++i];
        lnk_command_line_append(lk, p);
    }
    if (*p == '\0') lnk_usage_error(lk, LUSAGE_NEEDS_PARAMETER, letter);
    return p;
}

}  // namespace

int lnk_main(int argc, char** argv) { return lnk_run_guarded(argc, argv); }

int lnk_run_guarded(int argc, char** argv) {
    Linker lk;
    int result;
    try {
        try {
            result = lnk_run(lk, argc, argv);
        } catch (const std::bad_alloc&) {
            lnk_report_fatal(lk, LFATAL_OUT_OF_MEMORY, "allocate");
        }
    } catch (const tarnrt::RunExit& e) {
        result = e.code;
    }
    for (int pool : {POOL_ALLOC, POOL_FILE, POOL_MODULE}) tarnrt::pool_release(pool);
    std::fflush(stdout);
    return result;
}

void lnk_run_start(Linker& lk) {
    lk.run.options = LNK_OPT_LINKED;
    tarnrt::pool_set_out_of_memory_handler(poolRefused);
    tarnrt::intern_init();
}

void lnk_print_banner(Linker& lk) {
    if (lnk_opt(lk, LNK_OPT_QUIET)) return;
    lnk_console_write(lk, tarnrt::banner_text(kProductName, kProductVersion));
}

void detail::usage_exit(Linker& lk, const std::string* message) {
    lk.run.options &= ~uint32_t(LNK_OPT_QUIET);
    lnk_print_banner(lk);
    if (message) lnk_console_write(lk, *message + "\n");
    lnk_console_write(lk, tarnrt::message_string(kLnkMessages, LUSAGE_LINE, kProgramName) + "\n");
    throw tarnrt::RunExit{2};
}

char lnk_option_letter_shown(char letter) {
    unsigned char c = static_cast<unsigned char>(letter);
    return (c >= 32 && c < 127) ? letter : ' ';
}

OptionResult lnk_option_apply(Linker& lk, char letter, const char* parameter) {
    uint32_t bit = 0;
    switch (letter) {
    case 'A':
        if (lnk_opt(lk, LNK_OPT_ABSOLUTE) && lnk_opt(lk, LNK_OPT_LINKED)) return OptionResult::Repeated;
        lk.run.options |= LNK_OPT_ABSOLUTE | LNK_OPT_LINKED;
        return OptionResult::Ok;
    case 'a':
        if (lnk_opt(lk, LNK_OPT_ABSOLUTE) && !lnk_opt(lk, LNK_OPT_LINKED)) return OptionResult::Repeated;
        lk.run.options = (lk.run.options | LNK_OPT_ABSOLUTE) & ~uint32_t(LNK_OPT_LINKED);
        return OptionResult::Ok;
    case 'e': bit = LNK_OPT_ENTRY; break;
    case 'g': bit = LNK_OPT_SYMBOLS; break;
    case 'm': bit = LNK_OPT_MAP; break;
    case 'o': bit = LNK_OPT_OUTPUT; break;
    case 'q': bit = LNK_OPT_QUIET; break;
    case 'r': bit = LNK_OPT_NO_RANGE; break;
    case 'v': bit = LNK_OPT_BANK_CALLS; break;
    case 'w': bit = LNK_OPT_NO_WARNINGS; break;
    case 'W': bit = LNK_OPT_WARNING_ERROR; break;
    default: return OptionResult::Invalid;
    }
    if (lnk_opt(lk, bit)) return OptionResult::Repeated;
    lk.run.options |= bit;
    if (letter == 'e') lk.run.entryText = tarnrt::intern_name(parameter);
    if (letter == 'm') lk.run.mapName = tarnrt::intern_name(parameter);
    if (letter == 'o') lk.run.outputName = tarnrt::intern_name(parameter);
    return OptionResult::Ok;
}

void lnk_parse_options(Linker& lk, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        lnk_command_line_append(lk, arg);
        if (arg[0] != '-') {
            lnk_add_input_file(lk, arg);
            lk.run.commandLineInputs = true;
            continue;
        }
        char letter = arg[1];
        if (letter == '?') lnk_usage_error(lk);
        const char* parameter = nullptr;
        if (letter == 'e' || letter == 'm' || letter == 'o') parameter = optionParameter(lk, argc, argv, i, letter);
        switch (lnk_option_apply(lk, letter, parameter)) {
        case OptionResult::Ok: break;
        case OptionResult::Repeated: lnk_usage_error(lk, LUSAGE_REPEATED, letter);
        case OptionResult::Invalid: lnk_usage_error(lk, LUSAGE_INVALID_OPTION, lnk_option_letter_shown(letter));
        }
    }
    lk.commands.commandLine += '\n';
    if (!lk.run.commandLineInputs) lnk_usage_error(lk, LUSAGE_NO_INPUT);
}

void lnk_set_magic(Linker& lk, uint16_t magic, bool bankDefaults) {
    const tarnrt::ObjectKind* kind = tarnrt::object_kind(magic);
    if (kind && kind->lowByteFirst) lk.run.lowByteFirst = true;
    if (kind && bankDefaults) {
        if (kind->bankVector) lk.run.bankVector = kind->bankVector;
        if (kind->bankSize) lk.run.bankSize = kind->bankSize;
    }
    lk.run.magic = magic;
}

LnkModule* lnk_add_input_file(Linker& lk, const char* path) {
    LnkModule* m = classify(lk, path, false);
    appendModule(lk, m);
    return m;
}

LnkModule* lnk_insert_input_file(Linker& lk, LnkModule* current, const char* path) {
    LnkModule* m = classify(lk, path, true);
    if (m->state == MODULE_COMMAND) {
        std::string full = fullPath(path);
        for (LnkModule* o = lk.run.modules; o; o = o->next) {
            if (o->state == MODULE_COMMAND && platform::path::equalNoCase(fullPath(o->path), full)) {
                lnk_report_fatal(lk, LFATAL_ALREADY_SPECIFIED, path);
            }
        }
    }
    m->next = current->next;
    current->next = m;
    if (lk.run.lastModule == current) lk.run.lastModule = m;
    return m;
}

void lnk_read_command_files(Linker& lk) {
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        if (m->state == MODULE_COMMAND) lnk_parse_command_file(lk, m);
        else if (m->state == MODULE_LIBRARY) lnk_library_read(lk, m);
    }
}

void lnk_load_modules(Linker& lk) {
    lnk_assign_pass(lk);
    for (LnkModule* m = lk.run.modules; m; m = m->next) {
        if (m->state == MODULE_OBJECT) lnk_read_module(lk, m);
    }
    lnk_resolve_from_libraries(lk);
    lnk_pad_section_ensure(lk);
}

const char* lnk_processor_name(uint16_t magic) {
    const tarnrt::ObjectKind* kind = tarnrt::object_kind(magic);
    return kind ? kind->name : nullptr;
}

void lnk_on_signal() { platform::tempfile::installSignalCleanup(15); }

std::FILE* lnk_fopen(const char* path, const char*, bool* notRegular) {
    // Every input is read as bytes; what is not a regular file (a FIFO with
    // no writer would hold the link for ever) is refused.
    bool refused = false;
    std::string native = platform::path::toNative(path);
    std::FILE* f = platform::path::openRegularFile(native, refused);
    int error = errno;
    if (!f && !refused) {
        if (auto found = platform::path::findFileNoCase(native)) {
            if (*found != native) {
                f = platform::path::openRegularFile(*found, refused);
                error = errno;
            }
        }
    }
    if (notRegular) *notRegular = refused;
    // The reason of the open that counted, for the message.
    if (!f) errno = error;
    return f;
}

void lnk_command_line_append(Linker& lk, const std::string& text) {
    lk.commands.commandLine.append(text).push_back(' ');
}

int lnk_run(Linker& lk, int argc, char** argv) {
    // A fresh Linker: nothing of an earlier run is visible from here on.
    lnk_run_start(lk);
    lnk_on_signal();

    lnk_parse_options(lk, argc, argv);
    lnk_print_banner(lk);
    // Pass 1: every input is known and classified, the groups exist.
    lnk_read_command_files(lk);
    lnk_sections_reset(lk);
    lnk_claim_outputs(lk);
    if (lnk_opt(lk, LNK_OPT_MAP)) lnk_map_open(lk, lk.run.outputName);
    // After loading, every section and global symbol exists.
    lnk_load_modules(lk);
    // After allocation, no section base or fragment address changes.
    lnk_allocate(lk);
    // After relocation, the fragments' data are final.
    lnk_relocate_modules(lk);
    if (lk.run.errors == 0) lnk_write_output(lk);
    if (lnk_opt(lk, LNK_OPT_MAP)) lnk_map_close(lk, false);
    lnk_commit_outputs(lk);
    return lk.run.errors != 0 ? 1 : 0;
}

}  // namespace tarnlink
