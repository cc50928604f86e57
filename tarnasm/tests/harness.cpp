/*
 * Runs the assembler inside the test process and turns what it leaves behind into values a test
 * can compare. Source text goes into a temporary folder, becomes an argument list, and is run on a
 * TestAssembler whose console output lands in a string. An inspect callback sees the assembler
 * after the run but before its destructor closes the streams and releases the pools, so whatever a
 * test wants from symbols or sections must be read or copied there. The section images are
 * gathered through that same callback. ScanSession skips the full run: it sets up pass 1 by hand
 * with a temporary token file and feeds the scanner one line at a time.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/text.h"
#include "tarnasm/asm.h"
#include "tarnasm/driver.h"
#include "tarnasm/report.h"
#include "tarnasm/scanner.h"
#include "tarnasm/sections.h"
#include "tarnasm/streams.h"
#include "tarnasm/symbols.h"
#include "tarnasm/targets/backends.h"
#include "tarnrt/intern.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace tarnasm::test {

using namespace tarnrt;

// console_capture points at a member of this same object, so a TestAssembler must stay where it
// was built; restart therefore rebuilds it in place.
TestAssembler::TestAssembler(const BackendTable& backends) : Assembler(backends) { console_capture = &output; }

TestAssembler::~TestAssembler() {
    // The streams are closed while the pools still exist, and both steps run before `output` and
    // the Assembler base are destroyed, so console_capture still points at a live string here.
    streams_close_all(*this);
    for (int pool : {3, 2, 1, 0}) pool_release(pool);
}

const TargetKind* kind_of(Assembler& a, const char* target) {
    // An unknown target name gives null, not a failure.
    TargetEntry* row = builtin_target_find(a, target);
    return row ? row->kind : nullptr;
}

BackendTable backends_with_select(const BackendTable& table, const std::function<bool(const BackendDesc&)>& replace,
                                  SelectRoutine select, std::vector<BackendDesc>& storage) {
    BackendTable copy = table;
    // Clearing the storage leaves dangling rows in a table built earlier on the same vector, so
    // each table in use needs its own.
    storage.clear();
    storage.reserve(copy.rows.size());  // the rows must not move once pointed at
    for (const BackendDesc*& row : copy.rows) {
        if (!replace(*row)) continue;
        storage.push_back(*row);
        storage.back().select = select;
        // `row` is a reference to the pointer inside the copy, so this redirects the copy's row to
        // the changed descriptor; rows not picked go on pointing at the descriptors of `table`.
        row = &storage.back();
    }
    return copy;
}

void restart(TestAssembler& a, const BackendTable& backends) {
    // The old run has to be torn down first: its destructor releases the pools by number, which
    // after the new start would hit the new run's pools.
    std::destroy_at(&a);
    std::construct_at(&a, backends);
    asm_run_start(a);
}

namespace {

// With QELMO_ASM_SOURCE_DUMP=<folder>, each run of the program's own
// back-ends leaves a copy of its folder's files and its arguments (one a
// line, in "args") in a subfolder named by their hash, so that a script can
// run other builds of tarnasm on every source the tests assemble
// (bench/tarnasm_same_outputs.py).
void dumpRun(const std::vector<std::string>& args) {
    const char* dump = std::getenv("QELMO_ASM_SOURCE_DUMP");
    if (!dump || !*dump) return;
    namespace fs = std::filesystem;
    std::string key;
    for (const std::string& arg : args) key += arg + "\n";
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::current_path(), ec)) {
        if (!entry.is_regular_file()) continue;
        files.push_back(entry.path());
        // Paths go into the key relative to the current folder, so the changing name of the
        // temporary folder does not make equal sources look different.
        key += entry.path().lexically_relative(fs::current_path()).string() + "\n" + readText(entry.path().string());
    }
    fs::path folder = fs::path(dump) / std::to_string(std::hash<std::string>{}(key));
    // An existing folder means that the same arguments and files were dumped before, so nothing is
    // written again.
    if (fs::exists(folder, ec)) return;
    fs::create_directories(folder, ec);
    for (const fs::path& file : files) {
        fs::path to = folder / file.lexically_relative(fs::current_path());
        fs::create_directories(to.parent_path(), ec);
        fs::copy_file(file, to, ec);
    }
    std::string lines;
    for (const std::string& arg : args) lines += arg + "\n";
    std::string error;
    platform::text::writeFileAtomic((folder / "args").string(), lines, error);
}

}  // namespace

RunResult run_assembler(const std::vector<std::string>& args, const Inspect& inspect, const BackendTable& backends) {
    // The address is compared, not the contents: a copy made by backends_with_select is not
    // dumped. Dumping comes before the run, so the folder does not yet hold this run's outputs.
    if (&backends == &kBackends) dumpRun(args);
    std::vector<std::string> storage{"tarnasm"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `storage`, so it must be complete before this loop and
    // unchanged until the run ends. For {"-q", "t.asm"} the count passed is 3, while argv has 4
    // entries with the closing null.
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    RunResult r;
    TestAssembler a(backends);
    try {
        r.exit = asm_run(a, int(storage.size()), argv.data());
    } catch (const RunExit& e) {
        r.exit = e.code;
    }
    if (inspect) inspect(a);
    r.output = a.output;
    return r;
}

RunResult assemble(const std::string& source, const std::vector<std::string>& options, const Inspect& inspect,
                   const BackendTable& backends) {
    // The folder lives until this function returns, so files the run wrote can be read by relative
    // name in `inspect`, but not by the caller afterwards.
    TempDir dir;
    dir.write("t.asm", source);
    std::vector<std::string> args{"-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("t.asm");
    return run_assembler(args, inspect, backends);
}

// The pointer leads into `sections` and is good only while the image lives and that vector is
// unchanged. With equal names the first in layout order is found.
const SectionImage* AssemblyImage::section(const std::string& name) const {
    for (const SectionImage& s : sections) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

std::vector<uint8_t> AssemblyImage::text() const {
    const SectionImage* s = section(".text");
    return s ? s->bytes : std::vector<uint8_t>{};
}

AssemblyImage assemble_image(const std::string& source, const std::vector<std::string>& options,
                             const Inspect& inspect) {
    AssemblyImage image;
    image.run = assemble(source, options, [&](Assembler& a) {
        // A run that ended before pass 2 leaves `sections` empty. Everything below is copied by
        // value, since the assembler is gone by the time the caller gets the image.
        if (a.pass == 2) {
            for (AsmSection* s = section_list(a); s; s = s->next) {
                SectionImage out;
                out.name = s->symbol ? s->symbol->name : "";
                out.space = s->space;
                out.kind = s->kind;
                out.start = s->start;
                out.size = s->size;
                out.highest = s->highest;
                // `size` counts units, so 3 units of width 2 copy 6 elements; the cast keeps the
                // product from wrapping at 32 bits. A section without data keeps its size but has
                // no bytes.
                if (s->data) out.bytes.assign(s->data, s->data + size_t(s->size) * s->unit_width);
                for (AsmRelocation* r = s->relocations_head; r; r = r->next) {
                    out.relocations.push_back({r->address, r->operation, r->width_minus_1 + 1,
                                               r->symbol ? r->symbol->name : "", r->addend});
                }
                for (SectionPiece* p = s->pieces; p; p = p->next) out.pieces.emplace_back(p->start, p->length);
                for (LineNumberEntry* l = s->lines_head; l; l = l->next) out.lines.emplace_back(l->address, l->line);
                image.sections.push_back(out);
            }
        }
        if (inspect) inspect(a);
    });
    return image;
}

std::vector<std::string> message_codes(const std::string& output) {
    std::vector<std::string> out;
    for (const std::string& line : diagnostics(output)) {
        size_t at = line.find("TARNASM-");
        // Skips the 8 characters of "TARNASM-" and takes the next 5, so "TARNASM-F0009 Fatal: ..."
        // gives "F0009".
        if (at != std::string::npos) out.push_back(line.substr(at + 8, 5));
    }
    return out;
}

void check_encodings(const std::vector<EncodingCase>& cases, const char* section) {
    for (const EncodingCase& c : cases) {
        std::vector<std::string> options = {std::string("-p") + c.processor};
        options.insert(options.end(), c.options.begin(), c.options.end());
        AssemblyImage image = assemble_image(c.source, options);
        const SectionImage* s = image.section(section);
        // A section that does not exist counts as one without bytes, so a case expecting an error
        // can give "" as its bytes. A mismatch does not stop the remaining cases.
        EXPECT_EQ(hex(s ? s->bytes : std::vector<uint8_t>{}), c.bytes) << c.processor << ": " << c.source;
        EXPECT_EQ(message_codes(image.run.output), c.messages) << c.processor << ": " << c.source << "\n"
                                                               << image.run.output;
    }
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

std::map<uint32_t, uint8_t> hex_data_bytes(const std::string& hex) {
    std::map<uint32_t, uint8_t> m;
    uint32_t upper = 0;
    for (size_t pos = 0; pos < hex.size();) {
        size_t end = hex.find('\n', pos);
        std::string line = hex.substr(pos, end - pos);
        pos = end == std::string::npos ? hex.size() : end + 1;
        unsigned count = 0, address = 0, type = 0;
        // Lines that are not records are passed over, so the "(missing ...)" text of readText
        // gives an empty map. Checksums are not compared.
        if (line.empty() || line[0] != ':' || std::sscanf(line.c_str() + 1, "%2X%4X%2X", &count, &address, &type) != 3) continue;
        for (unsigned i = 0; i < count; ++i) {
            unsigned byte = 0;
            std::sscanf(line.c_str() + 9 + 2 * i, "%2X", &byte);
            if (type == 4 && i == 1) upper = (upper & 0xFF0000u) | (byte << 16);
            if (type == 4 && i == 0) upper = byte << 24;
            // For ":03021000CD10020C" the count is 3 and the address 210h, which stores CD, 10 and
            // 02 at 210h to 212h.
            if (type == 0) m[upper + address + i] = uint8_t(byte);
        }
    }
    return m;
}

uint32_t label_value(Assembler& a, const char* name) {
    AsmSymbol* s = asm_symbol_lookup(a, NS_ORDINARY, intern_name(name));
    // An unknown name gives FFFFFFFFh, which a label of that very value would give as well.
    return s ? s->value.u : 0xFFFFFFFFu;
}

std::vector<std::string> diagnostics(const std::string& output) {
    std::vector<std::string> lines;
    for (std::string& line : testsupport::output_lines(output)) {
        if (line.find("TARNASM-") != std::string::npos) lines.push_back(std::move(line));
    }
    return lines;
}

std::string readText(const std::string& path) {
    std::string bytes, error;
    // The marker makes a comparison fail with the path in view, where an empty string could pass
    // for an empty file.
    if (!platform::text::readFile(path, bytes, error)) return "(missing " + path + ")";
    return bytes;
}

std::string at(int line, const std::string& text) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "t.asm: line %04d: ", line);
    return prefix + text;
}

ScanSession::ScanSession(uint32_t options, const char* target) { begin(options, target); }

ScanSession::~ScanSession() { end(); }

void ScanSession::restart(uint32_t options, const char* target) {
    // The token file is detached and closed while `a` is still alive.
    end();
    std::destroy_at(&a);
    std::construct_at(&a);
    begin(options, target);
}

void ScanSession::begin(uint32_t options, const char* target) {
    asm_run_start(a);
    // Options and target are set after the run start and before pass_begin, so pass 1 begins with
    // them in place.
    a.options = options;
    if (target) a.targets.chosen = builtin_target_find(a, target);
    // A file from tmpfile is removed when it is closed, so end() has nothing to delete.
    tokens_ = std::tmpfile();
    token_file_attach(a, tokens_);
    pass_begin(a, 1);
    scope_enter(a);
}

void ScanSession::end() {
    // Detached before closing, so the assembler does not keep a closed file.
    token_file_attach(a, nullptr);
    if (tokens_) std::fclose(tokens_);
    tokens_ = nullptr;
}

namespace {

// Makes `line` the scanner's line, to be scanned from `mode`.
void startLine(Assembler& a, const std::string& line, int mode) {
    // The line is cut at kLineMax characters before the newline is added, so at most kLineMax + 2
    // bytes are copied, terminator included. "nop" has length 4 and copies 5.
    std::string text = line.substr(0, kLineMax) + "\n";
    std::memcpy(a.streams.line, text.c_str(), text.size() + 1);
    a.streams.line_length = int(text.size());
    scanner_start_line(a, a.streams.line);
    scanner_set_mode(a, mode);
    // Clears what the previous line left behind, so that each line is scanned independently of it.
    a.scan = ScanFlags{};
    a.state.operands_lost = false;
}

}  // namespace

std::vector<AsmToken> ScanSession::scan(const std::string& line, int mode) {
    startLine(a, line, mode);
    std::vector<AsmToken> out;
    // The bound ends the loop with 1000 tokens if a line never yields TOK_EOL.
    for (int guard = 0; guard < 1000; ++guard) {
        // The option is tested again for each token, while `mode` keeps the caller's value for the
        // whole line.
        if (opt(a, OPT_BLOCK_COMMENT) || mode == SCAN_COMMENT) scan_comment_token(a);
        else if (mode == SCAN_MACRO_ARGUMENT || mode == SCAN_RAW_STRING) scan_raw_token(a, mode);
        else asm_scan_token(a);
        if (a.token.code == TOK_EOL) break;
        out.push_back(a.token);
    }
    return out;
}

void ScanSession::start_statement(const std::string& line, int mode) {
    startLine(a, line, mode);
    next_token(a);
}

void ScanSession::begin_pass_two() {
    EXPECT_TRUE(token_file_rewind(a));
    // Set before symtab_pass_begin, so that code reading a.pass there sees 2.
    a.pass = 2;
    symtab_pass_begin(a);
}

AsmToken ScanSession::first(const std::string& line, int mode) {
    // Scans the whole line, so afterwards a.token is not the token returned but the last one
    // scanned.
    auto all = scan(line, mode);
    if (all.empty()) {
        AsmToken eol;
        eol.code = TOK_EOL;
        return eol;
    }
    return all.front();
}

}  // namespace tarnasm::test
