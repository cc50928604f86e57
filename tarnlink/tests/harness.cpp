/*
 * Runs the linker's own functions inside the test process and returns what they printed together
 * with their exit code or status. Both entry points make a Linker of their own, point its console
 * output at the result, and turn a RunExit exception into a returned code. Callbacks get the live
 * Linker before release() frees the pools, so anything a test needs later must be copied out
 * there.
 */
#include "harness.h"

#include <cstdio>

#include "tarnlink/cmdscan.h"
#include "tarnlink/driver.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"
#include "tarnrt/pool.h"
#include "tarnrt/runexit.h"

namespace tarnlink::test {

std::vector<std::string> RunResult::diagnostics() const {
    std::vector<std::string> lines;
    for (std::string& line : testsupport::output_lines(output)) {
        if (line.rfind("TARNLINK-", 0) == 0) lines.push_back(std::move(line));
    }
    return lines;
}

bool RunResult::hasLine(const std::string& line) const {
    // The line feed put in front lets the first line match too. A last line without its line feed
    // is not found.
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

namespace {

void release(Linker& lk) {
    lnk_map_abort(lk);
    lnk_outputs_abandon(lk);
    for (int pool : {POOL_ALLOC, POOL_FILE, POOL_MODULE}) tarnrt::pool_release(pool);
}

}  // namespace

RunResult run_linker(const std::vector<std::string>& args, const Look& inspect, Inspect when) {
    std::vector<std::string> storage{"tarnlink"};
    storage.insert(storage.end(), args.begin(), args.end());
    // The pointers lead into storage, so storage must be complete before they are taken and stay
    // unchanged during the run.
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    RunResult r;
    Linker lk;
    lk.console_capture = &r.output;
    if (when == Inspect::AfterCommands) lk.commands_done = inspect;
    try {
        r.exit = lnk_run(lk, int(storage.size()), argv.data());
    } catch (const tarnrt::RunExit& e) {
        r.exit = e.code;
    }
    if (inspect && when == Inspect::AtEnd) inspect(lk);
    release(lk);
    return r;
}

std::vector<std::string> inputNames(Linker& lk) {
    std::vector<std::string> names;
    for (LnkModule* m = lk.run.modules; m; m = m->next) names.push_back(m->displayName);
    return names;
}

EvalResult evaluate(const std::string& expression, const Look& setup) {
    EvalResult r;
    Linker lk;
    lk.console_capture = &r.output;
    try {
        lnk_run_start(lk);
        lnk_sections_reset(lk);
        if (setup) setup(lk);
        std::string text = "=" + expression;
        lnk_read_statement(lk, text.c_str(), FirstToken::Command);
        lnk_scan_token(lk);
        r.status = lnk_expr_evaluate(lk, r.value);
        // An expression that evaluates but leaves tokens unread counts as failed, with status 1.
        if (r.status == 0 && lk.token.kind != TOK_EOL) r.status = 1;  // left over
    } catch (const tarnrt::RunExit& e) {
        // The negative sign keeps an ended run apart from a status of 1: exit code 15 becomes -15.
        r.status = -e.code;
    }
    release(lk);
    return r;
}

}  // namespace tarnlink::test
