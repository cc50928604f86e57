/*
 * Turns the bytes of the current source file into classified tokens, in layers that share one
 * SourceReader. ReadChar hands out pushed-back characters before file bytes, so lookahead and
 * macro values return through the same door. ScanToken cuts the next raw text out of that stream,
 * and NextSourceToken classifies it as keyword, name, constant or punctuation, asking the
 * directives for the value of a name. A macro value is pushed back and scanned again, which lets
 * it paste onto a word or contain further macros. The push-back store is a stack, so whatever is
 * to be read later must be pushed first.
 */
#include "qvladder/lexer.h"

#include <algorithm>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/directives.h"
#include "qvladder/tokens.h"

namespace qvladder {

namespace {

// Substitutions in a row that read nothing new from the file: beyond this a
// macro keeps expanding into itself.
constexpr int kSubstitutionLimit = 256;

bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }
bool IsHexDigit(int ch) { return IsDigit(ch) || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f'); }
// Expects a character IsHexDigit accepted. Setting bit 0x20 turns a capital into its small letter:
// 'B' (0x42) becomes 'b' (0x62), which gives 1 + 10 = 11.
int HexValue(int ch) { return IsDigit(ch) ? ch - '0' : (ch | 0x20) - 'a' + 10; }
char UpperChar(int ch) { return static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch); }

SourceReader& Reader(Compiler& c) { return *c.pp.reader; }

// Must run before lineStart moves on, since it copies from there up to `end`. Carriage returns are
// dropped and do not count towards the limit.
void CompleteLine(SourceReader& r, size_t end) {
    std::string text;
    for (size_t i = r.lineStart; i < end && text.size() < kLineCaptureLimit; ++i)
        if (r.data[i] != '\r') text += r.data[i];
    r.lastLineText = text;
}

[[noreturn]] void EndOfFileNotExpected(Compiler& c) { ReportFatalAtNextLine(c, kMsgEndOfFile, ""); }

// The character after a backslash inside a string or character constant.
int Escape(Compiler& c, char quote) {
    int ch = ReadChar(c);
    if (ch == kEndMark) EndOfFileNotExpected(c);
    // A backslash does not continue a string or constant on the next line.
    if (ch == '\n') ReportFatalAtNextLine(c, kMsgMissing, std::string(1, quote));
    if (IsDigit(ch)) {
        int value = ch - '0';
        // The first digit is already in `value`, so at most six decimal digits are taken, and the
        // result is cut to a byte: \300 gives 300 & 0xFF = 44.
        for (int count = 1; count < 6; ++count) {
            int next = ReadChar(c);
            if (!IsDigit(next)) {
                PushBackChar(c, next);
                break;
            }
            value = value * 10 + (next - '0');
        }
        return value & 0xFF;
    }
    switch (ch) {
        case 'x': {
            int high = ReadChar(c);
            // Without two hexadecimal digits the escape is a plain x, and what followed it is read
            // again as ordinary text.
            if (!IsHexDigit(high)) {
                PushBackChar(c, high);
                return 'x';
            }
            int low = ReadChar(c);
            if (!IsHexDigit(low)) {
                // The later character goes back first: for \x4g, g and then 4 are pushed, so 4 is
                // read before g.
                PushBackChar(c, low);
                PushBackChar(c, high);
                return 'x';
            }
            return HexValue(high) * 16 + HexValue(low);
        }
        case 'n': return 10;
        case 'a': return 7;
        case 'b': return 8;
        case 'e': return 27;
        case 'f': return 12;
        case 'r': return 13;
        case 't': return 9;
        case 'v': return 11;
        // Other characters stand for themselves, which is how a quote or a backslash gets into the
        // text.
        default: return ch;
    }
}

ScannedText ScanString(Compiler& c) {
    ScannedText s;
    s.kind = TextKind::String;
    // A NUL byte would end the token's text: the string ends there.
    bool cut = false;
    while (true) {
        int ch = ReadChar(c);
        if (ch == kEndMark) EndOfFileNotExpected(c);
        if (ch == '\n') ReportFatalAtNextLine(c, kMsgMissing, "\"");
        if (ch == '"') break;
        // Decoded after the test for the closing quote, so an escaped quote does not end the
        // string.
        if (ch == '\\') ch = Escape(c, '"');
        if (ch == 0) cut = true;
        // The rest is still read, so that scanning resumes behind the closing quote and a missing
        // quote is still reported. "ab\0cd" yields ab.
        if (cut) continue;
        if (s.text.size() >= kTokenTextLimit) ReportFatalAtNextLine(c, kMsgStringAreaOverflow, "");
        s.text += static_cast<char>(ch);
    }
    return s;
}

ScannedText ScanCharConstant(Compiler& c) {
    int ch = ReadChar(c);
    if (ch == kEndMark) EndOfFileNotExpected(c);
    // An empty constant is refused here too: a quote right after the opening one leaves no
    // character.
    if (ch == '\n' || ch == '\'') ReportFatalAtNextLine(c, kMsgMissing, "'");
    if (ch == '\\') ch = Escape(c, '\'');
    int close = ReadChar(c);
    if (close == kEndMark) EndOfFileNotExpected(c);
    if (close != '\'') ReportFatalAtNextLine(c, kMsgMissing, "'");
    // The constant travels as the decimal text of its code, so 'A' becomes "65".
    return ScannedText{std::to_string(ch), TextKind::CharConstant};
}

// After "$(": reads a name and ")" and pushes back the name's value. False
// (with everything read pushed back, "(" included) when there is no name and
// ")", or the name is defined without a value.
bool Substitute(Compiler& c, bool atTokenStart) {
    // The "$" stays with the caller: after a false result it must push it back or return it as a
    // token.
    std::string chars;
    int ch = ReadChar(c);
    while (IsWordChar(ch) && chars.size() < kTokenTextLimit) {
        chars += static_cast<char>(ch);
        ch = ReadChar(c);
    }
    // A name that reaches the length limit also ends here, because the character that stopped the
    // loop is then not ")".
    if (ch != ')' || chars.empty()) {
        PushBackChar(c, ch);
        PushBackText(c, "(" + chars);
        return false;
    }
    std::string name = Upper(chars);
    DirectiveValue v = ResolveDirective(c, name);
    if (v.defined && v.valueless) {
        PushBackText(c, "(" + chars + ")");
        // ScanWord passes false and pushes the "$" back, so the same text comes round again at the
        // start of a token and the error is reported then, once.
        if (atTokenStart)
            ReportErrorNoUnwind(c, kMsgSyntax, "invalid identificator \"" + name + "\" in macro expansion", true);
        return false;
    }
    // Reading a byte from the file resets the count. If A has the value $(A), every round is fed
    // from the push-back store alone, and the 257th substitution ends the run.
    if (++Reader(c).substitutions > kSubstitutionLimit) ReportFatalAtNextLine(c, kMsgSyntax, "invalid macro expansion");
    // An undefined name stands for itself in the case it was written: $(foo) reads on as foo.
    std::string value = v.defined ? v.value : chars;
    if (c.settings.echoSource) c.console.printErr("=>(" + value + ")");
    PushBackText(c, value);
    return true;
}

// Collects a word in upper case, pasting macro values into it: with N defined as 1, AB$(N) is read
// as AB1. A word may start with a digit, so numbers come through here as well.
ScannedText ScanWord(Compiler& c, int first) {
    ScannedText s;
    s.kind = TextKind::Word;
    s.text = UpperChar(first);
    while (true) {
        int ch = ReadChar(c);
        if (IsWordChar(ch)) {
            if (s.text.size() >= kTokenTextLimit) ReportFatalAtNextLine(c, kMsgNotRecognized, s.text.substr(0, 64));
            s.text += UpperChar(ch);
            continue;
        }
        if (ch == '$') {
            int next = ReadChar(c);
            // The value now waits in the push-back store, and the loop goes on reading it as part
            // of this word.
            if (next == '(' && Substitute(c, false)) continue;
            // After a failed substitution the "(" is already back. In both cases "$" is pushed
            // last, so that it is read first.
            if (next != '(') PushBackChar(c, next);
            PushBackChar(c, '$');
            break;
        }
        PushBackChar(c, ch);
        break;
    }
    return s;
}

struct DirectPrefix {
    const char* name;
    int high;
};
// Whole names are compared, so the order of the entries does not matter. Valid numbers run from 1
// to `high`: $K:512 is accepted, $K:513 is not.
constexpr DirectPrefix kDirectPrefixes[] = {{"IW", 255}, {"OW", 255}, {"I", 255}, {"O", 255}, {"V", 255}, {"K", 512}};

// After "$": a direct operand form "$NAME:n" as one identifier text, or empty
// with everything read pushed back.
std::string DirectOperand(Compiler& c) {
    std::string nameChars;
    int ch = ReadChar(c);
    while (IsWordChar(ch) && nameChars.size() < 8) {
        nameChars += static_cast<char>(ch);
        ch = ReadChar(c);
    }
    if (ch != ':' || nameChars.empty()) {
        PushBackChar(c, ch);
        PushBackText(c, nameChars);
        return {};
    }
    std::string numberChars;
    int n = ReadChar(c);
    while (IsWordChar(n) && numberChars.size() < 8) {
        numberChars += static_cast<char>(n);
        n = ReadChar(c);
    }
    // Returned before the outcome is known: the character after the number belongs to the next
    // token whether the form is accepted or not.
    PushBackChar(c, n);
    std::string name = Upper(nameChars);
    std::string number = NumberText(Upper(numberChars));
    for (const DirectPrefix& p : kDirectPrefixes) {
        if (name != p.name || number.empty()) continue;
        long value = std::stol(number);
        // Built from the upper-case name and the numeric value, so the case used in the source
        // makes no difference.
        if (value >= 1 && value <= p.high) return "$" + name + ":" + std::to_string(value);
    }
    PushBackText(c, nameChars + ":" + numberChars);
    return {};
}

SourceToken NotRecognised(Compiler& c, const std::string& text, bool quiet) {
    if (!quiet) ReportFatalAtNextLine(c, kMsgNotRecognized, text);
    return SourceToken{0, false, text};
}

}  // namespace

