/*
 * Compiles the DEFINE sections, EXTERNAL lists, declarations and parameter lists at the token
 * cursor into symbols and program settings. Before the first machine CompileDefineSections walks
 * the whole area; inside one, CompileDeclarations takes its local declarations. For a section,
 * ReadSectionName finds the kind, RegisterSection refuses repeats and Entry hands each numbered
 * entry to its handler, with EntryState carrying values from one entry to the next. ReportError
 * leaves by exception, so code after it can rely on the check, and WithRecovery lets compilation
 * go on. KEYBOARD must precede PRIMARY KEYBOARD, which takes its limits from it.
 */
#include "qvladder/declarations.h"

#include <algorithm>
#include <cstdlib>

#include "qvladder/codegen.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/errors.h"
#include "qvladder/symbols.h"
#include "qvladder/tokens.h"

namespace qvladder {

// Each row is model, rows, columns, code. Models 2160 and 1809 stand twice with different columns,
// so a model number alone does not settle the code: SelectDisplay compares the geometry too.
const DisplayModel kDisplayModels[10] = {
    {0, 4, 40, 40},      {40, 30, 40, 40},    {41, 30, 40, 40},    {42, 30, 40, 40},   {43, 30, 40, 40},
    {2160, 10, 20, 20},  {2160, 10, 25, 26},  {1809, 10, 20, 20},  {1809, 10, 25, 26}, {3224, 30, 40, 40},
};

bool IsGraphicDisplay(const Compiler& c) { return c.program.displayModel == kGraphicDisplayModel; }

namespace {

// Section kinds that are not symbol kinds.
constexpr int kKeyboardSection = 138;
constexpr int kPrimaryKeyboardSection = 139;
// Negative, so that it cannot be taken for a register or symbol kind; CompileSection deals with it
// before any entry is read.
constexpr int kVersionSection = -1;

// IoEntry is the one reader of limit; the sections that leave it at 0 have their own handlers with
// their own checks.
struct Section {
    int kind = 0;
    std::string name;  // as messages show it
    int limit = 0;     // highest entry number (I/O and protocol registers)
};

// Looks at the first character alone: "12" passes, while "K1", "-5" and an empty text do not.
bool IsDigitText(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

// The text of a name at the cursor: an identifier, or a constant token that
// holds a name (a name already marked as a constant).
bool NameAt(Compiler& c, std::string& name) {
    unsigned char code = CurrentToken(c);
    std::string_view text = CurrentTokenText(c);
    // MarkConstantTokens changes the code of an identifier but leaves its text, so a name being
    // declared again in another scope may arrive here as a constant token.
    if (code == tok::Identifier || (code == tok::Constant && !text.empty() && !IsDigitText(text))) {
        name = std::string(text);
        return true;
    }
    return false;
}

// The comparison is case-sensitive and leaves the cursor where it is, so the caller can try one
// word after another and must advance on a match.
bool WordIs(Compiler& c, std::string_view word) {
    std::string name;
    return NameAt(c, name) && name == word;
}

std::string ExpectName(Compiler& c) {
    std::string name;
    if (!NameAt(c, name)) ReportError(c, kMsgMissing, "identifier");
    AdvanceToken(c, false);
    return name;
}

// A number of the section's entries: a constant token written in digits.
bool NumberAt(Compiler& c) { return CurrentToken(c) == tok::Constant && IsDigitText(CurrentTokenText(c)); }

int32_t ExpectNumber(Compiler& c) {
    // A constant's name is refused here, unlike in ExpectConstant: entry numbers must be written
    // in digits. The same test ends a section's entry loop.
    if (!NumberAt(c)) ReportError(c, kMsgMissing, "constant");
    // The text is copied before the cursor moves, because CurrentTokenText speaks of the token at
    // the cursor.
    std::string text(CurrentTokenText(c));
    AdvanceToken(c, false);
    return EvalConstantToken(c, text);
}

// The value of a constant or a constant's name at the cursor, and its text.
int32_t ExpectConstant(Compiler& c, std::string& text) {
    // The token kind is all that is checked here; finding the value behind a name is left to
    // EvalConstantToken.
    if (CurrentToken(c) != tok::Constant && CurrentToken(c) != tok::Identifier)
        ReportError(c, kMsgMissing, "constant");
    text = std::string(CurrentTokenText(c));
    AdvanceToken(c, false);
    return EvalConstantToken(c, text);
}

Walk WalkOf(int32_t scope) { return scope == kGlobalScope ? Walk::Definitions : Walk::Statements; }

// Reads the section name after DEFINE and its ":".
Section ReadSectionName(Compiler& c) {
    Section s;
    unsigned char code = CurrentToken(c);
    // Catches a bare DEFINE with a message of its own before the kinds are tried.
    if (code == tok::EndOfLine || code == tok::EndOfInput || code == tok::Separator)
        ReportError(c, kMsgNotRecognized, "DEFINE argument");
    if (code == tok::Digital || code == tok::Analogic) {
        AdvanceToken(c, false);
        // INPUT is tried first and OUTPUT only when it is absent; the result then picks both the
        // symbol kind and the text shown in messages.
        bool input = AcceptToken(c, tok::Input);
        if (!input && !AcceptToken(c, tok::Output)) ReportError(c, kMsgMissing, "INPUT or OUTPUT");
        if (code == tok::Digital) {
            s = input ? Section{kind::DigitalInput, "DIGITAL INPUT", 256} : Section{kind::DigitalOutput, "DIGITAL OUTPUT", 256};
        } else {
            s = input ? Section{kind::AnalogInput, "ANALOGIC INPUT", 128}
                      : Section{kind::AnalogOutput, "ANALOGIC OUTPUT", 128};
        }
    } else if (code == tok::Display) {
        AdvanceToken(c, false);
        if (!AcceptToken(c, tok::Lcd)) ReportError(c, kMsgMissing, "LCD");
        s = Section{kind::Display, "DISPLAY LCD", 0};
    } else if (code == tok::Keyboard) {
        AdvanceToken(c, false);
        s = Section{kKeyboardSection, "KEYBOARD", 0};
    } else if (code == tok::Constant && CurrentTokenText(c).empty()) {
        // The CONSTANT keyword shares its token code with numbers and marked names; its empty text
        // tells it apart from them.
        AdvanceToken(c, false);
        s = Section{kind::ConstantText, "CONSTANT", 0};
    } else if (WordIs(c, "PROTOCOL")) {
        // PROTOCOL, PRIMARY and VERSION arrive as plain names, not as keyword tokens, so they are
        // matched by spelling. REGISTERS must follow PROTOCOL, or the definition is refused.
        AdvanceToken(c, false);
        if (!WordIs(c, "REGISTERS")) ReportError(c, kMsgSyntax, "INVALID DEFINITION");
        AdvanceToken(c, false);
        s = Section{kind::ProtocolRegister, "PROTOCOL REGISTERS", 255};
    } else if (WordIs(c, "PRIMARY")) {
        AdvanceToken(c, false);
        if (!AcceptToken(c, tok::Keyboard)) ReportError(c, kMsgSyntax, "INVALID DEFINITION");
        s = Section{kPrimaryKeyboardSection, "PRIMARY KEYBOARD", 0};
    } else if (WordIs(c, "VERSION")) {
        AdvanceToken(c, false);
        s = Section{kVersionSection, "VERSION", 0};
    } else {
        // Throws, so a Section with the default kind 0 is not returned.
        ReportError(c, kMsgSyntax, "INVALID DEFINITION");
    }
    ExpectToken(c, ':');
    return s;
}

// Registers a section kind; false (after the message) when one was seen before.
bool RegisterSection(Compiler& c, const Section& s) {
    // CONSTANT and VERSION sections may occur more than once and leave no record; the other kinds
    // are allowed once in the whole program.
    if (s.kind == kind::ConstantText || s.kind == kVersionSection) return true;
    for (const SectionRecord& r : c.program.sections) {
        if (r.kind == s.kind) {
            // Reports without unwinding, so that the caller can still check the entries of the
            // repeated section while adding nothing from them.
            ReportErrorNoUnwind(c, kMsgRedeclaredDefinition, Format("%s - earlier declaration at %s(%d)", s.name.c_str(), r.file.c_str(), r.line),
                                false);
            return false;
        }
    }
    // The file and line are kept for the "earlier declaration" message; false keeps
    // CurrentSourceFile from printing the include chain here.
    c.program.sections.push_back(SectionRecord{s.kind, CurrentSourceFile(c, false), c.diag.currentLine});
    return true;
}

// The state of one section's entries.
struct EntryState {
    // Starts at 0, so the first protocol register has to be number 1.
    int32_t last = 0;  // the last entry number
    bool registered = true;
    int32_t scope = kGlobalScope;
    // DISPLAY and KEYBOARD values, each set once.
    int model = -1, rows = -1, columns = -1;
};

// The number comes before its word, as in "2160 MODEL, 10 ROWS, 25 COLS"; the three may stand in
// any order.
void DisplayEntry(Compiler& c, EntryState& st) {
    int32_t value = ExpectNumber(c);
    std::string word;
    if (!NameAt(c, word)) ReportError(c, kMsgSyntax, "INVALID DISPLAY DEFINITION - " + std::string(CurrentTokenText(c)));
    AdvanceToken(c, false);
    int* slot = word == "MODEL" ? &st.model : word == "ROWS" ? &st.rows : word == "COLS" ? &st.columns : nullptr;
    // An unknown word gives a null slot, and a slot that is no longer -1 was already set, so "10
    // ROWS, 12 ROWS" fails at the second entry. A value of 0 counts as set.
    if (!slot || *slot >= 0) ReportError(c, kMsgSyntax, "INVALID DISPLAY DEFINITION - " + word);
    *slot = value;
}

void KeyboardEntry(Compiler& c, EntryState& st, bool primary) {
    const char* invalid = primary ? "INVALID PRIMARY KEYBOARD DEFINITION" : "INVALID PHISICAL KEYBOARD DEFINITION";
    int32_t value = ExpectNumber(c);
    std::string word;
    if (!NameAt(c, word)) ReportError(c, kMsgSyntax, invalid);
    AdvanceToken(c, false);
    // A primary keyboard must fit inside the physical one: after a KEYBOARD of 4 rows and 5
    // columns it may have 1 to 4 rows and 2 to 5 columns. The physical one may have up to 6 rows
    // and 8 columns.
    int maxRows = primary ? c.program.keyboardRows : 6;
    int maxColumns = primary ? c.program.keyboardColumns : 8;
    if (word == "ROWS" && st.rows < 0 && value >= 1 && value <= maxRows) {
        st.rows = value;
    } else if (word == "COLS" && st.columns < 0 && value >= 2 && value <= maxColumns) {
        st.columns = value;
    } else {
        // An unknown word, a value out of range and a repeated setting all end here with the same
        // message.
        ReportError(c, kMsgSyntax, invalid);
    }
}

void IoEntry(Compiler& c, const Section& s, EntryState& st) {
    // Kept before ExpectNumber moves on, so that the range message shows the number as written.
    std::string text(CurrentTokenText(c));
    int32_t number = ExpectNumber(c);
    if (number < 1 || number > s.limit) ReportError(c, kMsgOutOfRange, text);
    if (s.kind == kind::ProtocolRegister) {
        // Protocol registers must run 1, 2, 3 without gaps. Inputs and outputs need only rise: 1,
        // 5, 9 is accepted, but 5, 5 and 5, 3 are not.
        if (number != st.last + 1) ReportError(c, kMsgSyntax, "ADDRESS NOT SEQUENTIAL");
    } else if (number <= st.last) {
        ReportError(c, kMsgSyntax, "NOT ORDERED");
    }
    std::string name = ExpectName(c);
    int32_t index = 0;
    // The index in brackets is optional, may be a constant's name and stays 0 when left out.
    if (s.kind == kind::ProtocolRegister && AcceptToken(c, '(')) {
        std::string indexText;
        index = ExpectConstant(c, indexText);
        ExpectToken(c, ')');
    }
    st.last = number;
    // A repeated section has its entries checked up to this point but adds no symbols, so its
    // names do not collide with those of the first one.
    if (!st.registered) return;
    if (s.kind == kind::ProtocolRegister)
        AddProtocolRegister(c, name, number, index);
    else
        AddSymbol(c, name, static_cast<uint16_t>(s.kind), number, kGlobalScope);
}

void ConstantEntry(Compiler& c, EntryState& st) {
    // The value stands before the name: "5 LIMIT" enters LIMIT with the text "5". The constant is
    // kept as decimal text, with the scope passed unnegated, unlike the words and matrices in
    // DeclarationItem.
    int32_t value = ExpectNumber(c);
    std::string name = ExpectName(c);
    AddStateOrConstant(c, name, kind::ConstantText, 0, std::to_string(value), static_cast<int16_t>(st.scope));
}

void Entry(Compiler& c, const Section& s, EntryState& st) {
    switch (s.kind) {
        case kind::Display: DisplayEntry(c, st); break;
        case kKeyboardSection: KeyboardEntry(c, st, false); break;
        case kPrimaryKeyboardSection: KeyboardEntry(c, st, true); break;
        case kind::ConstantText: ConstantEntry(c, st); break;
        // Takes the digital and analog inputs and outputs and the protocol registers, the kinds
        // that carry a limit.
        default: IoEntry(c, s, st); break;
    }
}

bool SelectDisplay(Compiler& c, const EntryState& st) {
    // A section without a MODEL entry is treated like an explicit model 0.
    int model = std::max(st.model, 0);
    const DisplayModel* found = nullptr;
    for (const DisplayModel& d : kDisplayModels) {
        if (d.model != model) continue;
        if (model == 0) {
            // Model 0 matches whatever the geometry; rows and columns given in the section replace
            // the table's below. With just "2 ROWS" the display becomes 2 by 40, code 40.
            found = &d;
            break;
        }
        // Other models need both values given and equal to a table row: 2160 with 10 rows and 25
        // columns gives code 26, while leaving out ROWS compares -1 with 10 and finds nothing.
        if (d.rows == st.rows && d.columns == st.columns) found = &d;
    }
    // Returns before any setting is written, so a failed choice leaves the program's display as it
    // was.
    if (!found) return false;
    c.program.displayModel = model;
    c.program.displayRows = st.rows > 0 ? st.rows : found->rows;
    c.program.displayColumns = st.columns > 0 ? st.columns : found->columns;
    c.program.displayCode = found->code;
    return true;
}

// One DEFINE section, the DEFINE already consumed. True for a CONSTANT one.
bool CompileSection(Compiler& c, int32_t scope) {
    Section s = ReadSectionName(c);
    if (s.kind == kVersionSection) {
        // VERSION has no numbered entries: one string and the end of the line complete it.
        if (CurrentToken(c) != tok::String) ReportError(c, kMsgMissing, "string");
        std::string text(CurrentTokenText(c));
        AdvanceToken(c, false);
        // The size is one more than the text's length: "1.0" takes 4. The empty default in
        // CompileDefineSections takes 1 by the same rule.
        AddStringConstant(c, kind::NamedString, "VERSION", text, static_cast<uint16_t>(text.size() + 1), kGlobalScope);
        // Keeps CompileDefineSections from adding its empty default VERSION.
        c.program.versionDefined = true;
        ExpectEndOfLine(c, false);
        return false;
    }
    Walk walk = WalkOf(scope);
    // Both sizes stay 0 until a KEYBOARD section has set them, so this also catches a KEYBOARD
    // section that gave only one of the two.
    if (s.kind == kPrimaryKeyboardSection && (c.program.keyboardRows == 0 || c.program.keyboardColumns == 0)) {
        // Without the keyboard the entries cannot be checked: they are passed over.
        ReportErrorNoUnwind(c, kMsgSyntax, "PHISICAL KEYBOARD UNDEFINED", false);
        ConsumeLineTokens(c, walk);
        // Skips the lines that begin with a number, as entries do, and stops at the first that
        // does not, where the next statement starts.
        while (NumberAt(c)) {
            SkipToNextLine(c);
            ConsumeLineTokens(c, walk);
        }
        return false;
    }
    EntryState st;
    st.scope = scope;
    st.registered = RegisterSection(c, s);
    // Gives the display message below a line even when the section has no entries.
    int32_t lastLine = c.diag.currentLine;
    ConsumeLineTokens(c, walk);
    // Entries, line by line, each line under its own recovery point; a line
    // may end after a comma.
    while (NumberAt(c)) {
        lastLine = c.diag.currentLine;
        WithRecovery([&] {
            while (true) {
                Entry(c, s, st);
                // After a comma another entry must follow, on this line or a later one;
                // ExpectNumber reports its absence.
                if (AcceptToken(c, ',')) {
                    ConsumeLineTokens(c, walk);
                    continue;
                }
                if (CurrentToken(c) != tok::EndOfLine && CurrentToken(c) != tok::EndOfInput)
                    ReportError(c, kMsgSyntax, "INVALID CHARACTERS");
                break;
            }
        });
        ConsumeLineTokens(c, walk);
    }
    // The values of a repeated section are dropped here, so the settings made by the first one
    // stay.
    if (!st.registered) return s.kind == kind::ConstantText;
    if (s.kind == kind::Display) {
        if (!SelectDisplay(c, st)) {
            // The cursor has already moved past the section, so the line is set back to the last
            // entry for the message and restored afterwards. This relies on ReportErrorNoUnwind
            // returning.
            int32_t line = c.diag.currentLine;
            c.diag.currentLine = lastLine;
            ReportErrorNoUnwind(c, kMsgSyntax, "INVALID DISPLAY DEFINITION", false);
            c.diag.currentLine = line;
        }
    } else if (s.kind == kKeyboardSection) {
        // A size that was not given is still -1 and is stored as 0, which the PRIMARY KEYBOARD
        // check reads as undefined.
        c.program.keyboardRows = std::max(st.rows, 0);
        c.program.keyboardColumns = std::max(st.columns, 0);
    } else if (s.kind == kPrimaryKeyboardSection) {
        c.program.primaryRows = std::max(st.rows, 0);
        c.program.primaryColumns = std::max(st.columns, 0);
    }
    return s.kind == kind::ConstantText;
}

// EXTERNAL FUNCTIONS "file": $name, $name ...
void CompileExternalList(Compiler& c) {
    // The caller has already consumed EXTERNAL. A comma carries the list on to further lines; the
    // first name without one after it ends it.
    ExpectToken(c, tok::Function);
    if (CurrentToken(c) != tok::String) ReportError(c, kMsgMissing, "string");
    std::string file(CurrentTokenText(c));
    AdvanceToken(c, false);
    ExpectToken(c, ':');
    int object = AddExternalObject(c, file, c.paths.sourceFolder);
    c.symbols.externalFunctionsUsed = true;
    while (true) {
        ConsumeLineTokens(c, Walk::Definitions);
        ExpectToken(c, '$');
        std::string name = ExpectName(c);
        // Bound to the list's object file, not to one named after the function.
        SymbolEntry* e = AddSymbol(c, name, kind::Function, kind::ExternalFunctionValue, 0);
        // For these functions the size field carries the object's number instead of a length.
        e->size = static_cast<uint16_t>(object);
        if (!AcceptToken(c, ',')) break;
    }
    ExpectEndOfLine(c, false);
}

struct DeclarationKind {
    unsigned char code;
    uint16_t kind;
    int32_t limit;  // elements; 0 for WORD, STRING and IMAGE
};
// Maps a declaration's first token to its symbol kind. The limit itself is allowed: a MATRIX of
// 7168 elements is accepted, one of 7169 is not.
constexpr DeclarationKind kDeclarations[] = {
    {tok::Word, kind::Word, 0},
    {tok::Matrix, kind::WordMatrix, 7168},
    {tok::VMatrix, kind::CheckedWordMatrix, 8190},
    {tok::XMatrix, kind::ExtWordMatrix, 0x3FFF},
    {tok::BMatrix, kind::ByteMatrix, 0x3800},
    {tok::VBMatrix, kind::CheckedByteMatrix, 16380},
    {tok::XBMatrix, kind::ExtByteMatrix, 0x7FFF},
    {tok::CMatrix, kind::ConstWordMatrix, 0x3FFF},
    {tok::CBMatrix, kind::ConstByteMatrix, 0x7FFF},
    {tok::StringKw, kind::String, 0},
    {tok::Image, kind::Image, 0},
};

// The "(n)" of a matrix: its element count.
int32_t ElementCount(Compiler& c, int32_t limit) {
    ExpectToken(c, '(');
    std::string text;
    // The count may be a constant's name; the error then quotes the name as written, not its
    // value.
    int32_t n = ExpectConstant(c, text);
    if (n < 1 || n > limit) ReportError(c, kMsgInvalidIndex, text);
    ExpectToken(c, ')');
    return n;
}

// "= (v1, v2 ...)" of a constant matrix: the values are checked here and
// stay in the token buffer, from which the strings module writes them.
void ConstantMatrixItem(Compiler& c, const DeclarationKind& d, const std::string& name, int32_t n,
                        int16_t scope, Walk walk) {
    ExpectToken(c, '=');
    ConsumeLineTokens(c, walk);
    ExpectToken(c, '(');
    ConsumeLineTokens(c, walk);
    // Remembers where the first value stands before the loop moves the cursor. The position is
    // kept with the symbol, so later changes to the buffer must not shift tokens;
    // MarkConstantTokens overwrites single bytes for that reason too.
    size_t values = SkipEmpty(c.tokens.buffer, c.tokens.cursor);
    int32_t count = 0;
    // An empty list leaves the count at 0 and fails the comparison below, because ElementCount
    // refuses sizes under 1.
    if (!AcceptToken(c, ')')) {
        while (true) {
            ConsumeLineTokens(c, walk);
            std::string text;
            ExpectConstant(c, text);
            ++count;
            ConsumeLineTokens(c, walk);
            // Goes back for another value, so a comma right before the closing bracket is reported
            // as a missing constant.
            if (AcceptToken(c, ',')) continue;
            ExpectToken(c, ')');
            break;
        }
    }
    if (count != n)
        ReportError(c, kMsgInvalidInitialization, Format("defined %s(%d) but init list has %d elements", name.c_str(), n, count));
    AddStringConstant(c, d.kind, name, "", static_cast<uint16_t>(n), static_cast<int16_t>(-scope), values);
}

void DeclarationItem(Compiler& c, const DeclarationKind& d, int32_t scope, Walk walk) {
    std::string name = ExpectName(c);
    auto s16 = static_cast<int16_t>(scope);
    if (d.kind == kind::Word) {
        // Words and matrices are entered under the negated scope, strings under the plain one; the
        // sign is part of what is passed, so keep it when changing these calls.
        AddSymbol(c, name, kind::Word, 1, static_cast<int16_t>(-scope));
    } else if (d.kind == kind::String || d.kind == kind::Image) {
        // The "=" is optional for STRING and IMAGE; the result is ignored on purpose.
        AcceptToken(c, '=');
        if (CurrentToken(c) != tok::String) ReportError(c, kMsgMissing, "string");
        std::string text(CurrentTokenText(c));
        AdvanceToken(c, false);
        if (d.kind == kind::Image) {
            AddImage(c, name, text);
        } else {
            // The name is reserved in any letter case for the program's own version string.
            if (Upper(name) == "VERSION") ReportError(c, kMsgRedeclared, name);
            AddStringConstant(c, kind::String, name, text, static_cast<uint16_t>(text.size() + 1), s16);
        }
    } else {
        int32_t n = ElementCount(c, d.limit);
        if (d.kind == kind::ConstWordMatrix || d.kind == kind::ConstByteMatrix)
            ConstantMatrixItem(c, d, name, n, s16, walk);
        else
            AddSymbol(c, name, d.kind, n, static_cast<int16_t>(-scope));
    }
}

}  // namespace

std::vector<std::string> DeclaredPictureFiles(const Compiler& c) {
    // As CompileDeclaration walks a declaration: its items, separated by
    // commas, may go on over the next lines.
    const std::string& b = c.tokens.buffer;
    // Works on its own position and leaves the compiler's cursor alone, so it can run before
    // compilation.
    std::vector<std::string> files;
    bool inImage = false, listGoesOn = false;
    for (size_t pos = SkipEmpty(b, 0); pos < b.size(); pos = SkipEmpty(b, TokenEnd(b, pos))) {
        const auto code = static_cast<unsigned char>(b[pos]);
        if (code == tok::EndOfInput) break;
        // Position marks are passed over without touching listGoesOn; otherwise a mark after a
        // comma would end the list too early.
        if (code == tok::SourceLine || code == tok::RungLine || code == tok::FileStart || code == tok::FileEnd)
            continue;
        if (code == tok::Image) {
            inImage = true;
            listGoesOn = false;
        } else if (!inImage) {
        } else if (code == tok::EndOfLine || code == tok::Separator) {
            // A line end keeps the list open only after a comma, and blank lines after it do not
            // close it. A separator closes it in any case.
            inImage = code == tok::EndOfLine && listGoesOn;
        } else {
            // A token is a code byte, its text and one closing byte. For "a.bmp" at position 10
            // the token ends at 17, and 17 - 10 - 2 gives the 5 characters of the text.
            if (code == tok::String) files.push_back(b.substr(pos + 1, TokenEnd(b, pos) - pos - 2));
            listGoesOn = code == ',';
        }
    }
    return files;
}

bool CompileDeclaration(Compiler& c, unsigned char code, int32_t scope) {
    const DeclarationKind* d = nullptr;
    for (const DeclarationKind& k : kDeclarations)
        if (k.code == code) d = &k;
    // Returns with the cursor unmoved, so the caller can try something else or report the token.
    if (!d) return false;
    AdvanceToken(c, false);
    // Depends on whether a machine is being compiled, not on the scope: a GLOBAL declaration
    // inside a machine has the global scope but still stands among statements.
    Walk walk = c.code.m.machine ? Walk::Statements : Walk::Definitions;
    while (true) {
        DeclarationItem(c, *d, scope, walk);
        if (!AcceptToken(c, ',')) break;
        ConsumeLineTokens(c, walk);
    }
    unsigned char end = CurrentToken(c);
    if (end != tok::EndOfLine && end != tok::EndOfInput && end != tok::Separator)
        ReportError(c, kMsgSyntax, "INVALID CHARACTERS");
    return true;
}

bool CompileDefineSections(Compiler& c, int32_t scope) {
    bool constants = false;
    if (scope != kGlobalScope) {
        while (AcceptToken(c, tok::Define)) {
            // The call stands left of ||, so that it runs even when constants is already true. If
            // the section throws, the flag keeps its earlier value.
            WithRecovery([&] { constants = CompileSection(c, scope) || constants; });
            ConsumeLineTokens(c, Walk::Statements);
        }
        return constants;
    }
    // The global walk starts from the beginning of the buffer, wherever the cursor stood before.
    c.tokens.cursor = 0;
    while (true) {
        ConsumeLineTokens(c, Walk::Definitions);
        unsigned char code = CurrentToken(c);
        // MACHINE is left at the cursor for the caller.
        if (code == tok::EndOfInput || code == tok::Machine) break;
        WithRecovery([&] {
            if (AcceptToken(c, tok::Define)) {
                constants = CompileSection(c, kGlobalScope) || constants;
            } else if (AcceptToken(c, tok::External)) {
                CompileExternalList(c);
            } else if (!CompileDeclaration(c, code, kGlobalScope)) {
                // ReportError skips to the next line before it throws, and that is what moves this
                // loop past a token it does not know.
                ReportError(c, kMsgCommandNotRecognized, TokenKindName(code));
            }
        });
    }
    if (!c.program.versionDefined) {
        AddStringConstant(c, kind::NamedString, "VERSION", "", 1, kGlobalScope);
        c.program.versionDefined = true;
    }
    // Only a program without any DISPLAY LCD section misses its display; a
    // section whose geometry matches no display has had its own message.
    const auto& sections = c.program.sections;
    if (std::none_of(sections.begin(), sections.end(), [](const SectionRecord& r) { return r.kind == kind::Display; }))
        ReportErrorNoUnwind(c, kMsgMissing, "Display definition", false);
    return constants;
}

bool CompileSectionsBetweenMachines(Compiler& c) {
    bool any = false;
    while (CurrentToken(c) == tok::Define) {
        AdvanceToken(c, false);
        WithRecovery([&] { CompileSection(c, kGlobalScope); });
        // Set even when the section failed, and for sections of any kind, so the result does not
        // tell whether constants were defined.
        any = true;
        ConsumeLineTokens(c, Walk::Definitions);
    }
    return any;
}

void CompileDeclarations(Compiler& c) {
    const int32_t machine = c.code.m.number;
    while (true) {
        ConsumeLineTokens(c, Walk::Statements);
        // Stays true when an error unwinds the lambda, so the declarations after a faulty one are
        // still compiled.
        bool more = true;
        WithRecovery([&] {
            unsigned char code = CurrentToken(c);
            if (code == tok::Local || code == tok::Global) {
                AdvanceToken(c, false);
                // LOCAL gives the same scope as no prefix at all; GLOBAL makes the name visible to
                // the whole program.
                int32_t scope = code == tok::Local ? machine : kGlobalScope;
                unsigned char next = CurrentToken(c);
                if (!CompileDeclaration(c, next, scope))
                    ReportError(c, kMsgCommandNotRecognized, TokenKindName(next));
            } else if (code == tok::Define) {
                // New constants have to be marked at once, because the statements that follow
                // expect constant tokens where the names are used.
                if (CompileDefineSections(c, machine)) MarkConstantTokens(c);
            } else if (!CompileDeclaration(c, code, machine)) {
                // The first token that begins no declaration ends the area and stays at the
                // cursor.
                more = false;
            }
        });
        if (!more) break;
    }
}

void CompileParameters(Compiler& c, MachineEntry& machine) {
    ExpectToken(c, '(');
    machine.parameters.clear();
    if (AcceptToken(c, ')')) return;
    while (true) {
        ConsumeLineTokens(c, Walk::Definitions);
        uint16_t k;
        switch (CurrentToken(c)) {
            case tok::Word: k = 0x240; break;
            case tok::Matrix: k = 0x642; break;
            case tok::BMatrix: k = 0x641; break;
            case tok::StringKw: k = 0x688; break;
            // Throws, so k has a value whenever the code below is reached.
            default: ReportError(c, kMsgSyntax, "Invalid parameter declaration");
        }
        AdvanceToken(c, false);
        std::string name = ExpectName(c);
        // Checked before AddSymbol, so an eleventh parameter leaves no symbol behind. The list
        // keeps the order in which the parameters are written.
        if (machine.parameters.size() >= 10) ReportError(c, kMsgSyntax, "Too much parameter declaration");
        machine.parameters.push_back(AddSymbol(c, name, k, 1, static_cast<int16_t>(machine.number)));
        if (AcceptToken(c, ',')) continue;
        ExpectToken(c, ')');
        break;
    }
}

namespace {

// The scope of the machine whose header starts at `pos` (the MACHINE token).
int32_t MachineScopeAt(Compiler& c, size_t pos) {
    const std::string& b = c.tokens.buffer;
    // Steps over MACHINE and then over "(" or "$" to reach the number or name. A header cut short
    // gives the global scope.
    pos = SkipEmpty(b, TokenEnd(b, pos));
    if (pos >= b.size()) return kGlobalScope;
    pos = SkipEmpty(b, TokenEnd(b, pos));  // past "(" or "$"
    if (pos >= b.size()) return kGlobalScope;
    auto code = static_cast<unsigned char>(b[pos]);
    if (code != tok::Constant && code != tok::Identifier) return kGlobalScope;
    std::string text(b.c_str() + pos + 1);
    // A header with the number 12 gives scope 12 directly; a name is looked up, and the address of
    // its entry is the machine's number.
    if (IsDigitText(text)) return std::atoi(text.c_str());
    LookupResult r = LookupInTable(c, c.symbols.statesAndConstants, text, kGlobalScope, LookupMode::Use);
    if (r.entry && r.entry->kind == kind::MachineName) return r.entry->address;
    return kGlobalScope;
}

}  // namespace

// Runs over the whole buffer with its own position, following the machine scopes as it goes, so
// that a local constant is marked only inside its machine. It can be repeated after more constants
// are defined, since tokens already marked are passed over.
void MarkConstantTokens(Compiler& c) {
    std::string& b = c.tokens.buffer;
    int32_t scope = kGlobalScope;
    unsigned char previous = 0;
    size_t pos = 0;
    while (true) {
        pos = SkipEmpty(b, pos);
        if (pos >= b.size()) break;
        auto code = static_cast<unsigned char>(b[pos]);
        if (code == tok::EndOfInput) break;
        if (code == tok::Machine) scope = MachineScopeAt(c, pos);
        if (code == tok::EndMachine) scope = kGlobalScope;
        if (code == tok::Identifier) {
            std::string name(b.c_str() + pos + 1);
            LookupResult r =
                LookupInTable(c, c.symbols.statesAndConstants, name, static_cast<int16_t>(scope), LookupMode::Use);
            // After "$" a machine name stays an identifier. Elsewhere one code byte is replaced,
            // so token lengths and saved positions do not change.
            if (r.entry && !(r.entry->kind == kind::MachineName && previous == '$'))
                b[pos] = static_cast<char>(tok::Constant);
        }
        previous = code;
        pos = TokenEnd(b, pos);
    }
}

}  // namespace qvladder
