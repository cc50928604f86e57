// Test helpers shared by the console programs' tests: a fresh folder that
// goes away with its files, and a program run from an argument vector with
// its exit code and everything it printed.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "platform/outputset.h"

namespace testsupport {

// A fresh folder under /tmp, removed with everything in it when the object
// goes. With `enter` it is also the current folder for the object's life
// (the previous one comes back at the end).
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "qelmo-test", bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The full name of a file in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file into the folder (bytes as given; the folders on its way
    // are made) and returns its full name.
    std::string write(const std::string& name, const std::string& bytes) const;
    // The bytes of a file in the folder (empty when it cannot be read).
    std::string read(const std::string& name) const;
    // Whether a file or folder of that name is in the folder.
    bool exists(const std::string& name) const;
    // The names of the files and folders in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::string path_;
    std::string previous_;
};

// The bytes of a file (empty when it cannot be read).
std::string read_file(const std::string& path);

struct ProgramRun {
    int exit = -1;       // -1 when the program could not be started
    std::string output;  // standard output and error together, or why it did not start
};

// Runs argv[0] (searched in PATH when it has no '/') with its arguments in
// `workdir` (empty: the current folder) and waits for it.
ProgramRun run_program(const std::vector<std::string>& argv, const std::string& workdir = "");

// run_program, waiting for the end with a generous deadline: a run still
// going then is ended and counts as hanging (exit -1, "(hangs)" added to its
// output).
ProgramRun run_program_or_end(const std::vector<std::string>& argv, const std::string& workdir);

// run_program as on a disk that is full once a file holds `maxBytes` bytes
// (a multiple of 512): a write past that fails (EFBIG) for every file the
// program writes, its temporary files included.
ProgramRun run_program_on_full_disk(const std::vector<std::string>& argv, const std::string& workdir,
                                    long maxBytes);

// While it lives, this process writes as on a disk that is full once a
// file holds `maxBytes` bytes: a write past that fails with EFBIG (the
// signal that would end the process is ignored meanwhile).
class FullDisk {
public:
    explicit FullDisk(long maxBytes);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    long savedCurrent_;
    long savedMaximum_;
    void (*savedHandler_)(int);
};

// A fault at an exact point of a run's outputs: when the run's output set
// has staged or renamed a file whose name ends in `suffix`, `signal` is
// raised in the run, or with no signal the disk is full from there on (a
// file size limit of 0: every later write fails with EFBIG).
struct OutputFault {
    platform::OutputStep step;
    std::string suffix;
    int signal = 0;
};
// Runs `run` (an in-process run of a program, which answers its exit code)
// in a child process with `fault` set, and answers the child's exit code
// (128 + the signal when a signal ended it, -1 when it could not be made).
int run_with_output_fault(const OutputFault& fault, const std::function<int()>& run);
// The names in `names` that are staging files of the output set.
std::vector<std::string> staging_files(const std::vector<std::string>& names);

// Whether some process waits for a lock (flock) on the file with the inode
// `inode`: the system's table of locks shows a waiter with "->".
bool someone_waits_for_lock(unsigned long long inode);
// The inode of the first file in `folder` whose name starts with `prefix`
// (an output set's record, ".qelmo-set-"), or 0.
unsigned long long inode_of_first(const std::string& folder, const std::string& prefix);

// Another living run (a child process) that has claimed `outputs` in the
// current folder as one output set and staged `staged` as the new contents
// of the first, and holds them until let go. `letGoOnceWaitedFor` lets it
// commit as soon as someone waits for its record (on a thread, so that the
// caller can be the one who waits); `finish` joins that thread and gives the
// other run's exit status (0: it committed).
class OtherRunHolding {
public:
    OtherRunHolding(const std::vector<std::string>& outputs, const std::string& staged);
    ~OtherRunHolding();
    OtherRunHolding(const OtherRunHolding&) = delete;
    OtherRunHolding& operator=(const OtherRunHolding&) = delete;
    // Its record's inode, 0 when it made none.
    unsigned long long record() const { return record_; }
    void letGoOnceWaitedFor();
    int finish();

private:
    int hold_[2] = {-1, -1};
    int ready_[2] = {-1, -1};
    pid_t pid_ = -1;
    unsigned long long record_ = 0;
    std::thread release_;
};

// The lines of a text without their line ends (a last line without one
// included).
std::vector<std::string> output_lines(const std::string& text);

// Tests wait for what they expect to happen, never for a time: this checks
// `done` every few milliseconds until it holds (true) or the generous
// deadline has passed (false), so that only a fault fails a test, not a
// loaded machine.
inline constexpr int kGenerousDeadlineMs = 60000;
bool wait_until(const std::function<bool()>& done, int timeoutMs = kGenerousDeadlineMs);

}  // namespace testsupport