bool IsWordChar(int ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || IsDigit(ch) || ch == '_';
}

int ReadChar(Compiler& c) {
    SourceReader& r = Reader(c);
    // Characters read again skip the echo, the line bookkeeping and the reset of the substitution
    // count, all of which happened or apply when a byte leaves the file.
    if (!r.pushBack.empty()) {
        int ch = r.pushBack.back();
        r.pushBack.pop_back();
        return ch;
    }
    const bool echo = c.settings.echoSource;
    if (r.pos < r.data.size()) {
        auto ch = static_cast<unsigned char>(r.data[r.pos++]);
        r.substitutions = 0;
        r.lastWasNewline = ch == '\n';
        if (ch == '\n') {
            // `pos` is already past the newline, so pos - 1 leaves it out of the captured text.
            CompleteLine(r, r.pos - 1);
            r.lineStart = r.pos;
            ++r.physicalLine;
            if (echo) c.console.printErr(Format("\r\n%d: ", r.physicalLine));
        } else if (ch != '\r' && echo) {
            c.console.printErr(std::string(1, static_cast<char>(ch)));
        }
        return ch;
    }
    // A last line without a newline gets one made up, a single time, so that it ends like the
    // others. lastWasNewline starts true, so an empty file goes straight to the end mark.
    if (!r.lastWasNewline && !r.finalNewlineSent) {
        r.finalNewlineSent = true;
        CompleteLine(r, r.data.size());
        r.lineStart = r.data.size();
        ++r.physicalLine;
        if (echo) c.console.printErr(Format("\r\n%d: ", r.physicalLine));
        return '\n';
    }
    // Repeated on every further read; 256 lies outside the byte range, so no character can be
    // mistaken for it.
    return kEndMark;
}

