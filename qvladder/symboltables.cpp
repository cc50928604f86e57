// The tables beside the main symbol table: machines, states, named constants,
// internal strings, images, protocol registers and external functions.
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "qvladder/bmp.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/outputs.h"
#include "qvladder/paths.h"
#include "qvladder/symbols.h"
#include "platform/path.h"

namespace qvladder {

namespace {

// An empty text counts as no number, so callers need no separate test for it.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Takes the next declaration index, so it must run exactly once for each entry created. An entry
// that is found again and reused keeps its first stamp.
void StampDeclaration(Compiler& c, SymbolEntry& e) {
    e.file = CurrentSourceFile(c, false);
    e.line = static_cast<uint16_t>(c.diag.currentLine);
    e.index = c.symbols.nextIndex++;
}

}  // namespace

// Returns a pointer into the machine vector; a later AddMachine may move the storage and
// SortMachines reorders it, so it must not be kept across either.
MachineEntry* AddMachine(Compiler& c, std::string_view name, int32_t number, bool function) {
    SymbolTables& s = c.symbols;
    if (s.machines.size() >= kMaxMachines) ReportFatal(c, kMsgTableFull, "machines");
    if (number == 0) ReportError(c, kMsgSyntax, "invalid machine number");
    // Only names made of digits are limited to 999. States use the machine number as their scope,
    // and 1000 is kGlobalScope.
    if (AllDigits(name) && number > 999) ReportError(c, kMsgOutOfRange, name);
    MachineEntry m;
    m.name = Upper(name);
    m.counter = static_cast<uint16_t>(++s.machineCounter);
    // The first state is counted from 1 because the sign carries the function mark, and 0 could
    // not hold one. With 12 states stored, the next machine gets 13, or -13 when it is a function.
    // Its states must therefore be added after it and before the next machine.
    int32_t first = static_cast<int32_t>(s.states.size()) + 1;
    m.firstState = static_cast<int16_t>(function ? -first : first);
    m.number = static_cast<uint16_t>(number);
    m.index = static_cast<int32_t>(s.machines.size());
    s.machines.push_back(m);
    return &s.machines.back();
}

MachineEntry* MachineByNumber(Compiler& c, int32_t number) {
    auto& v = c.symbols.machines;
    // Searches backwards, so of two machines with the same number the one added last is returned.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (it->number == number) return &*it;
    return nullptr;
}

MachineEntry& MachineByIndex(Compiler& c, int32_t index) {
    auto& v = c.symbols.machines;
    if (index < 0 || static_cast<size_t>(index) >= v.size()) ReportError(c, kMsgInternal, "machine table corrupted");
    return v[static_cast<size_t>(index)];
}

// Moves function machines behind the others, each group keeping its declaration order: first
// states 1, -4, 6 become 1, 6, -4. Positions passed to MachineByIndex mean other machines
// afterwards, while each entry's index still tells its declaration place.
void SortMachines(Compiler& c) {
    auto& v = c.symbols.machines;
    if (static_cast<int32_t>(v.size()) != c.symbols.machineCounter) ReportError(c, kMsgInternal, "machine sort");
    std::stable_partition(v.begin(), v.end(), [](const MachineEntry& m) { return m.firstState > 0; });
}

SymbolEntry* AddState(Compiler& c, std::string_view numberText, int32_t machine, int32_t value) {
    // Leading zeros are dropped so that 007 and 7 are one state; the last digit stays, so 000
    // becomes 0. StateByNumber depends on this form.
    std::string_view digits = numberText;
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    // The limit of five digits is tested before the conversion, so atoi never sees a number too
    // large for an int.
    if (!AllDigits(digits) || digits.size() > 5 || std::atoi(std::string(digits).c_str()) > 65535)
        ReportError(c, kMsgOutOfRange, numberText);
    SymbolTables& s = c.symbols;
    if (SymbolEntry* existing = StateByNumber(c, machine, std::atoi(std::string(digits).c_str()))) {
        // An address of -2 marks the placeholder of a state that was referred to early. Any other
        // address means the state was already declared.
        if (existing->address != -2) ReportError(c, kMsgRedeclaredState, numberText);
        // A state referred to before its declaration: the placeholder becomes the state.
        existing->address = value;
        // The placeholder keeps its place in the table, its index and the file and line of the
        // first reference.
        return existing;
    }
    if (s.states.size() >= kMaxStates) ReportFatal(c, kMsgTableFull, "states");
    SymbolEntry e;
    e.name = std::string(digits);
    e.kind = kind::State;
    e.address = value;
    e.scope = static_cast<int16_t>(machine);
    StampDeclaration(c, e);
    s.states.push_back(e);
    return &s.states.back();
}

// Compares text, not numbers: std::to_string gives no leading zeros, which matches the names
// AddState stores.
SymbolEntry* StateByNumber(Compiler& c, int32_t machine, int32_t number) {
    std::string text = std::to_string(number);
    auto& v = c.symbols.states;
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (it->scope == machine && it->name == text) return &*it;
    return nullptr;
}

// The result -1 covers a name not found, a name of another kind, and a state constant that still
// has the -1 it starts with.
int32_t StateNumberByName(Compiler& c, std::string_view name) {
    SymbolEntry* e = FindSymbol(c, c.symbols.statesAndConstants, name);
    return e && e->kind == kind::State ? e->address : -1;
}

// Sorts each run of equal scope on its own, so every machine's states stay in the same slice and
// its firstState remains right. The order is by text, not by value: 10 comes before 2. Entries
// move within the vector, so pointers from AddState or StateByNumber may refer to other states
// afterwards.
void SortStates(Compiler& c) {
    auto& v = c.symbols.states;
    size_t start = 0;
    while (start < v.size()) {
        size_t end = start + 1;
        while (end < v.size() && v[end].scope == v[start].scope) ++end;
        std::stable_sort(v.begin() + static_cast<std::ptrdiff_t>(start), v.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const SymbolEntry& a, const SymbolEntry& b) { return a.name < b.name; });
        start = end;
    }
}

