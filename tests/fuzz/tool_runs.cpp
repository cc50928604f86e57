/*
 * Runs the assembler and the linker inside the calling process, each call with a fresh state
 * object and its own argument vector. A run ends by returning or by throwing RunExit, and both
 * ways lead to the same clean-up, which closes or abandons the outputs and then releases the
 * memory pools. Without that step one run's leftovers would still be there for the next.
 */
#include "tool_runs.h"

#include "tarnasm/context.h"
#include "tarnasm/driver.h"
#include "tarnasm/streams.h"
#include "tarnasm/targets/backends.h"
#include "tarnlink/driver.h"
#include "tarnlink/linker.h"
#include "tarnlink/phases.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace fuzz {

namespace {

struct Argv {
    std::vector<std::string> storage;
    std::vector<char*> pointers;
    Argv(const char* program, const std::vector<std::string>& args) : storage{program} {
        storage.insert(storage.end(), args.begin(), args.end());
        // Taken only once `storage` is complete: a growing vector may move its strings and leave
        // these pointers dangling.
        for (std::string& s : storage) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    int count() const { return int(storage.size()); }
};

}  // namespace

ToolRun RunTarnasm(const std::vector<std::string>& args) {
    Argv argv("tarnasm", args);
    ToolRun run;
    tarnasm::Assembler a(tarnasm::kBackends);
    a.console_capture = &run.console;
    try {
        run.exit = tarnasm::asm_run(a, argv.count(), argv.pointers.data());
    } catch (const tarnrt::RunExit& e) {
        run.exit = e.code;
    }
    tarnasm::streams_close_all(a);
    for (int pool : {3, 2, 1, 0}) tarnrt::pool_release(pool);
    return run;
}

void RunTarnlink(const std::vector<std::string>& args) {
    Argv argv("tarnlink", args);
    std::string console;
    tarnlink::Linker lk;
    lk.console_capture = &console;
    try {
        tarnlink::lnk_run(lk, argv.count(), argv.pointers.data());
    } catch (const tarnrt::RunExit&) {
    }
    tarnlink::lnk_map_abort(lk);
    tarnlink::lnk_outputs_abandon(lk);
    for (int pool : {tarnlink::POOL_ALLOC, tarnlink::POOL_FILE, tarnlink::POOL_MODULE}) tarnrt::pool_release(pool);
}

}  // namespace fuzz