void PushBackChar(Compiler& c, int ch) {
    SourceReader& r = Reader(c);
    // Also stops a macro whose value keeps growing as it expands.
    if (r.pushBack.size() >= kPushBackLimit) ReportFatalAtNextLine(c, kMsgSyntax, "invalid macro expansion");
    r.pushBack.push_back(ch);
}

void PushBackText(Compiler& c, std::string_view text) {
    // Pushed from the end, so the first character comes out first. The cast keeps bytes above 127
    // from turning into negative numbers.
    for (auto it = text.rbegin(); it != text.rend(); ++it) PushBackChar(c, static_cast<unsigned char>(*it));
}

int SkipBlanksAndComments(Compiler& c) {
    while (true) {
        int ch = ReadChar(c);
        if (ch == ' ' || ch == '\t' || ch == '\r') continue;
        if (ch != '/') return ch;
        int next = ReadChar(c);
        if (next == '/') {
            do {
                ch = ReadChar(c);
            } while (ch != '\n' && ch != kEndMark);
            // The newline is not part of the comment: it goes back and is returned on the next
            // round, so the line still ends.
            PushBackChar(c, ch);
            continue;
        }
        if (next != '*') {
            PushBackChar(c, next);
            return '/';
        }
        while (true) {
            ch = ReadChar(c);
            if (ch == kEndMark) EndOfFileNotExpected(c);
            // No newline token comes out of a block comment, so its lines are counted here.
            if (ch == '\n') c.diag.currentLine = ++c.pp.lineCounter;
            if (ch != '*') continue;
            int after = ReadChar(c);
            if (after == '/') break;
            PushBackChar(c, after);
        }
    }
}

int32_t CurrentColumn(Compiler& c) {
    SourceReader& r = Reader(c);
    // Each pushed-back character is taken as one from the file. With lineStart 100, pos 108 and
    // one character pushed back, the column is 108 - 1 - 100 + 1 = 8. A long macro value waiting
    // to be read can bring it down to 1, not below.
    size_t filePos = r.pos >= r.pushBack.size() ? r.pos - r.pushBack.size() : 0;
    return static_cast<int32_t>(filePos > r.lineStart ? filePos - r.lineStart : 0) + 1;
}

