// What keeps one build of a project folder from meeting another, or from
// leaving its work behind: the folder's build lock, the removal of the
// build's work files when a signal ends it, and the check that the names the
// tools are given can pass to them.
#pragma once

#include <string_view>

namespace qvladder {

struct Compiler;

// Takes the source folder's build lock for the rest of the run (the lock of
// the folder itself, which every qvladder build of the folder takes, from
// the command line or from the IDE). While another build holds it, says so
// and waits for it to end.
void HoldBuildLock(Compiler& c);

// Ends what HoldBuildLock and RemoveWorkFilesOnSignal began, at the end of
// a run (a process may run the compiler more than once).
class BuildGuardRelease {
public:
    BuildGuardRelease() = default;
    ~BuildGuardRelease();
    BuildGuardRelease(const BuildGuardRelease&) = delete;
    BuildGuardRelease& operator=(const BuildGuardRelease&) = delete;
};

// From here on a signal that ends the run also removes the work files of
// the run in the source folder (module and equate files, tool outputs,
// object, HEX, listing and map copies, the link command file): the lock
// makes every such file this run's own.
void RemoveWorkFilesOnSignal(Compiler& c);

// Removes the run's work files from the source folder now, as a signal
// that ends the run does (nothing before RemoveWorkFilesOnSignal).
void RemoveWorkFiles(Compiler& c);

// A file of the source folder that the build writes or deletes (a work
// file, an image, the symbol listing) that is also the source, one of its
// includes or a picture that an IMAGE declaration names, however named, ends
// the run before anything is deleted or written, with a fatal message naming
// both.
void RefuseInputsAsOutputs(Compiler& c);

// The tools take only ASCII text in the assembler modules and the link
// command file, which name the work files by the base name and the kernel
// files by the program folder: a name outside ASCII there, or a base name
// too long for a module line, ends the run at its start with a fatal message
// that names it.
void CheckToolNames(Compiler& c);

// Whether the text is ASCII alone (bytes below 80H).
bool IsAscii(std::string_view text);

// Ends the run with the fatal message that `name` cannot pass to the tools
// unless it is ASCII alone.
void CheckToolName(Compiler& c, std::string_view name);

}  // namespace qvladder
