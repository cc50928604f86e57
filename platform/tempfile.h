// Temporary files of the console programs: created exclusively under the name
// the program gives them, removed at exit and on an interrupt or abort signal
// (the staging files of outputs among them, platform/outputset).
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::tempfile {

// Creates `path` exclusively (O_CREAT|O_EXCL, mode 0600) and opens it for
// reading and writing ("w+b"). Returns nullptr with `error` set when the file
// exists already or cannot be created. A created file is registered for
// removal.
std::FILE* createExclusive(const std::string& path, std::string& error);

// Creates a file from a pattern whose name ends in "XXXXXX" (replaced by the
// name made, as mkstemp does; mode 0600) and registers it for removal while
// the clean-up signals wait, so that an interrupt never finds the file made
// and not yet registered. Returns the open descriptor, or -1 with errno set.
// When every slot is taken the file is made but not registered.
int createUnique(std::string& pattern);

// Makes a file of this run alone in `folder` that has no name at all where
// the file system allows it (O_TMPFILE), else under `pattern` (a name in
// `folder` ending in "XXXXXX", made as createUnique does) unlinked at once:
// either way nothing of it outlives the process, however it ends. Returns
// the open descriptor (read and write), or -1 with errno set; `pattern`
// then holds the name tried.
int createUnnamed(const std::string& folder, std::string& pattern);

// Registers a name for removal at exit and from the signal handler (for a
// file made some other way). At most kMaxFiles names are kept; false when full.
constexpr int kMaxFiles = 32;
bool registerForRemoval(const std::string& path);
// Unlinks the file now and forgets it.
void remove(const std::string& path);
// Forgets the name without removing the file.
void forget(const std::string& path);
// Registers a folder whose whole tree is removed at exit and from the signal
// handler (a folder of work files that a run fills as it goes); with
// `parentWhenEmpty` its parent goes too when that is then empty (a folder
// that runs share, such as the per-user temporary folder). At most
// kMaxFolders names are kept; false when full.
constexpr int kMaxFolders = 4;
bool registerFolderForRemoval(const std::string& path, bool parentWhenEmpty = false);
// Forgets the folder without removing it (the caller removed it itself).
void forgetFolder(const std::string& path);
// What a test hook is told: a registered folder's tree has been emptied and
// the folder itself goes next (in the signal handler too, so the hook makes
// system calls only). Only tests set it, to make an entry there at that
// moment, as another thread of the run may.
using FolderEmptiedHook = void (*)(const char* folder);
void setFolderEmptiedHook(FolderEmptiedHook hook);
// Unlinks every registered file and removes every registered folder's tree
// (safe to call more than once).
void removeAll();

// The entries of a folder that a run makes among files that are not its own
// (work files beside the user's sources): on a signal every entry of the
// folder whose name `owned` accepts is removed. `owned` runs in the signal
// handler: it may only compare bytes. Not done at a normal exit, where the
// run decides itself what stays. One folder at a time; false when taken.
using OwnedName = bool (*)(const char* name);
bool registerOwnedEntries(const std::string& folder, OwnedName owned);
void forgetOwnedEntries();

// Child processes that a signal ends before anything is removed, so that
// none of them writes a file after the removal: they get SIGTERM, and
// SIGKILL when still running after a short grace. At most kMaxChildren.
// ChildProcess registers a child whose setup asks for it.
constexpr int kMaxChildren = 128;
bool registerChild(pid_t pid);
void forgetChild(pid_t pid);
// True once a clean-up signal has arrived: a child started from then on
// must be ended by its starter (the handler may have passed it by).
bool ending();
// Around a child's start and registration by a thread that holds the
// clean-up signals while the handler may run on another (a build's
// workers): the handler waits for the starts under way before it ends the
// registered children, so that it never passes a child by and ends the
// process before its starter could end it. False once a clean-up signal has
// arrived: no child is started then (and endChildStart is not called).
bool beginChildStart();
void endChildStart();
// Holds back the signals whose handler removes the registered names for the
// life of the object (a file made and not yet registered, or a set of outputs
// being put in place, is never cut in two by an interrupt); a signal that
// came meanwhile is handled when the object goes. The signals are held for
// the calling thread: a thread started meanwhile holds them for its life,
// so that the handler only ever runs on the thread that held them.
class CleanupSignalsHeld {
public:
    CleanupSignalsHeld();
    ~CleanupSignalsHeld();
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// Installs handlers for SIGINT, SIGTERM, SIGHUP, SIGABRT and SIGPIPE (a
// reader that went away) that end the registered children, remove the
// registered files, folders and owned entries, write `farewell` (when
// given) to standard output and end the process with `exitCode`, or with
// 128 + the signal's number when `exitCode` is negative (system calls and
// _exit only). SIGXFSZ is ignored, so that a write past the file size limit
// fails (EFBIG) and is reported as any failed write. Also arranges
// removeAll() at normal exit.
void installSignalCleanup(int exitCode, std::string_view farewell = {});
// The run is done (its outputs are in place): from here on a clean-up
// signal still removes what is registered but ends the process with
// `exitCode` and writes no farewell, as the run itself would end.
void runDone(int exitCode);

// Termination signals that a program answers itself before it ends (the IDE
// keeps copies of the documents it has not saved): SIGTERM, SIGHUP and
// SIGINT write their number as one byte into `noticeFd` (a pipe that the
// program's event loop watches) and leave it `graceSeconds` to end with
// endBySignal. Such signals that follow while the first is answered change
// nothing; the grace running out ends the process as the clean-up handler
// does. Call after installSignalCleanup; called again, a grace that runs is
// stopped and the next signal is a first.
void answerTerminationSignals(int noticeFd, unsigned graceSeconds);
// While a signal is answered, the program got on: a file was written whole
// or put in place (OutputSet tells it), so the grace starts again. A program that gets
// nowhere within a grace (a write that hangs) still ends; one whose writes
// are slow (a network folder) finishes what it keeps.
void answerProgress();
// The signal being answered, 0 when none.
int answering();
// The clean-up handlers again, and a grace that runs is stopped (for a test,
// whose process goes on after it answered a signal).
void stopAnsweringTerminationSignals();
// Ends the process as the clean-up handler does on `sig`.
[[noreturn]] void endBySignal(int sig);

}  // namespace platform::tempfile
