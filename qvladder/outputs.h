// Deletion of stale and intermediate outputs in the source folder. Names are
// matched without regard to case, as the files were written under Windows
// names; a file that does not exist is no error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvladder {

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
