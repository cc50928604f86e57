// Deletion of stale and intermediate outputs in the source folder. Names are
// matched without regard to case, as the files were written under Windows
// names; a file that does not exist is no error. And the one way a file of
// the build is written: whole, beside its name, then renamed over it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/outputset.h"

namespace qvladder {

struct Compiler;

// The argument of message 17 for a file that could not be opened, read or
// written: its name `text` and the system's reason (errno `error`); a file
// that does not exist is named alone, as the message itself says so, and
// one that is no regular file (EINVAL, platform::text::readFile) says that.
std::string FileProblem(const std::string& text, int error);
// A file of the build that could not be opened, read or written whole:
// fatal message 17 with FileProblem.
[[noreturn]] void FileFailed(Compiler& c, const std::string& text, int error);
// Stages `bytes` as the new contents of `path` in `set` (the outputs that
// take their places together); a file that cannot be written whole is a
// fatal error naming `text` and the system's reason.
void StageOutput(Compiler& c, platform::OutputSet& set, const std::string& path, std::string_view bytes,
                 const std::string& text, platform::text::Durability durability = platform::text::Durability::Regenerable);
// Puts the files of `set` in place; fatal as above when one cannot take its
// place (`folderText` and the file's name show it).
void CommitOutputs(Compiler& c, platform::OutputSet& set, const std::string& folderText);
// A set of one: writes `path` whole.
void WriteOutput(Compiler& c, const std::string& path, std::string_view bytes, const std::string& text,
                 platform::text::Durability durability = platform::text::Durability::Regenerable);

// Told of every file that the deletions below remove, once it is gone. Only
// tests set it, to interrupt a run at an exact point; the program leaves it
// empty.
using RemovalHook = void (*)(const std::string& path);
void SetRemovalHook(RemovalHook hook);

// Deletes folder + name + extension.
void DeleteOutput(std::string_view folder, std::string_view name, std::string_view extension);
// Deletes every file of `names` in the folder, with one look at it.
void DeleteOutputs(std::string_view folder, const std::vector<std::string>& names);
// Deletes <base>.LST, .MAP, .HEX, .SYM and .O.
void DeleteToolOutputs(std::string_view folder, std::string_view base);
// Deletes every <base>.<letter><digits> (no digits counts too) whose
// extension does not occur in `keptExtensions`; then <base>.S for the letter
// S and <base>.H000R for the letter H.
void DeleteOutputFiles(std::string_view folder, std::string_view base, char letter, std::string_view keptExtensions);

}  // namespace qvladder
