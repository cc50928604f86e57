#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <stdexcept>
#include <unistd.h>

#include "tarnasm/shared/pool.h"
#include "tarnasm/shared/runexit.h"
#include "tarnlink/cmdscan.h"
#include "tarnlink/driver.h"
#include "tarnlink/phases.h"
#include "tarnlink/report.h"
#include "tarnlink/spaces.h"

namespace tarnlink::test {

TempDir::TempDir() {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) previous_ = cwd;
    char tmpl[] = "/tmp/tarnlink-test-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
    if (::chdir(path_.c_str()) != 0) throw std::runtime_error("chdir");
}

TempDir::~TempDir() {
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    }
    std::string cmd = "rm -rf '" + path_ + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = path_ + "/" + name;
    std::FILE* f = std::fopen(full.c_str(), "wb");
    if (!f) throw std::runtime_error("write " + full);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return name;
}

std::vector<std::string> TempDir::files() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path_.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> RunResult::diagnostics() const {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < output.size()) {
        size_t end = output.find('\n', pos);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(pos, end - pos);
        if (line.rfind("TARNLINK-", 0) == 0) lines.push_back(line);
        pos = end + 1;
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
    for (int pool : {POOL_ALLOC, POOL_FILE, POOL_MODULE}) tarnasm::pool_release(pool);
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
    } catch (const tarnasm::RunExit& e) {
        r.exit = e.code;
    }
    g_lnk_commands_done = nullptr;
    if (inspect && when == Inspect::AtEnd) inspect();
    release();
    return r;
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
    } catch (const tarnasm::RunExit& e) {
        r.status = -e.code;
    }
    release();
    return r;
}

}  // namespace tarnlink::test
