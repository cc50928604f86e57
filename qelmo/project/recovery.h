// Copies of the changes a termination signal would have lost. A signal
// (SIGTERM, SIGHUP) cannot ask whether to save: before the IDE ends, every
// document with changes is written as a copy into the user's data folder,
// never over its file. The copies are kept per project (the project file, or
// "" for documents of no saved project) and offered when that project opens
// next (or the IDE next starts without one): put in place of their files,
// whose versions of then are kept as name + ".bak", dropped, or kept for
// another time.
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

// Keeps the copies of one project's documents. Copies kept before for other
// files of the project stay; one for the same file is replaced. False with
// `error` when they could not all be written (those written stay).
bool KeepRecoveryCopies(const std::string& folder, const std::string& project,
                        const std::vector<RecoveryCopy>& copies, std::string& error);

// The copies kept for the project, in the order they were kept (a copy
// whose file of its own is gone is left out).
std::vector<KeptCopy> FindRecoveryCopies(const std::string& folder, const std::string& project);

// Puts a copy in place of `target` (its file, or another place where the
// file's folder is gone): the file as it is stays as `target` + ".bak". False
// with `error` when it could not; the file is then as it was.
bool PutCopyInPlace(const KeptCopy& kept, const std::string& target, std::string& error);

// Forgets the project's copies and removes them.
void DropRecoveryCopies(const std::string& folder, const std::string& project);

// The question when copies are found, Yes, No or Cancel.
std::string RecoveryQuestion(const std::vector<KeptCopy>& copies);
inline constexpr const char* kRecoveryCaption = "Recovered changes";
// A copy that could not be put in place (after the file's name).
inline constexpr const char* kRecoveryNotPut = ": the copy of its changes could not be put in place (";

}  // namespace qelmo
