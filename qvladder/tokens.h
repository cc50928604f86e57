// The token buffer that the preprocessor writes and every later step of the
// first pass walks with one shared cursor, the keyword table that gives most
// token codes, and the reader operations.
//
// Encoding: a token is one code byte; a code with the high bit set is followed
// by a NUL-terminated text, a code below 0x80 has none. NUL bytes between
// tokens are empty and skipped by every reader.
//
// The cursor always stands on a token boundary: consuming a token (Accept,
// Next, Expect, Advance) also steps over its text, which stays reachable
// through LastTokenText().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvladder {

struct Compiler;

namespace tok {
// Codes with a text.
constexpr unsigned char FileStart = 0x83;
constexpr unsigned char Separator = 0xA1;  // ";" (text: the column after it)
constexpr unsigned char RungFile = 0xA3;
constexpr unsigned char String = 0xA7;
constexpr unsigned char EndOfLine = 0xAB;  // text: the number of the line it ends
constexpr unsigned char Then = 0xBF;       // text: the column after it
constexpr unsigned char RawAsm = 0xC5;
constexpr unsigned char Constant = 0xC7;
constexpr unsigned char Identifier = 0xCD;
constexpr unsigned char InlineText = 0xCE;
constexpr unsigned char RungLine = 0xF1;
constexpr unsigned char SourceLine = 0xFE;  // text: line number, a blank, the source text
constexpr unsigned char EndOfInput = 0xFF;  // no text; ends the buffer
// Codes without a text.
constexpr unsigned char FileEnd = 'E';
constexpr unsigned char Assign = '?';    // ":="
constexpr unsigned char NotEqual = '#';  // "#" and "!="
constexpr unsigned char LessEqual = 'g';
constexpr unsigned char GreaterEqual = 'l';
constexpr unsigned char Increment = 'I';
constexpr unsigned char Decrement = 'D';
constexpr unsigned char Analogic = 'n';
constexpr unsigned char And = 'A';
constexpr unsigned char Begin = '{';
constexpr unsigned char BMatrix = 'm';
constexpr unsigned char CBMatrix = 'C';
constexpr unsigned char CMatrix = 'c';
constexpr unsigned char Define = 'F';
constexpr unsigned char Delay = 'y';
constexpr unsigned char Digital = 'd';
constexpr unsigned char Display = 'Y';
constexpr unsigned char Else = 'e';
constexpr unsigned char ElseIf = 'f';
constexpr unsigned char End = '}';
constexpr unsigned char EndMachine = 'h';
constexpr unsigned char External = 'q';
constexpr unsigned char Function = '$';
constexpr unsigned char Goto = 'G';
constexpr unsigned char Global = 'b';
constexpr unsigned char Input = 'N';
constexpr unsigned char If = 'i';
constexpr unsigned char Image = 'B';
constexpr unsigned char Keyboard = 'k';
constexpr unsigned char Ladder = 'a';
constexpr unsigned char Lcd = 'Q';
constexpr unsigned char Local = 'L';
constexpr unsigned char Machine = 'H';
constexpr unsigned char Matrix = 'M';
constexpr unsigned char Or = 'O';
constexpr unsigned char Output = 'o';
constexpr unsigned char Reset = 'R';
constexpr unsigned char Return = 'r';
constexpr unsigned char Set = 'S';
constexpr unsigned char Sleep = 'p';
constexpr unsigned char State = 'T';
constexpr unsigned char StringKw = 's';
constexpr unsigned char VMatrix = 'V';
constexpr unsigned char VBMatrix = 'v';
constexpr unsigned char Wakeup = 'w';
constexpr unsigned char Word = 'W';
constexpr unsigned char XMatrix = 'X';
constexpr unsigned char XBMatrix = 'x';
constexpr unsigned char Native = 't';

constexpr bool HasText(unsigned char code) { return (code & 0x80) != 0 && code != EndOfInput; }
}  // namespace tok

struct Keyword {
    const char* text;
    unsigned char code;
};
constexpr size_t kKeywordCount = 56;
extern const std::array<Keyword, kKeywordCount> KeywordTable;
// The code of a capitalised text in the keyword table (first match), 0 when absent.
unsigned char LookupKeyword(std::string_view text);

struct TokenStream {
    std::string buffer;  // the token buffer
    size_t cursor = 0;
    unsigned char lastCode = 0;
    size_t lastPos = 0;  // position of the last consumed token's code byte
    int32_t previousLine = 0;
};

// Readers: every operation first skips empty bytes.
unsigned char CurrentToken(Compiler& c);
bool PeekToken(Compiler& c, unsigned char code);
bool PeekTokenIn(Compiler& c, std::string_view codes);
unsigned char PeekAhead(Compiler& c, int n);
bool AcceptToken(Compiler& c, unsigned char code);
unsigned char NextToken(Compiler& c);
// Consumes `code` or reports "Missing" (fatal at next line for MACHINE and
// ENDMACHINE, else a recoverable error).
void ExpectToken(Compiler& c, unsigned char code);
void SkipTokenText(Compiler& c);
void AdvanceToken(Compiler& c, bool keep);
unsigned char LastToken(Compiler& c);
// The text of the last consumed token ("" for a code without text).
std::string_view LastTokenText(Compiler& c);
// The text of the token at the cursor ("" for a code without text).
std::string_view CurrentTokenText(Compiler& c);
void ReplaceCurrentToken(Compiler& c, unsigned char code);
void ReadLineNumber(Compiler& c);
void SkipToNextLine(Compiler& c);
void SkipLineInfo(Compiler& c);
// With `position` (npos: the cursor) the token there is checked.
bool CheckStatementEnd(Compiler& c, bool quiet, size_t position = std::string::npos);
void ExpectEndOfLine(Compiler& c, bool marker);
std::string TokenName(unsigned char code);
std::string TokenKindName(unsigned char code);

// Position just past the token whose code byte is at `pos`.
size_t TokenEnd(const std::string& buffer, size_t pos);
// First non-empty position at or after `pos`.
size_t SkipEmpty(const std::string& buffer, size_t pos);

}  // namespace qvladder