SymbolEntry* AddStateOrConstant(Compiler& c, std::string_view name, uint16_t k, int32_t value, std::string_view text,
                                int16_t scope) {
    SymbolTables& s = c.symbols;
    std::string upper = Upper(name);
    if (k != kind::State && k != kind::MachineName && k != kind::ConstantText)
        ReportFatal(c, kMsgInternal, "bad constant type");
    // A name has to be free in both tables, since constants and main symbols are looked up by the
    // same names.
    bool exists = LookupInTable(c, s.statesAndConstants, upper, scope, LookupMode::Declaration).found ||
                  LookupInTable(c, s.main, upper, scope, LookupMode::Declaration).found;
    if (exists) {
        // A repeated state or machine name is ignored without a message, and the caller must
        // expect nullptr; a repeated constant text is an error.
        if (k == kind::State || k == kind::MachineName) return nullptr;
        ReportError(c, kMsgRedeclared, name);
    }
    if (s.statesAndConstants.owned.size() >= kMaxStatesAndConstants)
        ReportFatal(c, kMsgTableFull, "states and constants");
    auto entry = std::make_unique<SymbolEntry>();
    SymbolEntry* e = entry.get();
    e->name = upper;
    e->kind = k;
    e->scope = scope;
    if (k == kind::MachineName) {
        e->address = value;
    } else if (k == kind::ConstantText) {
        if (s.constantTexts.size() >= kMaxConstantTexts) ReportFatalAtNextLine(c, kMsgTableFull, "constants");
        // The address of a constant text is its position in constantTexts, taken before the text
        // is appended: the first one gets 0.
        e->address = static_cast<int32_t>(s.constantTexts.size());
        s.constantTexts.emplace_back(text);
    } else {
        e->address = -1;
    }
    StampDeclaration(c, *e);
    auto& v = s.statesAndConstants.byName;
    // Inserting behind equal names keeps the table sorted and leaves entries of one name in
    // different scopes side by side, in declaration order.
    auto at = std::upper_bound(v.begin(), v.end(), upper,
                               [](std::string_view n, const SymbolEntry* x) { return n < x->name; });
    v.insert(at, e);
    // The entry itself lives on the heap, so pointers in byName and those given to callers stay
    // valid when either vector grows.
    s.statesAndConstants.owned.push_back(std::move(entry));
    return e;
}

SymbolEntry* AddStringConstant(Compiler& c, uint16_t k, std::string_view name, std::string_view text,
                               uint16_t length, int16_t scope, size_t tokenPos) {
    SymbolTables& s = c.symbols;
    int32_t found = -1;
    // Only kind 135 shares entries, when length and bytes are both equal. Kind 136 and the
    // constant matrices get a new entry each time; a stored 136 entry is not matched by a later
    // 135 either.
    if (k == kind::String) {
        for (size_t i = 0; i < s.strings.size(); ++i) {
            const StringEntry& e = s.strings[i];
            if (e.kind == kind::String && e.length == length && e.text == text) {
                found = static_cast<int32_t>(i);
                break;
            }
        }
    }
    if (found < 0) {
        if (s.strings.size() >= kMaxStrings - 1) ReportFatal(c, kMsgStringTableFull, name);
        // The area is counted in bytes and a word takes two: with 100 bytes used, a word matrix of
        // length 10 gets offset 100 and raises the total to 120.
        int32_t grow = k == kind::ConstWordMatrix ? 2 * length : length;
        if (s.stringAreaTotal + grow > kStringAreaSize) ReportFatal(c, kMsgStringAreaOverflow, name);
        StringEntry e;
        e.text = std::string(text);
        e.tokenPos = tokenPos;
        e.length = length;
        e.offset = static_cast<uint16_t>(s.stringAreaTotal);
        e.kind = static_cast<uint8_t>(k);
        s.stringAreaTotal += grow;
        found = static_cast<int32_t>(s.strings.size());
        s.strings.push_back(std::move(e));
    }
    // The symbol receives the number of the string entry, not its offset in the area, so two names
    // for one shared string carry the same number.
    return AddSymbol(c, name, k, found, scope);
}

