// The symbol tables of a run: every name of the program with its kind,
// address and bank, kept in tables with fixed limits. Data objects get their
// address and bank when they are declared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvladder {

struct Compiler;

constexpr int16_t kGlobalScope = 1000;

// Symbol kinds (the T_ names are the operand type names of generated code).
namespace kind {
constexpr uint16_t DigitalInput = 17;
constexpr uint16_t DigitalOutput = 18;
constexpr uint16_t AnalogInput = 33;
constexpr uint16_t AnalogOutput = 34;
constexpr uint16_t Word = 64;  // the 0x40 flag marks variables
constexpr uint16_t VariableFlag = 0x40;
constexpr uint16_t State = 129;
constexpr uint16_t Delay = 130;
constexpr uint16_t Display = 131;
constexpr uint16_t ConstantText = 132;
constexpr uint16_t WordMatrix = 133;
constexpr uint16_t String = 135;
constexpr uint16_t NamedString = 136;  // a string whose address is negated; stored as 135
constexpr uint16_t ByteMatrix = 137;
constexpr uint16_t MachineName = 140;
constexpr uint16_t ProtocolRegister = 142;
constexpr uint16_t ExtWordMatrix = 143;
constexpr uint16_t ExtByteMatrix = 144;
constexpr uint16_t CheckedWordMatrix = 145;
constexpr uint16_t CheckedByteMatrix = 146;
constexpr uint16_t ConstByteMatrix = 147;
constexpr uint16_t ConstWordMatrix = 148;
constexpr uint16_t Image = 149;
constexpr uint16_t WorkVar = 150;
constexpr uint16_t FunctionFlag = 0x100;
constexpr uint16_t ParameterFlag = 0x200;
constexpr uint16_t PointerFlag = 0x400;
constexpr uint16_t Function = 0x140;  // reserved, device, PID and external functions
constexpr int32_t ExternalFunctionValue = 0x4000;
}  // namespace kind

// The operand type name written into generated code for a kind.
const char* OperandTypeName(uint16_t kind);

struct SymbolEntry {
    std::string name;  // in capitals
    uint16_t kind = 0;
    // Address or offset, a constant's value, a state's number or an index; a
    // negative address marks a variable used but not declared.
    int32_t address = 0;
    uint8_t bank = 0;
    uint16_t size = 0;  // elements; for external functions the object file index
    // Machine number (1000 for global names); negative while declared and not
    // yet used.
    int16_t scope = kGlobalScope;
    std::string file;
    uint16_t line = 0;
    uint16_t extra = 0;  // string table index, parameter information
    int32_t index = 0;   // declaration order
    std::string text;    // a state's name as written (its number, or its state name)
};

struct MachineEntry {
    std::string name;          // the number as text, or the function name
    uint16_t counter = 0;      // machine counter value when added
    int16_t firstState = 0;    // 1-based index of its first state; negative for function machines
    uint16_t endState = 0;     // end of its states
    uint16_t number = 0;       // machine number
    int32_t index = 0;         // declaration order
    uint8_t bank = 0;
    bool ladder = false;       // ": LADDER"
    bool native = false;       // ": NATIVE"
    bool function = false;     // "$" name: called like a function
    bool interrupt = false;    // a function machine named after an interrupt kind
    int position = 0;          // 1-based place in the machine table, set by the tables module
    std::vector<SymbolEntry*> parameters;  // of a function machine, in order
};

struct ImageEntry {
    std::string name;
    std::string path;         // resolved path of the picture file (real case)
    int32_t symbolIndex = 0;  // declaration index of its symbol
};

struct StringEntry {
    std::string text;         // the bytes (strings)
    size_t tokenPos = 0;      // constant matrices: position of their values in the token buffer
    uint16_t length = 0;
    uint16_t offset = 0;      // in the string area
    uint8_t kind = 0;
};

struct ExternalObject {
    std::string name;   // as declared
    std::string path;   // resolved, real case, ending ".O" when the name had none
    std::string file;   // declaring file and line
    int32_t line = 0;
};

// A table kept sorted by name, with pointers that stay valid.
struct SortedTable {
    std::vector<std::unique_ptr<SymbolEntry>> owned;
    std::vector<SymbolEntry*> byName;
};

constexpr size_t kMaxSymbols = 16384;
constexpr size_t kMaxStatesAndConstants = 12288;
constexpr size_t kMaxConstantTexts = 4096;
constexpr size_t kMaxStates = 8192;
constexpr size_t kMaxMachines = 255;
constexpr size_t kMaxProtocolRegisters = 255;
constexpr size_t kMaxImages = 256;
constexpr size_t kMaxStrings = 8192;
constexpr int32_t kStringAreaSize = 0x7C00;
constexpr size_t kMaxExternalCalls = 143;
constexpr size_t kMaxExternalCallName = 31;
constexpr size_t kMaxExternalObjects = 8;
constexpr int32_t kExtendedAreaSize = 0x34000;
constexpr int32_t kCheckedAreaSize = 0x4000;
constexpr uint8_t kVariablesBank = 0xB8;
constexpr uint8_t kCheckedBank = 0xAC;
constexpr uint8_t kExtendedBankBase = 0x78;

