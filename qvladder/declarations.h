// DEFINE sections, EXTERNAL FUNCTIONS lists and declarations: the definition
// area before the first machine, the declarations at the start of a machine,
// and the parameter lists of function machines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvladder {

struct Compiler;
struct MachineEntry;

// One row of the display model table.
struct DisplayModel {
    int model;
    int rows;
    int columns;
    int code;
};
extern const DisplayModel kDisplayModels[10];
constexpr int kGraphicDisplayModel = 3224;

// A DEFINE section kind met first at a file and line.
struct SectionRecord {
    int kind = 0;
    std::string file;
    int32_t line = 0;
};

// What the DEFINE sections set for the whole program.
struct ProgramSettings {
    std::vector<SectionRecord> sections;
    int displayModel = -1;  // -1 until a DISPLAY LCD section is seen
    int displayRows = 0;
    int displayColumns = 0;
    int displayCode = 0;
    int keyboardRows = 0;
    int keyboardColumns = 0;
    int primaryRows = 0;
    int primaryColumns = 0;
    bool versionDefined = false;
};

bool IsGraphicDisplay(const Compiler& c);

// Compiles the DEFINE sections and EXTERNAL lists. With the global scope it
// walks the whole definition area from the start of the token buffer
// (global declarations included) and stops at the first MACHINE; with a
// machine scope it compiles the sections at the cursor. True when a CONSTANT
// section was compiled.
bool CompileDefineSections(Compiler& c, int32_t scope);
// The DEFINE sections standing between two machines (global names).
bool CompileSectionsBetweenMachines(Compiler& c);

// Turns every identifier token that names a constant (of the scope it stands
// in) into a constant token, except a machine name right after "$".
void MarkConstantTokens(Compiler& c);

// One declaration statement ("WORD", the matrices, "STRING", "IMAGE") at the
// cursor; false when the token starts none.
bool CompileDeclaration(Compiler& c, unsigned char code, int32_t scope);
// The file texts of every IMAGE declaration in the token buffer, in their
// order, read without compiling anything (the pictures a build will read,
// known before it deletes its stale outputs).
std::vector<std::string> DeclaredPictureFiles(const Compiler& c);
// The declarations of a machine, before its first state.
void CompileDeclarations(Compiler& c);
// The parameter list of a function machine: up to 10 WORD, MATRIX, BMATRIX or
// STRING parameters, declared in the machine's scope.
void CompileParameters(Compiler& c, MachineEntry& machine);

}  // namespace qvladder
