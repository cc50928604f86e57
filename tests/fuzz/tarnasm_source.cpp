// A whole tarnasm run in this process on the input as source "t.asm" (with
// the files that "#=== name" lines split off, for .include), writing every
// output. A first line ";opt <options>" gives the command line's options;
// otherwise the run writes an object, a listing with every table and a
// symbol file, for the processor that the input's first byte picks (one
// target of each kind; every other turn of them with -J). The environment
// variable FUZZ_TARNASM_PROCESSOR names one processor for every input
// instead, for a run that covers that processor alone.
//
// An internal error of the assembler is a finding: the source made its
// passes disagree where only a plain error may come out.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tarnasm/messages.h"
#include "tarnasm/targets/backends.h"
#include "tool_runs.h"

namespace {

const char* const kLibrary =
    "push2 .macro r1, r2\n push r1\n push r2\n .endm\n"
    "table .macro n\n .rept n\n .byte n\n .endm\n .endm\n";

// One target of each target kind (read on first use: the back-end table is
// another file's, made when the program starts).
const std::vector<const tarnasm::TargetDesc*>& processors() {
    static const std::vector<const tarnasm::TargetDesc*> targets = tarnasm::first_target_of_each_kind();
    return targets;
}

const char* pinnedProcessor() {
    static const char* pinned = std::getenv("FUZZ_TARNASM_PROCESSOR");
    return pinned && *pinned ? pinned : nullptr;
}

std::vector<std::string> Options(const std::string& source) {
    std::vector<std::string> options;
    if (source.rfind(";opt ", 0) == 0) {
        std::string line = source.substr(5, source.find('\n') - 5);
        size_t pos = 0;
        while (pos < line.size() && options.size() < 12) {
            size_t end = line.find(' ', pos);
            if (end == std::string::npos) end = line.size();
            if (end > pos) options.push_back(line.substr(pos, end - pos));
            pos = end + 1;
        }
    } else {
        unsigned char first = source.empty() ? 0 : static_cast<unsigned char>(source[0]);
        const size_t count = processors().size();
        options = {std::string("-p") + processors()[first % count]->name, "-o", "-l", "-t", "-x", "-r", "-g"};
        if (first / count % 2) options.push_back("-J");
    }
    if (const char* pinned = pinnedProcessor()) {
        // The option's processor gives way ("-pZ180", or "-p" and "Z180").
        for (size_t i = 0; i < options.size();) {
            if (options[i].rfind("-p", 0) != 0) {
                ++i;
                continue;
            }
            size_t end = std::min(i + (options[i] == "-p" ? 2 : 1), options.size());
            options.erase(options.begin() + long(i), options.begin() + long(end));
        }
        options.push_back(std::string("-p") + pinned);
    }
    options.insert(options.begin(), "-q");
    options.push_back("t.asm");
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::ClearScratch();
    fuzz::WriteScratch("lib.inc", kLibrary);
    auto files = fuzz::SplitFiles(input, "t.asm");
    for (const auto& [name, bytes] : files) fuzz::WriteScratch(name, bytes);

    fuzz::ToolRun run = fuzz::RunTarnasm(Options(files[0].second));
    static const std::string internal =
        tarnrt::message_text(tarnasm::kAsmMessages, tarnasm::FATAL_INTERNAL);
    if (run.console.find(internal) != std::string::npos) {
        std::fprintf(stderr, "%s", run.console.c_str());
        // A trap, not abort(): the run's temporary-file guard catches SIGABRT
        // and would end the process without the fuzzer seeing a finding.
        __builtin_trap();
    }
    return 0;
}
