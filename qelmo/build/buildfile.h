// The project build file <output name>.qps: the whole project as one QV
// source that the build compiles. Its items, in order: the define tables
// as QV declarations, the variable words, the declarations of the global
// code block, an include of "defines.qv", for every project entry in project
// order the include line of a text source or the machine text of a ladder
// diagram, the code of all screens once, and the fixed closing part.
//
// Items are texts that may hold several lines separated by line feeds;
// they are written one after the other as they stand, with the two marker
// items "[DECLARE]" and "[FIRSTRUN]" replaced, and every line end written
// as CR LF.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qelmo {

class DefineLookups;
class VeskProject;

inline constexpr const char* kDeclareMarker = "[DECLARE]";
inline constexpr const char* kFirstRunMarker = "[FIRSTRUN]";
inline constexpr const char* kDefinesInclude = "\n#include \"defines.qv\"\n";
inline constexpr std::array<const char*, 6> kBuildFileClosing = {
    "\n\t#ifdef _Pids_State\n",     "\t\t#include \"PIDS.QV\"\n",     "\t#endif\n",
    "\n\t#ifndef _RunError_included\n", "\t\t#include \"RunError.qv\"\n", "\t#endif\n"};

// The build file of an output file: its name with the extension ".qps".
std::string BuildFileName(const std::string& outputName);

// The define tables as declarations
// (digital and analog inputs and outputs, protocol registers, constants).
void WriteDefinesSection(DefineLookups& lookups, const VeskProject& project, std::vector<std::string>& list);
// One "word" line per variable index.
void WriteVarWords(DefineLookups& lookups, const VeskProject& project, std::vector<std::string>& list);
// The include item of text entry `entry`,
// after its time stamp is refreshed and its compile mark cleared; false
// (nothing added) for an index outside the entries. The project's own
// "defines.qv" (beside the build file) is included once, by the defines
// include at the top: its entry adds nothing more.
bool WriteIncludeLines(VeskProject& project, std::vector<std::string>& list, int entry);

// The file's text with line feeds: the project's `BuildLines` with the
// marker items replaced by `DeclareLines` and by "\nSTATE 0:\n" and
// `FirstRunLines`, then the closing part.
std::string BuildFileText(const VeskProject& project);

enum class BuildFileWrite { Written, NotOpened, NotWritten };
// Creates the file (it must not exist: the build deleted the old one) and
// writes the text with CR LF line ends. A failed write leaves what was
// written on disk.
BuildFileWrite WriteBuildFile(const std::string& name, const std::string& text);

}  // namespace qelmo
