// The tarnlink program: guarded run, command line, temporary files, input
// classification and the load phase. The run reads as its phases.
#include "tarnlink/driver.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <unistd.h>

#include "platform/path.h"
#include "platform/tempfile.h"
#include "tarnlink/commands.h"
#include "tarnlink/library.h"
#include "tarnlink/objread.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnlink/symtab.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace tarnlink {

using tarnrt::MessageKind;

LnkState g_lnk;

namespace {

struct TempFile {
    std::string name;
    std::FILE* file = nullptr;
};
TempFile g_commandText;   // "tarnlinkIXXXX"
TempFile g_lineNumbers;   // "tarnlinkTXXXX"
std::string g_memberName; // "tarnlinkLXXXX"
bool g_memberCreated = false;
long g_commandLineBytes = 0;

[[noreturn]] void outOfMemory() { lnk_report_fatal(LFATAL_OUT_OF_MEMORY, "allocate"); }

// The template with its four X's replaced by the low four decimal digits of
// the running thread's identifier, the last digit last.
std::string tempName(const char* prefix) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04ld", long(::gettid()) % 10000);
    return std::string(prefix) + digits;
}

void openTemp(TempFile& t, const char* prefix) {
    t.name = tempName(prefix);
    std::string error;
    t.file = platform::tempfile::createExclusive(t.name, error);
    if (!t.file) {
        std::string name = t.name;
        t.name.clear();  // not ours: never remove it
        lnk_report_fatal(LFATAL_TEMP_OPEN, name.c_str());
    }
}

void closeTemp(TempFile& t) {
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
}

void setDisplayName(LnkModule* m, const char* path) {
    size_t n = std::strlen(path);
    if (n < 31) {
        std::memcpy(m->displayName, path, n + 1);
    } else {
        std::memcpy(m->displayName, "...", 3);
        std::memcpy(m->displayName + 3, path + n - 28, 29);
    }
}

bool isMagic(uint16_t magic) { return tarnrt::tcoff_magic_info(magic) != nullptr; }

// Opens and classifies one input. `fromCommandFile` decides how a file that
// cannot be opened is reported and how the bank defaults are set.
LnkModule* classify(const char* path, bool fromCommandFile) {
    auto* m = tarnrt::pool_new<LnkModule>(POOL_MODULE);
    m->path = tarnrt::intern_name(path);
    setDisplayName(m, path);
    std::FILE* f = lnk_fopen(path, "rb");
    if (!f) {
        if (fromCommandFile) lnk_command_file_error(MessageKind::Usage, LUSAGE_CANNOT_OPEN, path);
        lnk_usage_error(LUSAGE_CANNOT_OPEN, path);
    }
    uint8_t head[tarnrt::kTcoffFileHeaderSize];
    size_t got = std::fread(head, 1, sizeof head, f);
    if (std::ferror(f)) {
        std::fclose(f);
        lnk_report_fatal(LFATAL_READ, path);
    }
    uint16_t magic = got >= 2 ? tarnrt::tcoff_get_u16(head) : 0;
    if (got == sizeof head && isMagic(magic)) {
        if (g_lnk.magic != 0 && g_lnk.magic != magic) {
            std::fclose(f);
            lnk_report_fatal(LFATAL_INCOMPATIBLE, path);
        }
        m->state = MODULE_OBJECT;
        m->header = tarnrt::tcoff_read_file_header(head);
        lnk_set_magic(magic, fromCommandFile || g_lnk.magic == 0);
    } else {
        if (std::fseek(f, 0, SEEK_SET) != 0) {
            std::fclose(f);
            lnk_report_fatal(LFATAL_SEEK, path);
        }
        char arch[8];
        got = std::fread(arch, 1, sizeof arch, f);
        if (std::ferror(f)) {
            std::fclose(f);
            lnk_report_fatal(LFATAL_READ, path);
        }
        m->state = (got == 8 && std::memcmp(arch, "!<arch>\n", 8) == 0) ? MODULE_LIBRARY : MODULE_COMMAND;
    }
    std::fclose(f);
    return m;
}

std::string fullPath(const char* path) {
    return platform::path::normalize(platform::path::absolute(platform::path::toNative(path)));
}

void appendModule(LnkModule* m) {
    if (g_lnk.lastModule) g_lnk.lastModule->next = m;
    else g_lnk.modules = m;
    g_lnk.lastModule = m;
}

// The parameter of -e, -m and -o: the rest of the argument after the letter
// with leading white space skipped, else the next argument.
const char* optionParameter(int argc, char** argv, int& i, char letter) {
    const char* p = argv[i] + 2;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0' && i + 1 < argc) {
        p = argv[++i];
        lnk_command_text_write(std::string(p) + " ");
    }
    if (*p == '\0') lnk_usage_error(LUSAGE_NEEDS_PARAMETER, letter);
    return p;
}

}  // namespace

int lnk_main(int argc, char** argv) { return lnk_run_guarded(argc, argv); }

