/*
 * Reads the token stream, one string in which a token is a code byte, followed for some codes by a
 * text and a closing zero byte. Zero bytes between tokens are filler. The cursor in c.tokens marks
 * the current token, and lastCode and lastPos remember the one last taken, so its text can be read
 * afterwards. The parsing calls peek at the cursor, then go through Consume to step on. Line
 * changes take a separate path that writes source markers to the module and refreshes the current
 * line number used by messages.
 */
#include "qvladder/tokens.h"

#include <cstdlib>

#include "qvladder/asmout.h"
#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"

namespace qvladder {

// Needs the whole word in the same case. The 0 for "no keyword" cannot be mistaken for a token,
// since a zero byte in the buffer is filler.
unsigned char LookupKeyword(std::string_view text) {
    for (const Keyword& k : KeywordTable)
        if (text == k.text) return k.code;
    return 0;
}

// Gives the buffer's size if nothing but filler is left, which CodeAt then reads as the end of
// input.
size_t SkipEmpty(const std::string& buffer, size_t pos) {
    while (pos < buffer.size() && buffer[pos] == '\0') ++pos;
    return pos;
}

// Gives the position just behind a token, its closing zero included. An identifier X at position 4
// occupies 4 to 6, so the result is 7. A text without a closing zero runs to the end of the
// buffer.
size_t TokenEnd(const std::string& buffer, size_t pos) {
    if (pos >= buffer.size()) return buffer.size();
    auto code = static_cast<unsigned char>(buffer[pos]);
    if (code == tok::EndOfInput) return pos;  // the end of input is never stepped over
    if (!tok::HasText(code)) return pos + 1;
    size_t nul = buffer.find('\0', pos + 1);
    return nul == std::string::npos ? buffer.size() : nul + 1;
}

namespace {

// Reading past the end gives EndOfInput, so callers need no bounds test. The cast matters because
// codes above 127 are negative where char is signed.
unsigned char CodeAt(const std::string& buffer, size_t pos) {
    return pos < buffer.size() ? static_cast<unsigned char>(buffer[pos]) : tok::EndOfInput;
}

// The result points into the buffer and holds only until the buffer changes; it is empty for codes
// without a text.
std::string_view TextAt(const std::string& buffer, size_t pos) {
    if (pos >= buffer.size() || !tok::HasText(CodeAt(buffer, pos))) return {};
    size_t end = TokenEnd(buffer, pos);
    // Leaves out the closing zero if there is one. For X at position 4 the token ends at 7 and the
    // text at 6, which leaves one character from position 5.
    size_t textEnd = end > pos + 1 && end <= buffer.size() && buffer[end - 1] == '\0' ? end - 1 : end;
    return std::string_view(buffer).substr(pos + 1, textEnd - pos - 1);
}

// Steps over one token. Without remember the last token stays as it was, which lets separators and
// line information pass unnoticed. At the end of input the cursor stays put.
void Consume(Compiler& c, bool remember) {
    TokenStream& t = c.tokens;
    t.cursor = SkipEmpty(t.buffer, t.cursor);
    if (remember) {
        t.lastCode = CodeAt(t.buffer, t.cursor);
        t.lastPos = t.cursor;
    }
    t.cursor = TokenEnd(t.buffer, t.cursor);
}

// Consumes an end-of-line token and the source-line tokens after it, writing
// each source line to the module as a marker.
void ConsumeLineInfo(Compiler& c) {
    TokenStream& t = c.tokens;
    // The outer loop takes several line ends in a row in one call. The marker must be written
    // before Consume, while the cursor is still on the text.
    while (CurrentToken(c) == tok::EndOfLine) {
        Consume(c, false);
        while (CurrentToken(c) == tok::SourceLine) {
            EmitSourceLineMarker(c, TextAt(t.buffer, t.cursor));
            Consume(c, false);
        }
    }
}

}  // namespace

// Moves the cursor over filler but not over the token. Functions below call it just for that
// effect and ignore the result.
unsigned char CurrentToken(Compiler& c) {
    TokenStream& t = c.tokens;
    t.cursor = SkipEmpty(t.buffer, t.cursor);
    return CodeAt(t.buffer, t.cursor);
}

bool PeekToken(Compiler& c, unsigned char code) { return CurrentToken(c) == code; }

bool PeekTokenIn(Compiler& c, std::string_view codes) {
    if (codes.empty()) return false;
    unsigned char code = CurrentToken(c);
    for (char ch : codes)
        if (static_cast<unsigned char>(ch) == code) return true;
    return false;
}

// Counts tokens from the current one, which is 0, and leaves the cursor alone. Line ends and
// source lines count as tokens too.
unsigned char PeekAhead(Compiler& c, int n) {
    const std::string& b = c.tokens.buffer;
    size_t pos = SkipEmpty(b, c.tokens.cursor);
    for (int i = 0; i < n && pos < b.size(); ++i) pos = SkipEmpty(b, TokenEnd(b, pos));
    return CodeAt(b, pos);
}

bool AcceptToken(Compiler& c, unsigned char code) {
    if (CurrentToken(c) != code) return false;
    Consume(c, true);
    return true;
}

unsigned char NextToken(Compiler& c) {
    unsigned char code = CurrentToken(c);
    Consume(c, true);
    return code;
}

// Takes the token or reports what stands there instead, without consuming it. Recovery can then
// skip from that same place to the next line.
void ExpectToken(Compiler& c, unsigned char code) {
    unsigned char found = CurrentToken(c);
    if (found == code) {
        Consume(c, true);
        return;
    }
    std::string name = TokenName(code);
    // Without these words the program has no usable structure, so the error is fatal and does not
    // name the token found.
    if (code == tok::Machine || code == tok::EndMachine) ReportFatalAtNextLine(c, kMsgMissing, name);
    std::string what;
    if (found == tok::EndOfLine)
        what = "end of line";
    else if (tok::HasText(found))
        what = std::string(CurrentTokenText(c));
    else
        what = TokenName(found);
    ReportError(c, kMsgMissing, name + " - found " + what);
}

void SkipTokenText(Compiler& c) { Consume(c, false); }

// The flag is the reverse of Consume's: keep true preserves the last token, keep false replaces
// it.
void AdvanceToken(Compiler& c, bool keep) { Consume(c, !keep); }

unsigned char LastToken(Compiler& c) { return c.tokens.lastCode; }

std::string_view LastTokenText(Compiler& c) { return TextAt(c.tokens.buffer, c.tokens.lastPos); }

std::string_view CurrentTokenText(Compiler& c) {
    CurrentToken(c);
    return TextAt(c.tokens.buffer, c.tokens.cursor);
}

void ReplaceCurrentToken(Compiler& c, unsigned char code) {
    CurrentToken(c);
    TokenStream& t = c.tokens;
    // At the end of the buffer there is no byte to overwrite.
    if (t.cursor >= t.buffer.size()) return;
    // A code with a text may only replace another code with a text, and the
    // other way round, so the buffer keeps its layout.
    if (tok::HasText(code) != tok::HasText(CodeAt(t.buffer, t.cursor))) return;
    t.buffer[t.cursor] = static_cast<char>(code);
}

// An end-of-line token carries the number of the line it closes, so the search runs forward from
// the cursor to the next one. Without one, both numbers stay as they are. The text is copied
// because atoi needs a closing zero, which a view does not promise.
void ReadLineNumber(Compiler& c) {
    const std::string& b = c.tokens.buffer;
    size_t pos = SkipEmpty(b, c.tokens.cursor);
    while (pos < b.size() && CodeAt(b, pos) != tok::EndOfLine && CodeAt(b, pos) != tok::EndOfInput)
        pos = SkipEmpty(b, TokenEnd(b, pos));
    if (CodeAt(b, pos) != tok::EndOfLine) return;
    c.tokens.previousLine = c.diag.currentLine;
    c.diag.currentLine = std::atoi(std::string(TextAt(b, pos)).c_str());
}

// Leaves the last token untouched. The line number is read after the line ends are consumed, so it
// belongs to the new line; read earlier, it would be the old one.
void SkipToNextLine(Compiler& c) {
    TokenStream& t = c.tokens;
    while (true) {
        unsigned char code = CurrentToken(c);
        if (code == tok::EndOfLine || code == tok::EndOfInput) break;
        t.cursor = TokenEnd(t.buffer, t.cursor);
    }
    ConsumeLineInfo(c);
    ReadLineNumber(c);
}

// Does nothing in the middle of a line, so it may be called where a line end is merely possible.
void SkipLineInfo(Compiler& c) {
    if (CurrentToken(c) != tok::EndOfLine) return;
    ConsumeLineInfo(c);
    ReadLineNumber(c);
}

bool CheckStatementEnd(Compiler& c, bool quiet, size_t position) {
    const std::string& b = c.tokens.buffer;
    // A position of npos means the cursor. The check works on a local copy, so nothing is
    // consumed.
    size_t pos = SkipEmpty(b, position == std::string::npos ? c.tokens.cursor : position);
    unsigned char code = CodeAt(b, pos);
    switch (code) {
        case tok::Separator:
        case tok::EndOfLine:
        case tok::Begin:
        case tok::End:
        case tok::EndMachine:
        case tok::EndOfInput:
        case tok::If:
        case tok::ElseIf:
        case tok::Else:
            return true;
        case tok::State:
            // Looks one token further, since STATE with a parenthesis does not end the statement.
            if (CodeAt(b, SkipEmpty(b, TokenEnd(b, pos))) != '(') return true;
            break;
        default:
            break;
    }
    if (!quiet) ReportError(c, kMsgSyntax, "INVALID CHARACTERS");
    return false;
}

void ExpectEndOfLine(Compiler& c, bool marker) {
    if (CurrentToken(c) != tok::EndOfLine) ReportError(c, kMsgSyntax, "INVALID CHARACTERS");
    // The marker has to come before SkipToNextLine, which changes currentLine.
    if (marker) EmitLineMarker(c, c.diag.currentLine);
    SkipToNextLine(c);
}

// Names for error messages. Both parentheses share one name, so a message does not tell which was
// expected.
std::string TokenName(unsigned char code) {
    switch (code) {
        case '(':
        case ')':
            return "parenthesis";
        case ',':
            return "comma";
        case ':':
            return "double point";
        case tok::Assign:
            return "assignment";
        case tok::Machine:
            return "MACHINE";
        case tok::Ladder:
            return "LADDER";
        case tok::EndMachine:
            return "ENDMACHINE";
        case tok::Native:
            return "NATIVE";
        case '$':
            return "$";
        case tok::String:
            return "string";
        case tok::Constant:
            return "constant";
        case tok::Identifier:
            return "identifier";
        default:
            return "???";
    }
}

std::string TokenKindName(unsigned char code) {
    switch (code) {
        case tok::String:
            return "string";
        case tok::RawAsm:
            return "#ASM";
        case tok::Constant:
            return "constant";
        case tok::Identifier:
            return "keyword";
        case tok::InlineText:
            return "#INLINE";
        default:
            break;
    }
    // The first entry with the code wins, so the order of the table decides which spelling is
    // shown: CMATRIX, not CWMATRIX.
    for (const Keyword& k : KeywordTable)
        if (k.code == code) return k.text;
    // A code without a keyword is shown as its own character, which suits punctuation such as '('.
    return std::string(1, static_cast<char>(code));
}

}  // namespace qvladder
