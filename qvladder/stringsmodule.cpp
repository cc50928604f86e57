// The strings-and-constants module (the compile date and time, every string
// and constant matrix of the program, at the offsets the first pass gave
// them) and the sections of the symbol listing that follow the modules.
#include <algorithm>
#include <cstdlib>

#include "qvladder/asmout.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/errors.h"
#include "qvladder/symbols.h"
#include "qvladder/tableparts.h"
#include "qvladder/tokens.h"
#include "platform/clock.h"

namespace qvladder {

namespace {

void Line(Compiler& c, const std::string& text) { WriteAsmLine(c, text); }

// A byte that passes may stand inside a quoted DB text. The parameter is unsigned so that accented
// letters, 0x80 and up, fail the range test and are written as numbers.
bool PlainCharacter(unsigned char ch) {
    if (ch < 0x20 || ch > 0x7F) return false;
    return ch != '\'' && ch != '"' && ch != '{' && ch != '}' && ch != ',' && ch != '\\' && ch != ';';
}

// Runs of plain characters in quotes, every other byte as a number, and the
// terminating 0.
void WriteStringBytes(Compiler& c, const std::string& text) {
    // The text A,B gives DB "A", DB 02cH, DB "B" and DB 0, since the comma is no plain character.
    size_t i = 0;
    while (i < text.size()) {
        // Without the cast a char above 0x7F could be negative, and the %02x below would print it
        // with leading f digits.
        auto ch = static_cast<unsigned char>(text[i]);
        if (!PlainCharacter(ch)) {
            // The 0 in front keeps the number starting with a digit: byte 0xE7 becomes 0e7H, which
            // would otherwise read as a name.
            Line(c, Format("\tDB\t0%02xH", ch));
            ++i;
            continue;
        }
        // The byte at i is already known to be plain, so the run holds at least one character and
        // i moves on in every round.
        size_t end = i;
        while (end < text.size() && PlainCharacter(static_cast<unsigned char>(text[end]))) ++end;
        Line(c, "\tDB\t\"" + text.substr(i, end - i) + "\"");
        i = end;
    }
    // An empty text skips the loop and consists of this byte alone.
    Line(c, "\tDB\t0");
}

// These tokens carry line and file positions, not values, and may stand between two values of a
// matrix.
bool IsLineToken(unsigned char code) {
    return code == tok::EndOfLine || code == tok::SourceLine || code == tok::FileStart || code == tok::FileEnd ||
           code == tok::RungFile || code == tok::RungLine;
}

// The initial values of a constant matrix, read again from the token buffer
// (constants or constant names, separated by commas, over several lines).
std::vector<int32_t> MatrixValues(Compiler& c, size_t pos, int32_t scope) {
    // Values are read until one is not followed by a comma, or until no constant follows a comma.
    // Line tokens are passed over both before a value and before its comma, so a row may break at
    // either place.
    const std::string& b = c.tokens.buffer;
    std::vector<int32_t> values;
    auto skipLines = [&] {
        while ((pos = SkipEmpty(b, pos)) < b.size() && IsLineToken(static_cast<unsigned char>(b[pos])))
            pos = TokenEnd(b, pos);
    };
    // EvalConstantToken resolves names through c.currentScope, so the scope of the matrix has to
    // be in force while its values are read.
    int32_t saved = c.currentScope;
    c.currentScope = scope;
    while (true) {
        skipLines();
        if (pos >= b.size() || static_cast<unsigned char>(b[pos]) != tok::Constant) break;
        size_t end = TokenEnd(b, pos);
        // The token is its code byte, the text and one closing byte: a token of 5 bytes holds 3
        // characters of text.
        std::string text = b.substr(pos + 1, end - pos - 2);
        values.push_back(EvalConstantToken(c, text));
        pos = end;
        skipLines();
        if (pos >= b.size() || b[pos] != ',') break;
        ++pos;
    }
    c.currentScope = saved;
    return values;
}

void ReportCorruptTable(Compiler& c, const SymbolEntry& e) {
    ReportErrorLine(c, kMsgCorruptTable, e.file, e.line);
}

// The count parameter is the offset of the next byte to write, shared with WriteConstantMatrix.
// Entries have to come in an order where new texts have rising offsets, or a text would be taken
// for one already written.
void WriteString(Compiler& c, const SymbolEntry& e, int32_t& count, std::string& listing) {
    if (e.extra >= c.symbols.strings.size()) {
        ReportCorruptTable(c, e);
        return;
    }
    const StringEntry& s = c.symbols.strings[e.extra];
    const int32_t key = std::abs(e.address);
    // Allocate stores the offset of a NamedString negated and turns its kind into String, so the
    // sign is what tells it apart here; offset 0 has no sign and takes this branch too. Such a
    // string gets a public label, the others a comment and a listing line.
    if (e.address < 1) {
        std::string label = "_" + e.name;
        WriteEquate(c, label, 0, c.asmOut.moduleCounter);
        Line(c, Format(" PUBLIC %s\n%s:", label.c_str(), label.c_str()));
    } else if (!e.name.empty()) {
        Line(c, ";" + e.name);
        WriteListingLine(listing, Format("%s %d (%d,0%02XH) STRING", e.name.c_str(), e.size, e.address, e.bank));
    }
    // With a first string of size 6 at offset 0, count becomes 6. A second symbol at offset 0 is
    // below it and adds no bytes, while the next text, at 6, is written.
    if (key < count) return;  // the same text, written for an earlier string
    count += e.size;
    WriteStringBytes(c, s.text);
}

// The symbol table holds only the token position and the number of values, so the values are
// evaluated again here. The count moves by what is really written, one or two bytes a value.
void WriteConstantMatrix(Compiler& c, const SymbolEntry& e, int32_t& count, std::string& listing) {
    const bool bytes = e.kind == kind::ConstByteMatrix;
    if (e.extra >= c.symbols.strings.size()) {
        ReportCorruptTable(c, e);
        return;
    }
    const StringEntry& s = c.symbols.strings[e.extra];
    Line(c, ";" + e.name);
    WriteListingLine(listing, Format("%s %d (%d,0%02XH) %s", e.name.c_str(), e.size, e.address, e.bank,
                                     bytes ? "CBMATRIX" : "CWMATRIX"));
    // The sign of a scope is only a usage mark; its magnitude is the scope number.
    std::vector<int32_t> values = MatrixValues(c, s.tokenPos, std::abs(e.scope));
    for (int32_t v : values) {
        Line(c, Format(bytes ? "\tDB\t%d" : "\tDW\t%d", v));
        count += bytes ? 1 : 2;
    }
    // The first pass laid out the offsets after this matrix from s.length, so a different number
    // of values would shift everything behind it.
    if (values.size() != s.length) ReportCorruptTable(c, e);
}

}  // namespace

void WriteStringsModule(Compiler& c, std::string& listing) {
    OpenAsmModule(c, 0, 0);
    WriteModulePrologue(c, true);
    const int32_t guard = c.asmOut.moduleCounter;
    // One reading of the clock serves both the date and the time.
    const std::tm now = platform::clock::localNow();
    Line(c, "\n;----- INFORMACOES DE CONTROLE ------\n");
    WriteEquate(c, "_PRGDATE", 0, guard);
    // The day is the high byte and the month, counted from 1, the low byte: 15 March gives 15 *
    // 256 + 3 = 3843, written 0f03H. As a day is at most 31, the first hex digit is 0 or 1 and the
    // number needs no extra 0.
    Line(c, Format(" PUBLIC _PRGDATE\n_PRGDATE:\tdw\t%04xH,%d", static_cast<unsigned>(now.tm_mday * 256 + now.tm_mon + 1),
                   now.tm_year + 1900));
    WriteEquate(c, "_PRGTIME", 0, guard);
    Line(c, Format(" PUBLIC _PRGTIME\n_PRGTIME:\tdb\t%d,%d,0", now.tm_hour, now.tm_min));
    WriteAsmLine(c, "\n;----- TABELA DE STRINGS E CONSTANTES ------", &listing);
    WriteEquate(c, "_STRINGS", 0, guard);
    Line(c, " PUBLIC _STRINGS\n_STRINGS:");

    int32_t count = 0;
    // Index order is the order of creation, which the running count relies on. Kinds other than
    // strings and constant matrices write nothing.
    for (const SymbolEntry* e : SortSymbolsByIndex(c)) {
        WithRecovery([&] {
            if (e->kind == kind::String)
                WriteString(c, *e, count, listing);
            else if (e->kind == kind::ConstByteMatrix || e->kind == kind::ConstWordMatrix)
                WriteConstantMatrix(c, *e, count, listing);
        });
    }
    CloseMachineModule(c);
}

// Besides writing the listing, this reports word variables that were used without a declaration or
// declared without a use, so it has to run after all code has been compiled.
void WriteListingSections(Compiler& c, std::string& listing) {
    WriteListingLine(listing, "\n;----- TABELA DE IMAGENS ------");
    for (const ImageEntry& image : c.symbols.images) {
        const SymbolEntry* e = SymbolByIndex(c, image.symbolIndex);
        if (!e) continue;
        WriteListingLine(listing, Format("%s %d (%d,0%02XH) %s", image.name.c_str(), e->size, e->address, e->bank,
                                         Upper(image.path).c_str()));
    }

    const std::vector<SymbolEntry*> byIndex = SortSymbolsByIndex(c);
    WriteListingLine(listing, "\n;----- TABELA DE VARIAVEIS EXTENDIDAS ------");
    for (const SymbolEntry* e : byIndex) {
        if (e->kind != kind::ExtWordMatrix && e->kind != kind::ExtByteMatrix) continue;
        bool words = e->kind == kind::ExtWordMatrix;
        // The size of a matrix counts elements: 10 words are listed as 20 bytes and XWMATRIX(10).
        WriteListingLine(listing, Format("%s %d (%d,0%02XH) %s(%d)", e->name.c_str(), words ? 2 * e->size : e->size,
                                         e->address, e->bank, words ? "XWMATRIX" : "XBMATRIX", e->size));
    }

    WriteListingLine(listing, "\n;----- TABELA DE VARIAVEIS ------");
    for (const SymbolEntry* e : byIndex) {
        if (e->kind & kind::FunctionFlag) continue;
        std::string prefix, type;
        // Two bytes an element holds for all kinds listed below except the byte matrix, which
        // replaces it.
        int32_t bytes = 2 * e->size;
        if (e->kind & kind::ParameterFlag) {
            prefix = "@PARAM@";
            type = e->size == 1 ? "WORD" : "POINTER";
        } else if (e->kind == kind::Word) {
            type = "WORD";
            // FindOrDeclareVariable has Allocate negate the address of a variable first met in
            // use, so a negative address means that no declaration supplied it.
            if (e->address < 0) {
                ReportErrorLine(c, kMsgUsedNotDefined, e->file, e->line, e->name);
            } else if (e->scope < 0) {
                ReportWarning(c, e->file, e->line, kMsgNone, "Identifier defined but not used - " + e->name);
            }
        } else if (e->kind == kind::WordMatrix) {
            type = Format("WMATRIX(%d)", e->size);
        } else if (e->kind == kind::ByteMatrix) {
            bytes = e->size;
            type = Format("BMATRIX(%d)", e->size);
        } else {
            continue;
        }
        WriteListingLine(listing, Format("%s%s %d (%d,0%02XH) %s", prefix.c_str(), e->name.c_str(), bytes, e->address,
                                         e->bank, type.c_str()));
    }
    // A work variable gets its address only when AddSymbol meets its name again, so creation order
    // says nothing about its place in memory.
    for (const SymbolEntry* e : SortSymbolsByAddress(c))
        if (e->kind == kind::WorkVar)
            WriteListingLine(listing,
                             Format("%s %d (%d,0%02XH) WORD", e->name.c_str(), 2 * e->size, e->address, e->bank));
    listing += "\n";
}

}  // namespace qvladder
