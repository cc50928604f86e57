// File names of a run: relative names resolved against a folder, and the
// real name of a file whose case may differ from the name written.
#pragma once

#include <string>
#include <string_view>

namespace qvladder {

// Resolves `name` against `baseFolder` (which ends in a separator): a name
// with a drive letter stays as it is, a name that starts with a separator
// takes the base's drive (when it has one), and any other name follows the
// base folder, with "." and ".." resolved. Both separators are accepted; the
// result uses '/'.
std::string ResolvePath(std::string_view baseFolder, std::string_view name);

// The existing file that `path` names, looked up without regard to the case
// of its file name when the exact name does not exist; `path` itself when
// neither does.
std::string RealFileName(std::string_view path);

// The folder of a path, ending in '/' ("" for a bare name).
std::string FolderOf(std::string_view path);

}  // namespace qvladder