int lnk_run_guarded(int argc, char** argv) {
    int result;
    try {
        try {
            result = lnk_run(argc, argv);
        } catch (const std::bad_alloc&) {
            outOfMemory();
        }
    } catch (const tarnrt::RunExit& e) {
        lnk_close_temp_files();
        lnk_remove_temp_files();
        result = e.code;
    }
    for (int pool : {POOL_ALLOC, POOL_FILE, POOL_MODULE}) tarnrt::pool_release(pool);
    std::fflush(stdout);
    return result;
}

void lnk_init_globals() {
    g_lnk = LnkState{};
    g_lnk.options = LNK_OPT_LINKED;
    g_commandText = TempFile{};
    g_lineNumbers = TempFile{};
    g_memberName.clear();
    g_memberCreated = false;
    g_commandLineBytes = 0;
    tarnrt::pool_set_out_of_memory_handler(outOfMemory);
    tarnrt::intern_init();
    lnk_symtab_init();
    lnk_sections_clear();
    lnk_commands_reset();
    lnk_map_abort();
    lnk_outputs_abandon();
}

void lnk_print_banner() {
    if (lnk_opt(LNK_OPT_QUIET)) return;
    lnk_console_message(MessageKind::Banner, LBANNER_VERSION, kProductName, kProductVersion);
    lnk_console_message(MessageKind::Banner, LBANNER_TOOL_SET);
    lnk_console_message(MessageKind::Banner, LBANNER_WARRANTY);
}

void lnk_usage_error(int message, ...) {
    g_lnk.options &= ~uint32_t(LNK_OPT_QUIET);
    lnk_print_banner();
    if (message != LUSAGE_LINE) {
        va_list args;
        va_start(args, message);
        lnk_console_message_v(MessageKind::Usage, message, args);
        va_end(args);
    }
    lnk_console_message(MessageKind::Usage, LUSAGE_LINE, kProgramName);
    throw tarnrt::RunExit{2};
}

char lnk_option_letter_shown(char letter) {
    unsigned char c = static_cast<unsigned char>(letter);
    return (c >= 32 && c < 127) ? letter : ' ';
}

OptionResult lnk_option_apply(char letter, const char* parameter) {
    uint32_t bit = 0;
    switch (letter) {
    case 'A':
        if (lnk_opt(LNK_OPT_ABSOLUTE) && lnk_opt(LNK_OPT_LINKED)) return OptionResult::Repeated;
        g_lnk.options |= LNK_OPT_ABSOLUTE | LNK_OPT_LINKED;
        return OptionResult::Ok;
    case 'a':
        if (lnk_opt(LNK_OPT_ABSOLUTE) && !lnk_opt(LNK_OPT_LINKED)) return OptionResult::Repeated;
        g_lnk.options = (g_lnk.options | LNK_OPT_ABSOLUTE) & ~uint32_t(LNK_OPT_LINKED);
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
    if (lnk_opt(bit)) return OptionResult::Repeated;
    g_lnk.options |= bit;
    if (letter == 'e') g_lnk.entryText = tarnrt::intern_name(parameter);
    if (letter == 'm') g_lnk.mapName = tarnrt::intern_name(parameter);
    if (letter == 'o') g_lnk.outputName = tarnrt::intern_name(parameter);
    return OptionResult::Ok;
}

void lnk_parse_options(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        lnk_command_text_write(std::string(arg) + " ");
        if (arg[0] != '-') {
            lnk_add_input_file(arg);
            g_lnk.commandLineInputs = true;
            continue;
        }
        char letter = arg[1];
        if (letter == '?') lnk_usage_error();
        const char* parameter = nullptr;
        if (letter == 'e' || letter == 'm' || letter == 'o') parameter = optionParameter(argc, argv, i, letter);
        switch (lnk_option_apply(letter, parameter)) {
        case OptionResult::Ok: break;
        case OptionResult::Repeated: lnk_usage_error(LUSAGE_REPEATED, letter);
        case OptionResult::Invalid: lnk_usage_error(LUSAGE_INVALID_OPTION, lnk_option_letter_shown(letter));
        }
    }
    lnk_command_text_write("\n");
    g_commandLineBytes = std::ftell(g_commandText.file);
    if (!g_lnk.commandLineInputs) lnk_usage_error(LUSAGE_NO_INPUT);
}

void lnk_set_magic(uint16_t magic, bool bankDefaults) {
    const tarnrt::TcoffMagicInfo* info = tarnrt::tcoff_magic_info(magic);
    if (info && info->lowByteFirst) g_lnk.lowByteFirst = true;
    if (bankDefaults) {
        switch (magic) {
        case tarnrt::TCOFF_MAGIC_Z180: g_lnk.bankVector = 56; g_lnk.bankSize = 4096; break;
        case tarnrt::TCOFF_MAGIC_Z188: g_lnk.bankVector = 56; g_lnk.bankSize = 1024; break;
        case tarnrt::TCOFF_MAGIC_Z89C00: g_lnk.bankSize = 0x4000; break;
        default: break;
        }
    }
    g_lnk.magic = magic;
}

