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

// The characters the lexer writes as their own codes (the keyword table
// turns ";" and the double quote into codes of their own first).
inline constexpr std::string_view kPunctuation = ",()=#!<>&|\";:*/+-$%@^";

enum class CodeForm : uint8_t { WithText, NoText, Punctuation };

// The constants of every token code (tokens.def).
#define TOKEN(name, code, form) constexpr unsigned char name = code;
#include "qvladder/tokens.def"
#undef TOKEN

constexpr bool HasText(unsigned char code) { return (code & 0x80) != 0 && code != EndOfInput; }

struct CodeRow {
    const char* name;
    unsigned char code;
    CodeForm form;
};

// The first row whose code an earlier row has, or -1.
template <size_t N>
constexpr std::ptrdiff_t FirstSharedCode(const CodeRow (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < i; ++j)
            if (rows[j].code == rows[i].code) return std::ptrdiff_t(i);
    return -1;
}

// The first row whose code is a punctuation character when its form does not
// say so, or says so of a code that is none; or -1.
template <size_t N>
constexpr std::ptrdiff_t FirstPunctuationMismatch(const CodeRow (&rows)[N]) {
    for (size_t i = 0; i < N; ++i) {
        bool punctuation = kPunctuation.find(char(rows[i].code)) != std::string_view::npos;
        if (punctuation != (rows[i].form == CodeForm::Punctuation)) return std::ptrdiff_t(i);
    }
    return -1;
}

// The first row whose code's high bit says text when its form says none, or
// the other way round; or -1.
template <size_t N>
constexpr std::ptrdiff_t FirstTextMismatch(const CodeRow (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (HasText(rows[i].code) != (rows[i].form == CodeForm::WithText)) return std::ptrdiff_t(i);
    return -1;
}

namespace detail {
// Reached with a row only for a faulty table: a throw is no constant
// expression, so the compilation stops there, under the function's name, and
// the compiler's note on the call shows the name and its row.
constexpr void two_token_names_share_a_code(const char*, std::ptrdiff_t row) {
    if (row != -1) throw "refused";
}
constexpr void a_token_code_and_the_punctuation_disagree(const char*, std::ptrdiff_t row) {
    if (row != -1) throw "refused";
}
constexpr void a_token_codes_high_bit_and_its_form_disagree(const char*, std::ptrdiff_t row) {
    if (row != -1) throw "refused";
}
}  // namespace detail

// Use as `static_assert(RequireSoundCodes(table));`.
template <size_t N>
consteval bool RequireSoundCodes(const CodeRow (&rows)[N]) {
    std::ptrdiff_t shared = FirstSharedCode(rows);
    detail::two_token_names_share_a_code(shared == -1 ? "" : rows[shared].name, shared);
    std::ptrdiff_t punctuation = FirstPunctuationMismatch(rows);
    detail::a_token_code_and_the_punctuation_disagree(punctuation == -1 ? "" : rows[punctuation].name, punctuation);
    std::ptrdiff_t text = FirstTextMismatch(rows);
    detail::a_token_codes_high_bit_and_its_form_disagree(text == -1 ? "" : rows[text].name, text);
    return true;
}

// Every token code with its name and form.
inline constexpr CodeRow kTokenCodes[] = {
#define TOKEN(name, code, form) {#name, name, CodeForm::form},
#include "qvladder/tokens.def"
#undef TOKEN
};
static_assert(RequireSoundCodes(kTokenCodes));

}  // namespace tok

struct Keyword {
    const char* text;
    unsigned char code;
};
// Searched in order for the capitalised text; several texts share a code.
inline constexpr std::array KeywordTable = std::to_array<Keyword>({
    {"\n", tok::EndOfLine},     {";", tok::Separator},     {"\"", tok::String},
    {"++", tok::Increment},     {"--", tok::Decrement},    {"ANALOGIC", tok::Analogic},
    {"AND", tok::And},          {"BEGIN", tok::Begin},     {"BMATRIX", tok::BMatrix},
    {"CBMATRIX", tok::CBMatrix}, {"CMATRIX", tok::CMatrix}, {"CWMATRIX", tok::CMatrix},
    {"CONSTANTS", tok::Constant}, {"CONSTANT", tok::Constant}, {"DEFINE", tok::Define},
    {"DELAY", tok::Delay},      {"DIGITAL", tok::Digital}, {"DISPLAY", tok::Display},
    {"ELSE", tok::Else},        {"ELSEIF", tok::ElseIf},   {"ELSIF", tok::ElseIf},
    {"END", tok::End},          {"ENDMACHINE", tok::EndMachine}, {"EXTERNAL", tok::External},
    {"FUNCTIONS", tok::Function}, {"FUNCTION", tok::Function}, {"GOTO", tok::Goto},
    {"GLOBAL", tok::Global},    {"INPUT", tok::Input},     {"IF", tok::If},
    {"IMAGE", tok::Image},      {"KEYBOARD", tok::Keyboard}, {"LADDER", tok::Ladder},
    {"LCD", tok::Lcd},          {"LOCAL", tok::Local},     {"MACHINE", tok::Machine},
    {"MATRIX", tok::Matrix},    {"WMATRIX", tok::Matrix},  {"OR", tok::Or},
    {"OUTPUT", tok::Output},    {"RESET", tok::Reset},     {"RETURN", tok::Return},
    {"SET", tok::Set},          {"SLEEP", tok::Sleep},     {"STATE", tok::State},
    {"STRING", tok::StringKw},  {"THEN", tok::Then},       {"VMATRIX", tok::VMatrix},
    {"VBMATRIX", tok::VBMatrix}, {"VWMATRIX", tok::VMatrix}, {"WAKEUP", tok::Wakeup},
    {"WORD", tok::Word},        {"XMATRIX", tok::XMatrix}, {"XBMATRIX", tok::XBMatrix},
    {"XWMATRIX", tok::XMatrix}, {"NATIVE", tok::Native},
});
constexpr size_t kKeywordCount = KeywordTable.size();

// The first keyword row whose text an earlier row has (the search would
// never reach it), or -1.
template <size_t N>
constexpr std::ptrdiff_t FirstRepeatedKeyword(const std::array<Keyword, N>& rows) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < i; ++j)
            if (std::string_view(rows[j].text) == rows[i].text) return std::ptrdiff_t(i);
    return -1;
}
namespace detail {
constexpr void a_keyword_text_stands_on_two_rows(const char*, std::ptrdiff_t row) {
    if (row != -1) throw "refused";
}
}  // namespace detail
template <size_t N>
consteval bool RequireFindableKeywords(const std::array<Keyword, N>& rows) {
    std::ptrdiff_t repeated = FirstRepeatedKeyword(rows);
    detail::a_keyword_text_stands_on_two_rows(repeated == -1 ? "" : rows[repeated].text, repeated);
    return true;
}
static_assert(RequireFindableKeywords(KeywordTable));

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
