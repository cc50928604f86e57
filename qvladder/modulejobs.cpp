#include "qvladder/modulejobs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <sys/stat.h>
#include <system_error>

#include "platform/process.h"
#include "platform/tempfile.h"
#include "platform/text.h"
#include "qvladder/console.h"
#include "qvladder/lexer.h"

namespace qvladder {

namespace {

// One tool run with its output caught: true when it ended with 0 and printed
// nothing (anything printed must reach the user in the run's turn).
bool RunQuietly(const std::vector<std::string>& argv, const std::string& folder) {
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
    if (!child.start(setup, error)) return false;
    return child.readAllAndWait(output) == 0 && output.empty();
}

void RunJob(ModuleJob& job) {
    std::string error;
    if (::mkdir(job.folder.c_str(), 0700) != 0) return;
    for (const auto& [path, bytes] : job.files)
        if (!platform::text::writeFileAtomic(path, bytes, error, platform::text::Durability::Regenerable)) return;
    if (!job.assemble.empty() && !RunQuietly(job.assemble, job.folder)) return;
    if (job.beforeLink) job.beforeLink(job);
    job.clean = RunQuietly(job.link, job.folder);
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
        RunJob(*job);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job->done = true;
        }
        finished_.notify_all();
    }
}

int BuildJobCount() {
    if (const char* text = std::getenv("QVLADDER_JOBS"); text && *text) {
        char* end = nullptr;
        long n = std::strtol(text, &end, 10);
        if (*end == '\0' && n >= 1) return static_cast<int>(std::min(n, 64L));
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

std::map<std::string, EquateEntry> ReadEquates(std::string_view text) {
    std::map<std::string, EquateEntry> equates;
    int owner = -1;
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
        } else if (size_t equ = line.find(" EQU "); equ != std::string::npos) {
            size_t first = line.find_first_not_of(' ');
            std::string name = line.substr(first, equ - first);
            size_t value = line.find_first_not_of(' ', equ + 5);
            equates.emplace(name, EquateEntry{value == std::string::npos ? "" : line.substr(value), owner});
        }
    }
    return equates;
}

std::set<std::string> NameScanner::Names(std::string_view text) {
    std::set<std::string> names;
    Scan(text, names, 0);
    return names;
}

void NameScanner::Scan(std::string_view text, std::set<std::string>& names, int depth) {
    for (size_t i = 0; i < text.size();) {
        if (!IsWordChar(text[i])) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < text.size() && IsWordChar(text[i])) ++i;
        std::string name = Upper(text.substr(start, i - start));
        names.insert(name);
        if (name != "INCLUDE" || depth > 8) continue;
        // An included file's names count as the module's own: its macros
        // may name any equate.
        size_t open = text.find('"', i), lineEnd = text.find('\n', i);
        if (open == std::string_view::npos || open > lineEnd) continue;
        size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos || close > lineEnd) continue;
        std::string path(text.substr(open + 1, close - open - 1));
        if (std::find(skipped_.begin(), skipped_.end(), path) != skipped_.end()) continue;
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