LnkModule* lnk_add_input_file(const char* path) {
    LnkModule* m = classify(path, false);
    appendModule(m);
    return m;
}

LnkModule* lnk_insert_input_file(LnkModule* current, const char* path) {
    LnkModule* m = classify(path, true);
    if (m->state == MODULE_COMMAND) {
        std::string full = fullPath(path);
        for (LnkModule* o = g_lnk.modules; o; o = o->next) {
            if (o->state == MODULE_COMMAND && platform::path::equalNoCase(fullPath(o->path), full)) {
                lnk_report_fatal(LFATAL_ALREADY_SPECIFIED, path);
            }
        }
    }
    m->next = current->next;
    current->next = m;
    if (g_lnk.lastModule == current) g_lnk.lastModule = m;
    return m;
}

void lnk_read_command_files() {
    for (LnkModule* m = g_lnk.modules; m; m = m->next) {
        if (m->state == MODULE_COMMAND) lnk_parse_command_file(m);
        else if (m->state == MODULE_LIBRARY) lnk_library_read(m);
    }
}

void lnk_load_modules() {
    lnk_assign_pass();
    for (LnkModule* m = g_lnk.modules; m; m = m->next) {
        if (m->state == MODULE_OBJECT) lnk_read_module(m);
    }
    lnk_resolve_from_libraries();
    lnk_pad_section_ensure();
}

const char* lnk_processor_name(uint16_t magic) {
    const tarnrt::TcoffMagicInfo* info = tarnrt::tcoff_magic_info(magic);
    return info ? info->name : nullptr;
}

void lnk_close_temp_files() {
    closeTemp(g_commandText);
    closeTemp(g_lineNumbers);
}

void lnk_remove_temp_files() {
    for (std::string* name : {&g_commandText.name, &g_lineNumbers.name}) {
        if (!name->empty()) platform::tempfile::remove(*name);
        name->clear();
    }
    if (g_memberCreated) platform::tempfile::remove(g_memberName);
    g_memberCreated = false;
}

std::FILE* lnk_member_file_create() {
    if (g_memberCreated) platform::tempfile::remove(g_memberName);
    g_memberCreated = false;
    std::string error;
    std::FILE* f = platform::tempfile::createExclusive(g_memberName, error);
    if (!f) lnk_report_fatal(LFATAL_TEMP_OPEN, g_memberName.c_str());
    g_memberCreated = true;
    return f;
}

void lnk_on_signal() { platform::tempfile::installSignalCleanup(15); }

std::FILE* lnk_fopen(const char* path, const char* mode) {
    std::string native = platform::path::toNative(path);
    std::FILE* f = std::fopen(native.c_str(), mode);
    if (f) return f;
    if (auto found = platform::path::findFileNoCase(native)) {
        if (*found != native) f = std::fopen(found->c_str(), mode);
    }
    return f;
}

std::FILE* lnk_command_text_file() { return g_commandText.file; }
const std::string& lnk_command_text_name() { return g_commandText.name; }
long lnk_command_line_bytes() { return g_commandLineBytes; }
const std::string& lnk_line_number_name() { return g_lineNumbers.name; }
std::FILE* lnk_line_number_file() { return g_lineNumbers.file; }
const std::string& lnk_member_file_name() { return g_memberName; }

void lnk_command_text_write(const std::string& text) {
    std::FILE* f = g_commandText.file;
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::ferror(f)) {
        lnk_report_fatal(LFATAL_TEMP_WRITE, g_commandText.name.c_str());
    }
}

int lnk_run(int argc, char** argv) {
    // Fresh run-wide state; nothing of an earlier run is visible from here on.
    lnk_init_globals();
    lnk_on_signal();
    // The temporary files exist from here to the end of the run.
    openTemp(g_commandText, "tarnlinkI");
    openTemp(g_lineNumbers, "tarnlinkT");
    g_memberName = tempName("tarnlinkL");

    lnk_parse_options(argc, argv);
    lnk_print_banner();
    // Pass 1: every input is known and classified, the groups exist.
    lnk_read_command_files();
    lnk_sections_reset();
    if (lnk_opt(LNK_OPT_MAP)) lnk_map_open(g_lnk.outputName);
    // After loading, every section and global symbol exists.
    lnk_load_modules();
    // After allocation, no section base or fragment address changes.
    lnk_allocate();
    // After relocation, the fragments' data are final.
    lnk_relocate_modules();
    if (g_lnk.errors == 0) lnk_write_output();
    if (lnk_opt(LNK_OPT_MAP)) lnk_map_close(false);

    lnk_close_temp_files();
    lnk_remove_temp_files();
    return g_lnk.errors != 0 ? 1 : 0;
}

}  // namespace tarnlink
