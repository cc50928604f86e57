// Compiler set-up at a first start: the list of configured compilers read
// from "compilers.ini", or, when that file is missing, the compiler programs
// found at the places they are installed; and the IDE's temporary folder.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "qelmo/build/buildoptions.h"

namespace qelmo {

// Reads the lines of compilers.ini: "[Compiler]" starts an entry; "Name=",
// "Type=" ("Qv-Ladder" gives kind 1, anything else kind 0), "Cmd=" and
// "Path=" fill it (keys compared exactly); empty lines, lines starting with
// "#" and every other line are ignored. An entry without a name gets
// "Zentrel QV-Ladder" or "Zentrel QV410". A relative or empty path is
// taken in the program folder (compilers that ship beside Qelmo).
std::vector<CompilerLine> ReadCompilersIni(const std::vector<std::string>& lines, const std::string& programDir);

// False when the list already holds compilers
// or none of `folders` (in order: the user's settings folder with the backup
// of the last session, the configuration folder with the shipped list, the
// temporary folder; empty ones are skipped) holds a compilers.ini; else the
// entries of the first one found are added, an out-of-range selected index
// becomes 0, and the answer is true.
bool LoadCompilers(std::vector<CompilerLine>& compilers, int& selected, const std::vector<std::string>& folders,
                   const std::string& programDir);

// The compiler that `CompilerType` selects of the list, its command without
// ".exe"; none when the index is outside the list (the project keeps the
// compiler it has).
std::optional<TCSetupInfo> SelectedCompiler(const std::vector<CompilerLine>& compilers, int type);

// One place where a compiler may be installed. Places in the program folder
// are relative to it; the others are the Windows install folders, which
// cannot exist on this system and are passed over.
struct CompilerPlace {
    const char* name;  // the display name
    const char* file;
    bool inProgramFolder;
};
inline constexpr std::array<CompilerPlace, 22> kCompilerPlaces = {{
    {"Zentrel QV520", "qv520/qv520", true},
    {"Zentrel QV520", "c:\\qelmo\\qv520\\qv520.exe", false},
    {"Zentrel QV520", "c:\\qelmo2\\qv520\\qv520.exe", false},
    {"Zentrel QV520", "c:\\program files\\qelmo\\qv520\\qv520.exe", false},
    {"Zentrel QV520", "c:\\program files\\qelmo2\\qv520\\qv520.exe", false},
    {"Zentrel QV520", "c:\\arquivos de programas\\qelmo\\qv520\\qv520.exe", false},
    {"Zentrel QV520", "c:\\arquivos de programas\\qelmo2\\qv520\\qv520.exe", false},
    {"Zentrel QV410", "qv410/qv", true},
    {"Zentrel QV410", "c:\\qelmo\\qv410\\qv.exe", false},
    {"Zentrel QV410", "c:\\program files\\qelmo\\qv410\\qv.exe", false},
    {"Zentrel QV410", "c:\\arquivos de programas\\qelmo\\qv410\\qv.exe", false},
    {"Zentrel QV410", "c:\\qelmo2\\qv410\\qv.exe", false},
    {"Zentrel QV410", "c:\\program files\\qelmo2\\qv410\\qv.exe", false},
    {"Zentrel QV410", "c:\\arquivos de programas\\qelmo2\\qv410\\qv.exe", false},
    {"Zentrel QV-Ladder", "qv-ladder/qvladder", true},
    // qvladder ships beside Qelmo, in the program folder itself.
    {"Zentrel QV-Ladder", "qvladder", true},
    {"Zentrel QV-Ladder", "c:\\qelmo\\qvladder\\qvladder.exe", false},
    {"Zentrel QV-Ladder", "c:\\program files\\qelmo\\qvladder\\qvladder.exe", false},
    {"Zentrel QV-Ladder", "c:\\arquivos de programas\\qelmo\\qvladder\\qvladder.exe", false},
    {"Zentrel QV-Ladder", "c:\\qelmo2\\qvladder\\qvladder.exe", false},
    {"Zentrel QV-Ladder", "c:\\program files\\qelmo2\\qvladder\\qvladder.exe", false},
    {"Zentrel QV-Ladder", "c:\\arquivos de programas\\qelmo2\\qvladder\\qvladder.exe", false},
}};

// One line of the detection dialog's check list: path + " (" + name + ")".
struct DetectedCompiler {
    std::string Line;
    bool Checked = true;
};

// The places that hold a compiler program, in the table's order.
std::vector<DetectedCompiler> DetectCompilerFiles(const std::string& programDir);

// The compiler of a check-list line: the display name in the last
// parentheses, the folder and program name before them. Kind 1 for
// "Zentrel QV-Ladder", else 0.
CompilerLine CompilerFromDetectedLine(const std::string& line);

// The compiler detection after its dialog: with the answer 4 (Add)
// every checked line is added; the selected index becomes 0 when the list
// had lines.
void AddDetectedCompilers(const std::vector<DetectedCompiler>& lines, int answer, std::vector<CompilerLine>& compilers,
                          int& selected);

// The program folder's "temp" folder when it
// is private to the user and a probe file can be written in it; else the
// per-user temporary folder; "" when neither can be used. Ends in "/".
std::string ChooseTempFolder(const std::string& programDir);

}  // namespace qelmo
