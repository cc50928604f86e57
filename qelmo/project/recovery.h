// Copies of the changes a termination signal would have lost. A signal
// (SIGTERM, SIGHUP) cannot ask whether to save: before the IDE ends, every
// document with changes is written as a copy into the user's data folder,
// never over its file. The copies are kept per project (the project file, or
// "" for documents of no saved project) and offered when that project opens
// next (or the IDE next starts without one): put in place of their files,
// whose versions of then are kept as name + ".bak", dropped, or kept for
// another time.
//
// The copies of a project are named by its list (copies.lst), which is
// replaced whole, atomically, as the last step of a writing: the process may
// end at any point of it (a second signal, SIGKILL) and the list then names
// either the copies of before or the new ones, each under a name no other
// file's copy ever had. A copy is never written over another: a new one
// takes a new name, and the copies the new list no longer names are removed
// after it is in place.
#pragma once

#include <string>
#include <vector>

namespace qelmo {

// "Kavrith/Qelmo2/recovery" in the user's data folder ($XDG_DATA_HOME, by
// default ~/.local/share; "data" under QELMO_CONFIG_DIR when that is set).
std::string RecoveryFolder();

// What a document would write, as it was when the signal came.
struct RecoveryCopy {
    std::string file;   // the document's file
    std::string bytes;  // what saving it would have written
};

// A copy kept for a file.
struct KeptCopy {
    std::string file;  // the document's file
    std::string copy;  // where its copy lies
};

// What a project's copies need besides: what could not be kept, for the
// next start to say (one line each), and the project entries of its new
// files (the project file leaves out files of the temporary folder), which
// the documents brought back need.
struct RecoveryExtras {
    std::vector<std::string> notes;
    std::vector<std::string> newEntries;  // `ProjectEntry` texts, the names full
    // Without a project: the folder the new files go to at their first save.
    std::string newFilesFolder;
};

// Keeps the copies of one project's documents. Copies kept before for other
// files of the project stay; one for the same file is replaced, and so is
// the entry of a new file. False with `error` when they could not all be
// written (the list then names the copies of before and those written).
bool KeepRecoveryCopies(const std::string& folder, const std::string& project,
                        const std::vector<RecoveryCopy>& copies, std::string& error,
                        const RecoveryExtras& extras = {});

// The steps of a writing, in order, each told to the hook before it runs
// with its number (from 1): the project's folder made and locked, each new
// copy written, the list replaced, each copy no longer named removed, and
// the writing done. Only tests set a hook, to end the process at an exact
// step; the program leaves it empty.
enum class RecoveryStep { Folder, Copy, List, Removal, Done };
using RecoveryStepHook = void (*)(int number, RecoveryStep step);
void SetRecoveryStepHook(RecoveryStepHook hook);

// The copies kept for the project, in the order they were kept (a copy
// whose file of its own is gone is left out).
std::vector<KeptCopy> FindRecoveryCopies(const std::string& folder, const std::string& project);
// What the writings for the project kept besides the copies.
RecoveryExtras FindRecoveryExtras(const std::string& folder, const std::string& project);

// The copies kept for projects whose project file is gone (its folder was
// renamed or removed), each set under the project it was kept for.
struct KeptProject {
    std::string project;
    std::vector<KeptCopy> copies;
};
std::vector<KeptProject> FindOrphanedCopies(const std::string& folder);

// Puts a copy in place of `target` (its file, or another place where the
// file's folder is gone): the file as it is stays as `target` + ".bak". False
// with `error` when it could not; the file is then as it was.
bool PutCopyInPlace(const KeptCopy& kept, const std::string& target, std::string& error);

// Forgets the project's copies and removes them.
void DropRecoveryCopies(const std::string& folder, const std::string& project);

// The question when copies are found, Yes, No or Cancel.
std::string RecoveryQuestion(const std::vector<KeptCopy>& copies);
// The same for the copies of a project that is no longer where it was:
// `opened` is the project file they are offered for (the same project
// opened from another folder), "" at a start without a project, where Yes
// puts them back into the project's folder of then.
std::string MovedProjectQuestion(const KeptProject& kept, const std::string& opened);
inline constexpr const char* kRecoveryCaption = "Recovered changes";
// Rows typed into a define table that was open when the signal came, which
// its Save would have refused (before the table's caption and the reason).
inline constexpr const char* kDefineRowsNotKept =
    "The rows typed into the define table that was open were not kept, since its Save would have refused them. ";
// A copy that could not be put in place (after the file's name).
inline constexpr const char* kRecoveryNotPut = ": the copy of its changes could not be put in place (";

}  // namespace qelmo