struct SymbolTables {
    SortedTable main;
    SortedTable statesAndConstants;
    std::vector<std::string> constantTexts;
    std::vector<SymbolEntry> states;  // by machine, then by name once sorted
    std::vector<MachineEntry> machines;
    std::vector<SymbolEntry> protocolRegisters;  // sorted by name
    std::vector<ImageEntry> images;
    std::vector<StringEntry> strings;
    std::vector<std::string> externalCalls;
    std::vector<ExternalObject> externalObjects;

    int32_t variablesTotal = 0;
    int32_t extendedTotal = 0;
    int32_t checkedTotal = 0;
    int32_t stringAreaTotal = 0;
    int32_t imageOffset = 0;
    int32_t imageBank = 0;
    int32_t nextIndex = 0;
    int32_t machineCounter = 0;
    bool externalFunctionsUsed = false;
    bool enteringPredefined = false;  // the driver's predefined names are being entered
    bool allocated = false;
};

enum class LookupMode { Use, Declaration };

struct LookupResult {
    bool found = false;
    size_t position = 0;  // of the entry found, else the insertion point
    SymbolEntry* entry = nullptr;
};

// Reserves the tables of a run (the symbol table, its index and the states).
void AllocateTables(Compiler& c);
void FreeTables(Compiler& c);

bool IsValidSymbolName(std::string_view name);
// Whether lookup of the kind depends on the scope (variables, functions,
// constants, matrices, strings, parameters); other kinds are global.
bool IsScopedKind(uint16_t kind);

SymbolEntry* AddSymbol(Compiler& c, std::string_view name, uint16_t kind, int32_t sizeOrValue, int16_t scope);
LookupResult LookupInTable(Compiler& c, SortedTable& table, std::string_view name, int16_t scope, LookupMode mode);
SymbolEntry* FindSymbol(Compiler& c, SortedTable& table, std::string_view name);
SymbolEntry* FindSymbolOrError(Compiler& c, SortedTable& table, std::string_view name);
SymbolEntry* FindOrDeclareVariable(Compiler& c, std::string_view name);
SymbolEntry* SymbolByIndex(Compiler& c, int32_t index);
std::vector<SymbolEntry*> SortSymbolsByIndex(Compiler& c);
std::vector<SymbolEntry*> SortSymbolsByAddress(Compiler& c);

MachineEntry* AddMachine(Compiler& c, std::string_view name, int32_t number, bool function);
MachineEntry* MachineByNumber(Compiler& c, int32_t number);
// By 0-based position in the machine table; a recoverable error when absent.
MachineEntry& MachineByIndex(Compiler& c, int32_t index);
void SortMachines(Compiler& c);

SymbolEntry* AddState(Compiler& c, std::string_view numberText, int32_t machine, int32_t value);
SymbolEntry* StateByNumber(Compiler& c, int32_t machine, int32_t number);
// The value of a state constant visible in the current scope, -1 when none.
int32_t StateNumberByName(Compiler& c, std::string_view name);
void SortStates(Compiler& c);

// Kind 140 keeps `value`; kind 132 keeps `text` in the constants list; kind
// 129 starts at -1. Returns the entry, or nullptr when an existing name was
// ignored.
SymbolEntry* AddStateOrConstant(Compiler& c, std::string_view name, uint16_t kind, int32_t value,
                                std::string_view text, int16_t scope);
// Strings (135, 136) carry their bytes in `text`; constant matrices (147,
// 148) the token position of their values in `tokenPos`.
SymbolEntry* AddStringConstant(Compiler& c, uint16_t kind, std::string_view name, std::string_view text,
                               uint16_t length, int16_t scope, size_t tokenPos = 0);
SymbolEntry* AddImage(Compiler& c, std::string_view name, std::string_view pictureFile);
// The file that an IMAGE declaration's text names (relative names lie in the
// source folder).
std::string PictureFilePath(const Compiler& c, std::string_view pictureFile);
SymbolEntry* AddProtocolRegister(Compiler& c, std::string_view name, int32_t address, int32_t index);
void AddExternalCall(Compiler& c, std::string_view name);
// Returns the object's index.
int AddExternalObject(Compiler& c, std::string_view name, std::string_view baseFolder);

// The value of a constant token's text: a decimal number, or a state, machine
// name or constant of the current scope.
int32_t EvalConstantToken(Compiler& c, std::string_view text);
std::string StringConstantText(Compiler& c, std::string_view name);

int32_t VariablesSize(const Compiler& c);
int32_t ExtendedSize(const Compiler& c);
int32_t AnaInTableSize(const Compiler& c);
int32_t AnaOutTableSize(const Compiler& c);
// The largest address among the symbols of a kind (0 when none).
int32_t HighestAddressOfKind(const Compiler& c, uint16_t kind);

}  // namespace qvladder
