// Diagram-to-machine text: at build time every saved ladder diagram becomes
// one QV machine in the project build file. The build reads the .qld file (not
// the editor), takes the QV text stored for every line, checks it for ladder
// error marks and wraps it into a machine of four states with the rung marker
// directives "#RUNGFILE" and "#RUNGLINE", so that qvladder names the diagram
// and the rung in its messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelmo {

class LadderHost;
class VeskProject;

// The start size of the buffer a code line must fit in, and its growth.
inline constexpr size_t LadderReadBufferStart = 8192;
inline constexpr size_t LadderReadBufferStep = 32;

// Texts of the rung code generator that the build reads back: the frame of
// a rung without condition, the code of a label line, and the actions of a
// jump and of a Return.
inline constexpr std::string_view RungWithoutCondition = "\t#INLINE \tI_RUNG ACTION\n\t";
inline constexpr std::string_view LabelLineCode = "\t#INLINE _LBL_";
inline constexpr std::string_view JumpAction = "begin\n\t\t#INLINE \tI_JUMP _LBL_";
inline constexpr std::string_view ReturnAction = "\tGOTO \xAB" "LABEL_CICLEEND" "\xBB";

// `MakeLadderMachineName`: the name part of the path cut at its first ".",
// "_" before a leading digit, accented vowels, ã, õ, ç and their capitals by
// their plain letter, every other character that is no letter, digit or "_"
// by "_"; "unknown_subroutine" when nothing is left.
std::string MakeLadderMachineName(std::string_view fileName);

// `IsLadderCodeKey`: a line starting with "declare=", "firstrun=",
// "cicleini=", "cicleend=", "code=", "precode=" or "poscode=".
bool IsLadderCodeKey(std::string_view line);

// Unescapes a stored value and resolves the
// build-time tag LABEL_CICLEEND (in 0xAB/0xBB or braces) with the machine
// name of the diagram being converted (`project.LadderMachineName`).
std::string DecodeLadderCode(const VeskProject& project, std::string_view escaped);

// True when the text is code to use; false for
// an empty text and for ladder error marks, each of which adds one
// "[LADDER] file(position): message" line to `ladderMessages`.
bool CheckLadderCode(const VeskProject& project, int rung, const std::string& text, std::string& ladderMessages);

// Appends the machine text of ladder entry
// `entry` to `buildLines`, its declarations to `declareLines` and its
// first-run text to `firstRunLines`. False when the entry does not exist, the
// file cannot be opened (after the "Error opening file " box) or a code line
// does not fit in memory (after the "Rung is too big!" box). Rungs that can
// never run (behind a rung that always returns or jumps, up to the next
// label) add one "[Warning] file(rung): ..." line per stretch to
// `ladderWarnings`, when given.
// The build's word on a diagram entry whose file is gone, added to
// `ladderMessages` as a "[LADDER] file(0): ..." line unless a call of the
// diagram has already said it there (once is enough).
void SayDiagramMissing(const std::string& fileName, std::string& ladderMessages);

bool GenerateLadderCode(VeskProject& project, LadderHost& host, std::vector<std::string>& buildLines,
                        std::vector<std::string>& declareLines, std::vector<std::string>& firstRunLines, int entry,
                        std::string& ladderMessages, std::string* ladderWarnings = nullptr);

}  // namespace qelmo
