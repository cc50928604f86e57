/*
 * Keeps the symbols of the program and gives each its storage. AddSymbol checks the name, creates
 * the entry and passes it to Allocate, which picks address, bank and size by kind and advances the
 * running totals in c.symbols. Entries belong to the owned list of a table, while byName holds
 * pointers sorted by name for the binary search in LookupInTable. Names are stored in upper case
 * and compared exactly, so callers convert them first. Signs carry marks: a negative scope means
 * not used yet, a negative address an undeclared variable or a named string. AllocateTables has to
 * run before symbols are added.
 */
#include "qvladder/symbols.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"

namespace qvladder {

// Flags are tested before whole kinds, because a flagged kind carries further bits and would match
// no case of the switch. A kind without a case of its own falls to T_VSIMPLES.
const char* OperandTypeName(uint16_t k) {
    if (k & kind::FunctionFlag) return (k & 1) ? "T_FUN1" : "T_FUN2";
    if (k & kind::PointerFlag) {
        // Both bits of 0x88 are needed for a string pointer, and this test comes before the low
        // bits so that it wins over them.
        if ((k & 0x88) == 0x88) return "T_PTRSTR";
        if (k & 1) return "T_PTRBYTE";
        if (k & 2) return "T_PTRWORD";
    }
    switch (k) {
        case kind::DigitalInput: return "T_DIGIN";
        case kind::DigitalOutput: return "T_DIGOUT";
        case kind::AnalogInput: return "T_ANAIN";
        case kind::AnalogOutput: return "T_ANAOUT";
        case kind::State: return "T_STATE";
        case kind::Delay: return "T_DELAY";
        case kind::Display: return "T_DISPLAY";
        case kind::ConstantText: return "T_CONSTANTE";
        case kind::WordMatrix: return "T_VMATRIZ";
        case kind::String: return "T_STRING";
        case kind::ByteMatrix: return "T_BMATRIZ";
        case kind::ExtWordMatrix: return "T_XMATRIZ";
        case kind::ExtByteMatrix: return "T_XBMATRIZ";
        case kind::CheckedWordMatrix: return "T_XVMATRIZ";
        case kind::CheckedByteMatrix: return "T_XVBMATRIZ";
        case kind::ConstByteMatrix: return "T_MATBCONST";
        case kind::ConstWordMatrix: return "T_MATWCONST";
        default: return "T_VSIMPLES";
    }
}

namespace {

bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The text after the "$" and the highest number allowed behind it.
struct DirectPrefix {
    const char* text;
    int high;
};
// The colon is part of each text, so "I:" cannot match the start of "IW:" and the order of the
// entries does not matter.
constexpr DirectPrefix kDirectPrefixes[] = {{"IW:", 255}, {"OW:", 255}, {"I:", 255},
                                            {"O:", 255},  {"V:", 255},  {"K:", 512}};

// Length of a direct operand form ("$" prefix number) at `pos`, 0 when none.
size_t DirectFormLength(std::string_view name, size_t pos) {
    if (pos >= name.size() || name[pos] != '$') return 0;
    for (const DirectPrefix& p : kDirectPrefixes) {
        std::string_view prefix = p.text;
        // The position is inside the name, so the subtraction cannot wrap; a remainder shorter
        // than the prefix cannot match.
        if (name.size() - pos - 1 < prefix.size()) continue;
        if (!EqualNoCase(name.substr(pos + 1, prefix.size()), prefix)) continue;
        size_t digits = pos + 1 + prefix.size();
        size_t end = digits;
        long value = 0;
        while (end < name.size() && IsDigit(name[end]) && end - digits < 6) value = value * 10 + (name[end++] - '0');
        // Numbers start at 1: "$K:512" returns its length 6, while "$K:513", "$V:0" and a bare
        // "$V:" return 0.
        if (end == digits || value < 1 || value > p.high) return 0;
        return end - pos;
    }
    return 0;
}

// Called after the total has grown, so a total equal to the limit still fits.
void CheckVariablesLimit(Compiler& c) {
    if (c.symbols.variablesTotal > c.settings.variablesLimit)
        ReportFatal(c, kMsgNoMemory, "VARIABLES (try XMATRIX)");
}

void AllocateVariable(Compiler& c, SymbolEntry& e, int32_t bytes) {
    e.address = c.symbols.variablesTotal;
    e.bank = kVariablesBank;
    c.symbols.variablesTotal += bytes;
    CheckVariablesLimit(c);
}

// Functions and pointers are kept out because Allocate has branches of their own for them further
// down.
bool IsWordVariableKind(uint16_t k) {
    return (k & kind::VariableFlag) && !(k & kind::FunctionFlag) && !(k & kind::PointerFlag);
}

// The meaning of n depends on the kind: a number of elements for variables and matrices, an index
// into the string table for strings and constant matrices, a number of bytes for images, and
// otherwise a value kept as the address. The order of the branches matters, since the flag tests
// are wider than the tests for single kinds.
void Allocate(Compiler& c, SymbolEntry& e, int32_t n, int16_t scope) {
    SymbolTables& s = c.symbols;
    const uint16_t k = e.kind;
    // A work variable only notes its size here. Address -1 means no storage yet; AddSymbol
    // allocates it when the name comes up again.
    if (k == kind::WorkVar) {
        e.size = static_cast<uint16_t>(n);
        e.bank = kVariablesBank;
        e.address = -1;
    } else if (IsWordVariableKind(k) || k == kind::WordMatrix || k == kind::ByteMatrix) {
        // A negative n comes from FindOrDeclareVariable. With a total of 40, n = -1 reserves one
        // word at 40, stores the address as -40 and leaves the total at 42.
        bool undeclared = n < 0;
        n = std::abs(n);
        AllocateVariable(c, e, k == kind::ByteMatrix ? n : 2 * n);
        e.size = static_cast<uint16_t>(n);
        if (undeclared) e.address = -e.address;
    } else if (k == kind::String || k == kind::NamedString || k == kind::ConstByteMatrix ||
               k == kind::ConstWordMatrix) {
        // The at() call throws on an index outside the string table instead of reading past it.
        const StringEntry& str = s.strings.at(static_cast<size_t>(n));
        e.extra = static_cast<uint16_t>(n);
        // A named string at offset 120 is stored as -120. The kind becomes String below, so
        // WriteString has only this sign to tell that a public label is wanted.
        e.address = k == kind::NamedString ? -static_cast<int32_t>(str.offset) : str.offset;
        e.size = str.length;
        if (k == kind::NamedString) e.kind = kind::String;
    } else if (k == kind::ExtWordMatrix || k == kind::ExtByteMatrix) {
        int32_t bytes = k == kind::ExtWordMatrix ? 2 * n : n;
        if (bytes >= 0x8000) ReportFatal(c, kMsgNoMemory, "EXTENDED");
        // When the sum passes 32767 the matrix moves up to the next multiple of 4096, offset 0 of
        // a bank. With a total of 30000 and 4000 bytes the sum is 34000, so the total becomes
        // 32768 and the skipped bytes stay unused.
        if (s.extendedTotal % 0x8000 + bytes > 0x7FFF) s.extendedTotal = (s.extendedTotal / 4096 + 1) * 4096;
        // The total is split into a 4096 byte bank and the offset in it: 10000 gives offset 1808
        // in the third bank, kExtendedBankBase + 2.
        e.address = s.extendedTotal % 4096;
        e.bank = static_cast<uint8_t>(s.extendedTotal / 4096 + kExtendedBankBase);
        e.size = static_cast<uint16_t>(n);
        s.extendedTotal += bytes;
        if (s.extendedTotal > kExtendedAreaSize) ReportFatal(c, kMsgNoMemory, "EXTENDED");
    } else if (k == kind::CheckedWordMatrix || k == kind::CheckedByteMatrix) {
        e.address = s.checkedTotal;
        e.bank = kCheckedBank;
        e.size = static_cast<uint16_t>(n);
        // One element more than declared is reserved, though the size keeps the declared number:
        // 10 words take 22 bytes.
        s.checkedTotal += k == kind::CheckedByteMatrix ? n + 1 : 2 * (n + 1);
        if (s.checkedTotal > kCheckedAreaSize) ReportFatal(c, kMsgNoMemory, "CHECKED");
    } else if ((k & kind::PointerFlag) && (k & 0x87)) {
        e.address = s.variablesTotal;
        e.bank = kVariablesBank;
        // The size counts words and each pointer takes two of them, hence 4 bytes a pointer in the
        // total.
        e.size = static_cast<uint16_t>(2 * n);
        s.variablesTotal += 4 * n;
        CheckVariablesLimit(c);
    } else if ((k & kind::FunctionFlag) && n == kind::ExternalFunctionValue) {
        // The entry becomes global whatever scope was asked for. The test below therefore reads
        // the scope parameter, which still holds the caller's value, and registers an object only
        // for a global request.
        e.scope = kGlobalScope;
        e.address = kind::ExternalFunctionValue;
        e.size = scope == kGlobalScope
                     ? static_cast<uint16_t>(AddExternalObject(c, e.name, c.paths.sourceFolder))
                     : 0;
        // The predefined external function is only a name until a program calls it.
        if (!s.enteringPredefined) s.externalFunctionsUsed = true;
    } else if (k == kind::Image) {
        if (n >= 0x8000) ReportFatal(c, kMsgNoMemory, "IMAGE");
        // An image is not split over two banks. At offset 30000 an image of 5000 bytes would end
        // past 32767, so it goes to offset 0 of the next bank and the offset becomes 5000.
        if (s.imageOffset + n > 0x7FFF) {
            ++s.imageBank;
            s.imageOffset = 0;
        }
        e.address = s.imageOffset;
        e.bank = static_cast<uint8_t>(s.imageBank);
        e.size = static_cast<uint16_t>(n);
        s.imageOffset += n;
    } else {
        // These kinds draw on none of the running totals; n is kept as it stands.
        e.address = n;
        e.size = 0;
    }
}

bool NameLess(const SymbolEntry* e, std::string_view name) { return e->name < name; }

}  // namespace

// A name starts with a letter, an underscore or a direct form, and direct forms may also stand
// further in: "TAB$V:10" is valid, "9A" and "$V:0" are not.
bool IsValidSymbolName(std::string_view name) {
    if (name.empty()) return false;
    size_t pos = 0;
    if (name[0] == '$') {
        pos = DirectFormLength(name, 0);
        if (pos == 0) return false;
    } else if (IsLetter(name[0]) || name[0] == '_') {
        pos = 1;
    } else {
        return false;
    }
    while (pos < name.size()) {
        char ch = name[pos];
        if (IsLetter(ch) || IsDigit(ch) || ch == '_') {
            ++pos;
        } else if (size_t n = DirectFormLength(name, pos)) {
            pos += n;
        } else {
            return false;
        }
    }
    return true;
}

// Scoped kinds match only in their own scope or, when used, in the global one. Any other kind is
// found from every scope, so its name can exist only once.
bool IsScopedKind(uint16_t k) {
    return (k & kind::VariableFlag) || (k & kind::FunctionFlag) || (k & kind::ParameterFlag) ||
           k == kind::ConstantText || k == kind::WordMatrix || k == kind::String || k == kind::ByteMatrix;
}

// Room for the full number of symbols is reserved at the start, so lack of memory shows here.
// AddSymbol stops at kMaxSymbols, so the main lists never have to grow beyond it.
void AllocateTables(Compiler& c) {
    SymbolTables& s = c.symbols;
    try {
        s.main.owned.reserve(kMaxSymbols);
        s.main.byName.reserve(kMaxSymbols);
    } catch (const std::bad_alloc&) {
        ReportFatalAtNextLine(c, kMsgHeapOverflow, "internal symbols buffer");
    }
    try {
        s.states.reserve(kMaxStates);
    } catch (const std::bad_alloc&) {
        ReportFatalAtNextLine(c, kMsgHeapOverflow, "internal states buffer");
    }
    // Extended matrices are placed from here on, so this has to be set before the first one is
    // added.
    s.extendedTotal = c.settings.extendedAreaStart;
    s.allocated = true;
}

// Destroys the entries together with their tables, so no SymbolEntry pointer obtained earlier may
// be used afterwards. The running totals and the next index are not reset.
void FreeTables(Compiler& c) {
    SymbolTables& s = c.symbols;
    s.main = SortedTable{};
    s.statesAndConstants = SortedTable{};
    s.states = {};
    s.strings = {};
    s.allocated = false;
}

// Equal names stand side by side, so only that run is searched. The first pass takes an entry of
// the requested scope or of an unscoped kind; the second, for uses only, falls back to a global
// one. Without a match, position is where the name would be inserted.
LookupResult LookupInTable(Compiler&, SortedTable& table, std::string_view name, int16_t scope, LookupMode mode) {
    LookupResult r;
    auto& v = table.byName;
    auto first = std::lower_bound(v.begin(), v.end(), name, NameLess);
    r.position = static_cast<size_t>(first - v.begin());
    // A negative scope marks a symbol not used yet, so only magnitudes are compared.
    const int requested = std::abs(scope);
    for (auto it = first; it != v.end() && (*it)->name == name; ++it) {
        SymbolEntry* e = *it;
        if (!IsScopedKind(e->kind) || std::abs(e->scope) == requested) {
            r.found = true;
            r.entry = e;
            r.position = static_cast<size_t>(it - v.begin());
            return r;
        }
    }
    // A declaration does not see the global symbol, which lets a local one of the same name hide
    // it.
    if (requested != kGlobalScope && mode != LookupMode::Declaration) {
        for (auto it = first; it != v.end() && (*it)->name == name; ++it) {
            if (std::abs((*it)->scope) == kGlobalScope) {
                r.found = true;
                r.entry = *it;
                r.position = static_cast<size_t>(it - v.begin());
                return r;
            }
        }
    }
    return r;
}

SymbolEntry* AddSymbol(Compiler& c, std::string_view name, uint16_t k, int32_t sizeOrValue, int16_t scope) {
    SymbolTables& s = c.symbols;
    SortedTable& table = s.main;
    size_t position = 0;
    std::string upper = Upper(name);
    // Only strings may be nameless. They go in at position 0, which keeps the list sorted because
    // an empty name comes before all others.
    if (name.empty()) {
        if (k != kind::String) ReportFatal(c, kMsgInternal, "invalid symbol");
    } else {
        if (!IsValidSymbolName(name)) ReportError(c, kMsgInvalidName, name);
        LookupResult r = LookupInTable(c, table, upper, scope, LookupMode::Declaration);
        if (r.found) {
            if (r.entry->kind == kind::WorkVar) {
                // The first mention gives the work variable its storage, at least one word; later
                // ones find an address other than -1 and return the same entry. This comes before
                // the check for redeclaration, which would refuse the name.
                if (r.entry->address == -1) AllocateVariable(c, *r.entry, 2 * std::max<int32_t>(r.entry->size, 1));
                return r.entry;
            }
            // Whatever its size: a second entry would never be found, and its
            // users would share the first one's storage.
            if (!(k & kind::FunctionFlag)) ReportError(c, kMsgRedeclared, name);
        }
        // The new entry goes behind its namesakes, so for a function added twice in one scope
        // LookupInTable still meets the older entry first.
        auto last = std::upper_bound(table.byName.begin(), table.byName.end(), upper,
                                     [](std::string_view n, const SymbolEntry* e) { return n < e->name; });
        position = static_cast<size_t>(last - table.byName.begin());
    }
    if (table.owned.size() >= kMaxSymbols) ReportFatalAtNextLine(c, kMsgTableFull, "globals");
    auto entry = std::make_unique<SymbolEntry>();
    SymbolEntry* e = entry.get();
    e->name = upper;
    e->kind = k;
    e->scope = scope;
    e->file = CurrentSourceFile(c, false);
    e->line = static_cast<uint16_t>(c.diag.currentLine);
    // The index records the order of creation, and SymbolByIndex and the sorts rely on it.
    e->index = s.nextIndex++;
    // The pointer e stays valid: the move hands over ownership, not the object, and growth of the
    // list does not move the object either.
    table.owned.push_back(std::move(entry));
    table.byName.insert(table.byName.begin() + static_cast<std::ptrdiff_t>(position), e);
    Allocate(c, *e, sizeOrValue, scope);
    return e;
}

// Searches from the current scope with fallback to the global one; null when neither has the name.
SymbolEntry* FindSymbol(Compiler& c, SortedTable& table, std::string_view name) {
    LookupResult r = LookupInTable(c, table, Upper(name), static_cast<int16_t>(c.currentScope), LookupMode::Use);
    return r.entry;
}

SymbolEntry* FindSymbolOrError(Compiler& c, SortedTable& table, std::string_view name) {
    if (SymbolEntry* e = FindSymbol(c, table, name)) return e;
    std::string prefix = &table == &c.symbols.statesAndConstants ? "constant " : "";
    // Nothing is returned after this call, so the function relies on ReportError not coming back.
    ReportError(c, kMsgNotDeclared, prefix + std::string(name));
}

// An unknown name becomes a global word whatever the current scope, and the size of -1 makes
// Allocate mark it as undeclared. For a known symbol the scope is made positive, for example -3 to
// 3, which records the use for the check in the listing.
SymbolEntry* FindOrDeclareVariable(Compiler& c, std::string_view name) {
    SymbolEntry* e = FindSymbol(c, c.symbols.main, name);
    if (!e) {
        e = AddSymbol(c, name, kind::Word, -1, kGlobalScope);
        if (c.warnUndeclared)
            ReportWarning(c, CurrentSourceFile(c, false), c.diag.currentLine, kMsgNotDeclared, e->name);
    } else if (e->scope < 0) {
        e->scope = static_cast<int16_t>(-e->scope);
    }
    return e;
}

// A linear search, since the owned list is not indexed by number; null when no symbol has it.
SymbolEntry* SymbolByIndex(Compiler& c, int32_t index) {
    for (auto& e : c.symbols.main.owned)
        if (e->index == index) return e.get();
    return nullptr;
}

std::vector<SymbolEntry*> SortSymbolsByIndex(Compiler& c) {
    // Works on a copy of the pointers, because byName has to stay sorted by name for the binary
    // search.
    std::vector<SymbolEntry*> v = c.symbols.main.byName;
    std::sort(v.begin(), v.end(), [](const SymbolEntry* a, const SymbolEntry* b) { return a->index < b->index; });
    return v;
}

std::vector<SymbolEntry*> SortSymbolsByAddress(Compiler& c) {
    std::vector<SymbolEntry*> v = SortSymbolsByIndex(c);
    // The stable sort keeps symbols with equal addresses in order of creation.
    std::stable_sort(v.begin(), v.end(),
                     [](const SymbolEntry* a, const SymbolEntry* b) { return a->address < b->address; });
    return v;
}

namespace {

// The value of a complete decimal number, or -1 when the text is not one;
// values beyond 65535 come back as 65536.
int32_t DecimalValue(std::string_view text) {
    if (text.empty()) return -1;
    int32_t value = 0;
    for (char ch : text) {
        if (!IsDigit(ch)) return -1;
        // The cap keeps a long run of digits from overflowing, and 65536 is still one too high for
        // EvalConstantToken to accept: 99999 becomes 65536 and is reported as out of range.
        value = std::min<int32_t>(value * 10 + (ch - '0'), 65536);
    }
    return value;
}

}  // namespace

// Text that starts with a digit has to be a number throughout, so "12A" is reported. Anything else
// is looked up as a name from the current scope.
int32_t EvalConstantToken(Compiler& c, std::string_view text) {
    int32_t value;
    if (!text.empty() && IsDigit(text[0])) {
        value = DecimalValue(text);
        if (value < 0) ReportError(c, kMsgNotRecognized, text);
    } else {
        SymbolEntry* e = FindSymbolOrError(c, c.symbols.statesAndConstants, text);
        if (e->kind == kind::State || e->kind == kind::MachineName || e->kind == 141) {
            value = e->address;
        } else if (e->kind == kind::ConstantText) {
            const auto& texts = c.symbols.constantTexts;
            std::string_view valueText;
            // An index outside the table leaves the text empty, for which DecimalValue gives -1,
            // and so ends in the error below. The text has to be a number itself; the name of
            // another constant is not followed.
            if (e->address >= 0 && static_cast<size_t>(e->address) < texts.size()) valueText = texts[e->address];
            value = DecimalValue(valueText);
            if (value < 0) ReportError(c, kMsgNotRecognized, valueText);
        } else {
            ReportError(c, kMsgInternal, "wrong constant type");
        }
    }
    if (value < 0 || value > 65535) ReportError(c, kMsgOutOfRange, text);
    return value;
}

std::string StringConstantText(Compiler& c, std::string_view name) {
    SymbolEntry* e = FindSymbol(c, c.symbols.main, name);
    // The index is checked as well as the kind, since it is used to read the string table right
    // after.
    if (!e || e->kind != kind::String || e->extra >= c.symbols.strings.size())
        ReportError(c, kMsgInternal, "wrong string type");
    return c.symbols.strings[e->extra].text;
}

int32_t VariablesSize(const Compiler& c) { return c.symbols.variablesTotal; }

// The total starts at the configured start of the area, so this is the end of the used part,
// counting that start, and not only the bytes of the matrices.
int32_t ExtendedSize(const Compiler& c) { return c.symbols.extendedTotal; }

// Returns 0 when no symbol has the kind; negative addresses do not count.
int32_t HighestAddressOfKind(const Compiler& c, uint16_t k) {
    int32_t highest = 0;
    for (const auto& e : c.symbols.main.owned)
        if (e->kind == k) highest = std::max(highest, e->address);
    return highest;
}

// Two bytes for each number up to the highest one in use, gaps included: 5 gives 10 bytes. Numbers
// above 128 add nothing, so the table stays within 256 bytes.
int32_t AnaInTableSize(const Compiler& c) { return 2 * std::min<int32_t>(HighestAddressOfKind(c, kind::AnalogInput), 128); }

int32_t AnaOutTableSize(const Compiler& c) { return 2 * HighestAddressOfKind(c, kind::AnalogOutput); }

}  // namespace qvladder