std::string PictureFilePath(const Compiler& c, std::string_view pictureFile) {
    return RealFileName(ResolvePath(c.paths.sourceFolder, pictureFile));
}

SymbolEntry* AddImage(Compiler& c, std::string_view name, std::string_view pictureFile) {
    SymbolTables& s = c.symbols;
    std::string upper = Upper(name);
    for (const ImageEntry& i : s.images)
        if (i.name == upper) ReportError(c, kMsgRedeclared, name);
    if (s.images.size() >= kMaxImages) ReportFatal(c, kMsgTableFull, "images");
    std::string path = PictureFilePath(c, pictureFile);
    // This points into the image vector, so it may only be used before the push_back below.
    const ImageEntry* shared = nullptr;
    for (const ImageEntry& i : s.images)
        if (platform::path::equalNoCase(i.path, path)) shared = &i;
    SymbolEntry* e;
    if (shared) {
        SymbolEntry* first = SymbolByIndex(c, shared->symbolIndex);
        // An image of the same picture file is entered with size 0 and then takes address, bank
        // and size from the earlier symbol, so both names refer to one copy of the data.
        e = AddSymbol(c, name, kind::Image, 0, kGlobalScope);
        if (first) {
            e->address = first->address;
            e->bank = first->bank;
            e->size = first->size;
        }
    } else {
        int32_t size = ReadBmp(c, path, true);
        if (size < 0) ReportError(c, kMsgFileNotFound, FileProblem(Upper(path), errno));
        else if (size == 0) ReportError(c, kMsgFileNotFound, Upper(path));
        e = AddSymbol(c, name, kind::Image, size, kGlobalScope);
    }
    // Stores the declaration index instead of a pointer; WriteImageModules uses it to find the
    // symbol and its bank.
    s.images.push_back(ImageEntry{upper, path, e->index});
    return e;
}

SymbolEntry* AddProtocolRegister(Compiler& c, std::string_view name, int32_t address, int32_t index) {
    auto& v = c.symbols.protocolRegisters;
    std::string upper = Upper(name);
    auto first = std::lower_bound(v.begin(), v.end(), upper,
                                  [](const SymbolEntry& e, std::string_view n) { return e.name < n; });
    // One name may stand several times with different indexes; only the same name with the same
    // index is refused. A name under index 1 can thus be added again under index 2.
    for (auto it = first; it != v.end() && it->name == upper; ++it)
        if (it->extra == index) ReportError(c, kMsgRedeclared, name);
    if (v.size() >= kMaxProtocolRegisters) ReportFatal(c, kMsgTableFull, "protocol registers");
    SymbolEntry e;
    e.name = upper;
    e.kind = kind::ProtocolRegister;
    e.address = address;
    e.extra = static_cast<uint16_t>(index);
    e.scope = kGlobalScope;
    StampDeclaration(c, e);
    auto at = std::upper_bound(v.begin(), v.end(), upper,
                               [](std::string_view n, const SymbolEntry& x) { return n < x.name; });
    // The vector holds the entries themselves, so a later insertion can move them and make this
    // pointer stale.
    return &*v.insert(at, e);
}

void AddExternalCall(Compiler& c, std::string_view name) {
    auto& v = c.symbols.externalCalls;
    // Known names return before the limits are tested, so repeating a call is accepted even when
    // the table is full.
    if (std::find(v.begin(), v.end(), name) != v.end()) return;
    if (name.size() > kMaxExternalCallName) ReportFatal(c, kMsgInternal, "name too large in ExtCallsTable");
    if (v.size() >= kMaxExternalCalls) ReportFatal(c, kMsgTableFull, "ExtCallsTable");
    v.emplace_back(name);
}

int AddExternalObject(Compiler& c, std::string_view name, std::string_view baseFolder) {
    auto& v = c.symbols.externalObjects;
    std::string folder = Upper(name) == "XGENERIC" ? c.paths.programFolder : std::string(baseFolder);
    std::string path = ResolvePath(folder, name);
    if (Upper(path).find(".O") == std::string::npos) path += ".O";
    // Paths are compared without regard to case, and a file declared twice gives its first index
    // and uses no further place. The index is also the object's place in the jump list of
    // WriteExternalsModule.
    for (size_t i = 0; i < v.size(); ++i)
        if (platform::path::equalNoCase(v[i].path, path)) return static_cast<int>(i);
    if (v.size() >= kMaxExternalObjects) ReportError(c, kMsgTableFull, "externals");
    v.push_back(ExternalObject{std::string(name), path, CurrentSourceFile(c, false), c.diag.currentLine});
    return static_cast<int>(v.size() - 1);
}

}  // namespace qvladder
