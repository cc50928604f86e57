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
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

namespace {

void release() {
    lnk_map_abort();
    lnk_outputs_abandon();
    lnk_close_temp_files();
    lnk_remove_temp_files();
    for (int pool : {POOL_ALLOC, POOL_FILE, POOL_MODULE}) tarnrt::pool_release(pool);
    g_lnk_console_capture = nullptr;
}

}  // namespace

RunResult run_linker(const std::vector<std::string>& args, const std::function<void()>& inspect, Inspect when) {
    std::vector<std::string> storage{"tarnlink"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    RunResult r;
    g_lnk_console_capture = &r.output;
    if (when == Inspect::AfterCommands) g_lnk_commands_done = inspect;
    try {
        r.exit = lnk_run(int(storage.size()), argv.data());
    } catch (const tarnrt::RunExit& e) {
        r.exit = e.code;
    }
    g_lnk_commands_done = nullptr;
    if (inspect && when == Inspect::AtEnd) inspect();
    release();
    return r;
}

std::vector<std::string> inputNames() {
    std::vector<std::string> names;
    for (LnkModule* m = g_lnk.modules; m; m = m->next) names.push_back(m->displayName);
    return names;
}

EvalResult evaluate(const std::string& expression, const std::function<void()>& setup) {
    EvalResult r;
    g_lnk_console_capture = &r.output;
    try {
        lnk_init_globals();
        lnk_sections_reset();
        if (setup) setup();
        std::string text = "=" + expression;
        lnk_read_statement(text.c_str(), FirstToken::Command);
        lnk_scan_token();
        r.status = lnk_expr_evaluate(r.value);
        if (r.status == 0 && g_token.kind != TOK_EOL) r.status = 1;  // left over
    } catch (const tarnrt::RunExit& e) {
        r.status = -e.code;
    }
    release();
    return r;
}

}  // namespace tarnlink::test
