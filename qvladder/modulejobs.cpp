#include "qvladder/modulejobs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sched.h>
#include <sys/stat.h>
#include <system_error>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "qvladder/console.h"
#include "qvladder/lexer.h"
#include "qvladder/paths.h"

namespace qvladder {

namespace {

// One tool run with its output caught: true when it ended with 0 and printed
// nothing (anything printed must reach the user in the run's turn).
bool RunQuietly(ToolStarts& tools, const std::vector<std::string>& argv, const std::string& folder) {
    platform::ProcessSetup setup;
    setup.argv = argv;
    setup.workdir = folder;
    setup.output = platform::OutputMode::Pipe;
    // As the runs in their turn: in qvladder's process group, so that a
    // cancelled build ends them too.
    setup.ownProcessGroup = false;
    setup.endedWithCaller = true;
    platform::ChildProcess child;
    std::string error, output;
    if (!tools.StartAhead(child, setup, error)) return false;
    const int code = child.readAllAndWait(output);
    tools.Ended();
    return code == 0 && output.empty();
}

void RunTools(ModuleJob& job) {
    std::string error;
    for (const auto& [path, bytes] : job.files)
        if (!platform::text::writeFileAtomic(path, bytes, error, platform::text::Durability::Regenerable)) return;
    if (!job.assemble.empty() && !RunQuietly(*job.tools, job.assemble, job.folder)) return;
    if (job.beforeLink) job.beforeLink(job);
    job.clean = RunQuietly(*job.tools, job.link, job.folder);
}

void RunJob(ModuleJob& job) {
    if (job.survey) job.survey(job);
    if (::mkdir(job.folder.c_str(), 0700) != 0) return;
    RunTools(job);
    // What the link passes take from the folder is read here, beside the
    // runs, and not in the module's turn.
    std::string error;
    if (job.clean) {
        for (const std::string& path : job.keep) {
            std::string bytes;
            if (platform::text::readFile(RealFileName(path), bytes, error)) job.kept.emplace(path, std::move(bytes));
        }
        std::string symbols;
        if (!job.symbolFile.empty() && platform::text::readFile(RealFileName(job.symbolFile), symbols, error))
            job.symbols = ParseSymbolFile(symbols);
    }
    platform::path::removeTree(job.folder, error);
}

}  // namespace

JobPool::JobPool(int workers) {
    // The workers hold the clean-up signals for their lives: the handler runs
    // on the build's own thread, which then takes no further step that could
    // leave a file behind the clean-up.
    platform::tempfile::CleanupSignalsHeld held;
    try {
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // The system makes no more threads (a process limit): the pool works
        // with those it has; with none, the build runs every tool in its turn.
    }
}

JobPool::~JobPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void JobPool::Queue(std::shared_ptr<ModuleJob> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void JobPool::Wait(const ModuleJob& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return job.done; });
}

void JobPool::Work() {
    for (;;) {
        std::shared_ptr<ModuleJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            RunJob(*job);
        } catch (const std::bad_alloc&) {
            // Short of memory: the run in its turn follows (and says so
            // when it is short too); the job's folder goes with the run's.
            job->clean = false;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job->done = true;
        }
        finished_.notify_all();
    }
}

constexpr int kJobsPerProcessor = 3;
constexpr int kMaxJobs = 64;

int BuildJobCount() {
    if (const char* text = std::getenv("QVLADDER_JOBS"); text && *text) {
        char* end = nullptr;
        long n = std::strtol(text, &end, 10);
        if (*end == '\0' && n >= 1) return static_cast<int>(std::min<long>(n, kMaxJobs));
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    // A tool run spends part of its time starting and on its files, not on
    // a processor: with one run for each processor, the processors wait
    // (measured on two with a 105-module build: two runs at once took 6%
    // longer than six, and four, eight or twelve were no faster than six;
    // on a loaded machine, two took 1.4 times as long as eight).
    return std::min(kJobsPerProcessor * std::max(1, CPU_COUNT(&set)), kMaxJobs);
}

namespace {

// The name and value of an equate line ("<name> EQU <value>"), upper case,
// without the blanks and the line end around them; false for another line.
bool ParseEquateLine(const std::string& line, std::string& name, std::string& value) {
    const size_t equ = line.find(" EQU ");
    if (equ == std::string::npos) return false;
    const size_t first = line.find_first_not_of(' ');
    name = line.substr(first, equ - first);
    const size_t start = line.find_first_not_of(' ', equ + 5);
    const size_t end = line.find_last_not_of(" \t\r");
    value = start == std::string::npos || end < start ? "" : line.substr(start, end + 1 - start);
    return true;
}

}  // namespace

EquateMap ReadEquates(std::string_view text) {
    EquateMap equates;
    int owner = -1;
    std::string name, value;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line = Upper(text.substr(pos, end - pos));
        pos = end + 1;
        int guard = 0;
        if (std::sscanf(line.c_str(), " IF !(MACH_S=%d)", &guard) == 1) {
            owner = guard;
        } else if (line.find("ENDIF") != std::string::npos) {
            owner = -1;
        } else if (ParseEquateLine(line, name, value)) {
            equates.emplace(name, EquateEntry{value, owner});
        }
    }
    return equates;
}

void UpdateEquate(EquateMap& equates, std::string_view line) {
    std::string name, value;
    if (!ParseEquateLine(Upper(line), name, value)) return;
    auto found = equates.find(name);
    if (found != equates.end()) found->second.value = value;
}

std::set<std::string> NameScanner::Names(std::string_view text) {
    std::set<std::string> names;
    Scan(text, names, 0);
    return names;
}

void NameScanner::Scan(std::string_view text, std::set<std::string>& names, int depth) {
    std::string name;  // one buffer for every word of the text
    for (size_t i = 0; i < text.size();) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        name.clear();
        for (; i < text.size() && IsWordChar(text[i]); ++i) {
            const char ch = text[i];
            name += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        }
        const bool include = name == "INCLUDE";
        if (!kept_ || kept_(name)) names.insert(name);
        if (!include || depth > 8) continue;
        // An included file's names count as the module's own: its macros
        // may name any equate.
        size_t open = text.find('"', i), lineEnd = text.find('\n', i);
        if (open == std::string_view::npos || open > lineEnd) continue;
        size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos || close > lineEnd) continue;
        std::string path(text.substr(open + 1, close - open - 1));
        if (std::find(skipped_.begin(), skipped_.end(), path) != skipped_.end()) continue;
        // Held while an included file is read, so that each file is read
        // once; the files it includes take the same lock again.
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        auto found = included_.find(path);
        if (found == included_.end()) {
            // Marked first, so that a file that includes itself ends.
            found = included_.emplace(path, std::set<std::string>()).first;
            std::string bytes, error;
            std::set<std::string> own;
            if (platform::text::readFile(path, bytes, error)) Scan(bytes, own, depth + 1);
            found = included_.find(path);
            found->second = std::move(own);
        }
        names.insert(found->second.begin(), found->second.end());
    }
}

}  // namespace qvladder
