// The outputs of one run, put in place together or not at all.
//
// An output is what its name stands for: a symbolic link (a chain of them,
// a dangling one too) is followed and its target written, the link kept; a
// character device or a FIFO is written in place, without staging (a
// stream has no earlier contents to keep); a folder is refused. A regular
// file, or a new one, is first written whole into a staging file beside it
// (made exclusively, removed by the clean-up signal handler, platform/
// tempfile); when every output of the run is written, commit() renames them
// over the old files one after the other with the clean-up signals held, so
// an interrupt lands before the first rename (nothing changed) or after the
// last (every output new). A regenerable output (a build product, never
// synced) that replaces a file swaps names with it instead, and the old file
// goes: the same at every moment for a reader of the name, without the flush
// that some file systems make at a rename over a file. A set that is not
// committed removes its files when it goes.
//
// The set keeps, in each folder it writes into, a record of its own
// (".qelmo-set-" and six characters), locked while the run lives: the
// outputs it claims, the staging files it makes (each named there before it
// is made), and whether it has begun to rename them (a set of more than one
// file output). A run writes its claim there before it reads the other
// runs' records, and one that then finds its output claimed by another
// living run claims it again holding the folder's claim lock
// (".qelmo-lock", made only then), and waits for that run while it still
// claims it (and says so through the wait notice); a run that finds the
// record of a run that is gone finishes that run's commit when it had begun
// (every staged file left takes its place) and removes its staging files
// otherwise. Only files named in such a record are ever removed, never a
// file of the user's that happens to look like one.
//
// What the renames cannot give: SIGKILL or a power loss between two renames
// of one commit leaves the outputs renamed so far new and the others old
// until the next run that writes into that folder finishes the commit. The
// outputs are renamed in the order they were staged: stage last the output
// that shows a reader the set is complete.
//
// An output whose folder takes no new file (a folder the user may not
// write) but which exists and may be written is written in place at the
// commit: the one case in which a failed write can leave it half written.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

// What a test hook is told, and when: an output has been written into its
// staging file, renamed into its place (the clean-up signals are held then),
// or claimed (the other runs' claims read, none of it found). Only tests set
// a hook, to hold a run, fail a write or send a signal at an exact point of
// it; the programs leave it empty.
enum class OutputStep { Staged, Renamed, Claimed };
using OutputHook = void (*)(OutputStep step, const std::string& path);
void setOutputHook(OutputHook hook);

// Told, once per wait, the folder (as the output was named) in which a run
// waits for another living run that claims one of its outputs. Each program
// prints its own "Waiting: ..." line.
using OutputWaitNotice = void (*)(const std::string& folder);
void setOutputWaitNotice(OutputWaitNotice notice);

// Whether a file name is one that output sets make in a folder: a record, a
// staging file or the short-lived claim lock (".qelmo-" and more).
bool isOutputWorkName(std::string_view name);

// The file an output name stands for: every symbolic link followed (a
// dangling one to the name it points at); the name itself when it is none.
std::string outputTarget(const std::string& path);

// The first two of `paths` that stand for one output (by device and inode
// for a file that exists, links followed; by the folder's identity and the
// name for one that does not, or the normalised path when the folder is
// missing too), as their indexes; nullopt when every one is its own.
std::optional<std::pair<size_t, size_t>> firstSameOutput(const std::vector<std::string>& paths);

class OutputSet {
public:
    OutputSet();
    ~OutputSet();
    OutputSet(OutputSet&& other) noexcept;
    OutputSet& operator=(OutputSet&& other) noexcept;
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // Claims the outputs of the run before any is written: each is checked
    // (what stands at its name, its folder, its name's length, whether it
    // can be written) and locked against other runs, waiting while another
    // living run holds one. False at the first that cannot be an output
    // (failedPath() and failedError() say which and why); nothing is
    // written then. An output staged without a claim is claimed then.
    bool claim(const std::vector<std::string>& paths);

    // Writes `bytes` as the new contents of `path` once the set is
    // committed (a regular output takes the old file's permissions when
    // there is one). False when it cannot be made or written; the outputs
    // staged before stay staged. A second output of a path already staged
    // is refused (EEXIST): a run's outputs are distinct files.
    bool stage(const std::string& path, std::string_view bytes,
               text::Durability durability = text::Durability::Regenerable);
    // Opens the new contents of `path` for the caller to write into (a
    // file too large to hold, written as it is made): the descriptor
    // returned is the caller's to close once it is written, and done()
    // tells the set so; an output begun and not done is dropped at the
    // commit. -1 when it cannot be made (failedPath() and failedError()).
    int begin(const std::string& path);
    void done(const std::string& path);
    // Drops the output of `path` begun or staged (its staging file goes)
    // and lets its claim go.
    void drop(const std::string& path);
    // Puts the one output of `path` in place and leaves the others staged.
    bool commitOne(const std::string& path);

    // Writes the stream outputs, then renames every staged file over its
    // output, in the order staged. False when a folder stands in an
    // output's place (no output changes) or when a write or a rename fails:
    // the outputs put in place before it stay new, the rest are dropped.
    // With `runDone`, the last outputs of the run: once every one has taken
    // its place the run is done (tempfile::runDone), and a signal that came
    // meanwhile, or comes later, ends it with `*runDone`.
    bool commit(std::optional<int> runDone = std::nullopt);
    // Removes every staged file and lets the claims go; no output changes.
    void discard();
    bool empty() const { return entries_.empty(); }

    // The output that could not be written and the system's reason (errno).
    const std::string& failedPath() const { return failedPath_; }
    int failedError() const { return failedError_; }
    // Whether the output could not even be made (its folder is missing or
    // takes no new file, a folder or another kind of file stands in its
    // place, its name is too long), rather than written.
    bool failedMaking() const { return failedMaking_; }
    // Whether its folder is the reason (missing, no folder, or it takes no
    // new file while the output cannot be written in place either).
    bool failedFolder() const { return failedFolder_; }

    struct Record;
    struct Entry;

private:
    bool fail(const std::string& path, int error, bool making = false, bool folder = false);
    Entry* find(const std::string& path);
    // The entry of `path`, claimed (and made) when there is none.
    Entry* entryFor(const std::string& path);
    bool claimOne(const std::string& path);
    bool writeStream(Entry& e);
    void dropEntry(Entry& e);
    void unclaim(Entry* e);
    // Closes and removes the record when it claims nothing; whether it did.
    bool closeIfUnclaimed(Record& r);
    std::string stagingName(Record& r, const std::string& name);
    void release();
    void saveRecord(Record& r, bool committing);
    void forgetStaged(Record& r, const std::string& name);
    bool placeStaged(Entry& e);
    void finishPlacing(Entry& e);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Record>> records_;
    std::string failedPath_;
    int failedError_ = 0;
    bool failedMaking_ = false;
    bool failedFolder_ = false;
};

}  // namespace platform
