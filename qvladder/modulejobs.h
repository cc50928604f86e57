// Tool runs of the link passes started ahead of their turn: a job assembles
// and links one module in a folder of its own, with the tools' output caught,
// on a bounded number of worker threads. The link passes take a job's result
// only when it is what the run in its turn would have given; else they run
// the module in its turn as before.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "qvladder/programimage.h"
#include "qvladder/runprocess.h"

namespace qvladder {

struct ModuleJob {
    // Set before the job is queued.
    std::function<void(ModuleJob&)> survey;                  // the module's work that needs no tool, done first
    std::string folder;                                      // the job's own folder, made by the job
    std::vector<std::pair<std::string, std::string>> files;  // (path, bytes) written first
    std::vector<std::string> assemble;                       // empty: the job only links
    std::function<void(ModuleJob&)> beforeLink;              // writes the link command file
    std::vector<std::string> link;
    std::vector<std::string> keep;  // files of the folder read back after a clean link
    std::string symbolFile;         // the link's symbol file, read back and parsed after a clean link
    ToolStarts* tools = nullptr;    // the build's tool runs, which the job's runs join
    // Set by the job, which removes its folder when it ends.
    bool done = false;
    bool clean = false;                         // every file written, every run ended with 0 and printed nothing
    std::set<std::string> names;                // what the survey found
    std::map<std::string, std::string> kept;    // path of `keep` -> bytes, for the files that were there
    std::optional<LinkSymbols> symbols;         // of `symbolFile`, when it was there
};

class JobPool {
public:
    explicit JobPool(int workers);
    // Drops the queued jobs and waits for the running ones.
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // The workers the system gave the pool (fewer than asked when it makes
    // no more threads).
    size_t Workers() const { return threads_.size(); }
    void Queue(std::shared_ptr<ModuleJob> job);
    void Wait(const ModuleJob& job);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<ModuleJob>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The equates of an equate file by name (upper case): the value's text and
// the module whose guard hides the equate (the module that defines the
// name), or -1 for an equate every module sees.
struct EquateEntry {
    std::string value;
    int owner = -1;
};
using EquateMap = std::map<std::string, EquateEntry>;
EquateMap ReadEquates(std::string_view text);
// An equate line patched since the equates were read: its equate takes the
// value the line now gives (a line of no known equate changes nothing).
void UpdateEquate(EquateMap& equates, std::string_view line);

// The names (upper case) that an assembly text and the files it includes
// use or define, the files in `skipped` left out; with `kept`, only the names
// it keeps. Included files are read once per scanner, which several threads
// may use at once.
class NameScanner {
public:
    using Filter = std::function<bool(const std::string&)>;
    explicit NameScanner(std::vector<std::string> skipped, Filter kept = nullptr)
        : skipped_(std::move(skipped)), kept_(std::move(kept)) {}
    std::set<std::string> Names(std::string_view text);

private:
    void Scan(std::string_view text, std::set<std::string>& names, int depth);
    const std::vector<std::string> skipped_;
    const Filter kept_;
    std::recursive_mutex mutex_;                             // guards included_
    std::map<std::string, std::set<std::string>> included_;  // path -> the names in it
};

// How many tool runs a build keeps going at once: QVLADDER_JOBS when it is a
// number from 1 on, else three for each processor this process may run on.
int BuildJobCount();

}  // namespace qvladder