ScannedText ScanToken(Compiler& c) {
    int ch = SkipBlanksAndComments(c);
    if (ch == '\n' || ch == kEndMark) {
        // The same token comes back on every call until the caller consumes the newline with
        // ReadChar.
        PushBackChar(c, ch);
        return ScannedText{ch == '\n' ? "\n" : "", ch == '\n' ? TextKind::Newline : TextKind::End};
    }
    if (ch == '"') return ScanString(c);
    if (ch == '\'') return ScanCharConstant(c);
    if (ch == '+' || ch == '-') {
        int next = ReadChar(c);
        // A doubled sign is one text, so "++" is not split into two tokens.
        if (next == ch) return ScannedText{std::string(2, static_cast<char>(ch)), TextKind::Punct};
        PushBackChar(c, next);
    }
    if (IsWordChar(ch)) return ScanWord(c, ch);
    return ScannedText{std::string(1, static_cast<char>(ch)), TextKind::Punct};
}

SourceToken NextSourceToken(Compiler& c, bool nameContext, bool quiet) {
    while (true) {
        // The loop comes round again only after a substitution at the start of a token, to scan
        // the pushed-back value.
        ScannedText s = ScanToken(c);
        switch (s.kind) {
            case TextKind::Newline:
                return SourceToken{tok::EndOfLine, true, "\n"};
            case TextKind::End:
                return SourceToken{tok::EndOfInput, true, ""};
            case TextKind::String:
                return SourceToken{tok::String, true, s.text};
            case TextKind::CharConstant:
                return SourceToken{tok::Constant, true, s.text};
            case TextKind::Word: {
                // Keywords are looked up before directives and before nameContext, so a directive
                // cannot replace a keyword.
                if (unsigned char kw = LookupKeyword(s.text))
                    return SourceToken{kw, true, kw == tok::Constant ? std::string() : s.text};
                char first = s.text[0];
                if ((first >= 'A' && first <= 'Z') || first == '_') {
                    if (nameContext) return SourceToken{tok::Identifier, true, s.text};
                    // Unlike $(NAME), a bare name is not pushed back as its value: the value comes
                    // out whole as one token and is not expanded again.
                    DirectiveValue v = ResolveDirective(c, s.text);
                    if (!v.defined) return SourceToken{tok::Identifier, true, s.text};
                    if (v.valueless) return NotRecognised(c, s.text, quiet);
                    if (v.form == DirectiveForm::String) return SourceToken{tok::String, true, v.value};
                    if (v.form == DirectiveForm::Constant) return SourceToken{tok::Constant, true, v.value};
                    unsigned char kw = LookupKeyword(v.value);
                    return SourceToken{kw ? kw : tok::Identifier, true, v.value};
                }
                std::string number = NumberText(s.text);
                if (!number.empty()) return SourceToken{tok::Constant, true, number};
                return NotRecognised(c, s.text, quiet);
            }
            case TextKind::Punct:
                break;
        }
        // Two-character texts such as "++" can be recognised only here, as the punctuation test
        // below takes single characters.
        if (unsigned char kw = LookupKeyword(s.text)) return SourceToken{kw, true, s.text};
        const char ch = s.text[0];
        // Consumes the next character only on a match, so that "<" followed by anything else
        // leaves that character for the next token.
        auto followedBy = [&](char want) {
            int next = ReadChar(c);
            if (next == want) return true;
            PushBackChar(c, next);
            return false;
        };
        switch (ch) {
            case '$': {
                int next = ReadChar(c);
                if (next == '(') {
                    if (Substitute(c, true)) continue;
                    return SourceToken{'$', true, "$"};
                }
                // DirectOperand reads the name from its first character, so that character has to
                // go back first.
                PushBackChar(c, next);
                std::string direct = DirectOperand(c);
                if (!direct.empty()) return SourceToken{tok::Identifier, true, direct};
                return SourceToken{'$', true, "$"};
            }
            case ':':
                if (followedBy('=')) return SourceToken{tok::Assign, true, ":="};
                break;
            case '!':
                if (followedBy('=')) return SourceToken{tok::NotEqual, true, "!="};
                break;
            case '<':
                if (followedBy('=')) return SourceToken{tok::LessEqual, true, "<="};
                break;
            case '>':
                if (followedBy('=')) return SourceToken{tok::GreaterEqual, true, ">="};
                break;
            default:
                break;
        }
        if (s.text.size() == 1 && tok::kPunctuation.find(ch) != std::string_view::npos)
            return SourceToken{static_cast<unsigned char>(ch), true, s.text};
        return NotRecognised(c, s.text, quiet);
    }
}

}  // namespace qvladder
