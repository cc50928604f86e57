// The outputs of one run, put in place together or not at all. Each output
// is first written whole into a staging file beside it (made exclusively,
// locked as this run's while it is staged and removed by the clean-up
// signal handler, platform/tempfile; a later run removes those of a run
// that was killed); when every output of the run is written, commit()
// renames them over the old files one after the other with the clean-up
// signals held, so an interrupt lands before the first rename (nothing
// changed) or after the last (every output new). A set that is not
// committed removes its files when it goes, so a failed or interrupted run
// leaves the outputs of the run before as they were and none of its own
// files behind.
//
// What the renames cannot give: SIGKILL, a power loss or a rename that fails
// between two renames of one commit leaves the outputs renamed so far new and
// the others old. The outputs are renamed in the order they were staged:
// stage last the output that shows a reader the set is complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace platform {

// What a test hook is told, and when: an output has been written into its
// staging file, or has been renamed into its place (the clean-up signals are
// held then). Only tests set a hook, to fail a write or send a signal at an
// exact point of a run; the programs leave it empty.
enum class OutputStep { Staged, Renamed };
using OutputHook = void (*)(OutputStep step, const std::string& path);
void setOutputHook(OutputHook hook);

class OutputSet {
public:
    OutputSet() = default;
    ~OutputSet();
    OutputSet(OutputSet&& other) noexcept;
    OutputSet& operator=(OutputSet&& other) noexcept;
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // Writes `bytes` into a new file in the folder of `path`, the new
    // contents of `path` once the set is committed; it takes the old file's
    // permissions when there is one. A second output of the same path
    // replaces the first. False when the file cannot be made or written, or
    // when a folder stands at `path` (failedPath() and failedError() say
    // which and why); the outputs staged before stay staged.
    bool stage(const std::string& path, std::string_view bytes,
               text::Durability durability = text::Durability::Regenerable);
    // Takes as the new contents of `path` a file the caller made with
    // tempfile::createStaging for it and wrote whole; `lock` is a descriptor
    // of it that keeps it locked until it takes its place (the set closes
    // it; -1 for none).
    void adopt(const std::string& path, const std::string& staged, int lock);
    // Renames every staged file over its output, in the order staged. False
    // when a folder stands in an output's place (no output changes) or when
    // a rename fails: the outputs renamed before it stay new, the rest are
    // dropped. With `runDone`, the last outputs of the run: once every one
    // has taken its place the run is done (tempfile::runDone), and a signal
    // that came meanwhile, or comes later, ends it with `*runDone`.
    bool commit(std::optional<int> runDone = std::nullopt);
    // Removes every staged file; no output changes.
    void discard();
    bool empty() const { return entries_.empty(); }

    // The output that could not be written and the system's reason (errno).
    const std::string& failedPath() const { return failedPath_; }
    int failedError() const { return failedError_; }
    // Whether the staging file could not even be made (a missing or
    // read-only folder, a folder in the output's place), rather than written.
    bool failedMaking() const { return failedMaking_; }

private:
    struct Entry {
        std::string path;    // native
        std::string staged;  // native
        std::string shown;   // as the caller named it
        int lock = -1;       // holds the staging file's lock until it is renamed or removed
    };
    static void drop(Entry& entry);
    bool fail(const std::string& path, int error, bool making = false);
    void add(Entry entry);

    std::vector<Entry> entries_;
    std::string failedPath_;
    int failedError_ = 0;
    bool failedMaking_ = false;
};

}  // namespace platform
