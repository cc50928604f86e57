/*
 * Turns a source file, with the files it includes, into one flat token buffer. LoadSourceFile
 * resolves the name, and LoadFile reads the file into a SourceReader, which a FileTokenizer scans
 * line by line, obeying directives at the start of a line and writing tokens for the rest. An
 * include calls LoadFile again from inside the running tokenizer, so the included tokens land in
 * the middle, and the outer reader and line counter are put back afterwards. Open conditionals
 * belong to one file's tokenizer, while the token buffer and the include stack live in the
 * Compiler and are shared.
 */
#include "qvladder/preprocessor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "qvladder/compiler.h"
#include "qvladder/diagnostics.h"
#include "qvladder/directives.h"
#include "qvladder/lexer.h"
#include "qvladder/outputs.h"
#include "qvladder/paths.h"
#include "qvladder/tokens.h"
#include "platform/path.h"
#include "platform/text.h"

namespace qvladder {

namespace {

namespace pp = platform::path;

// Upper case, because names are converted with Upper before the lookup. A name added here needs
// its own branch in Directive, since whatever falls through there is handled as RUNGLINE.
constexpr std::array<std::string_view, 16> kDirectiveNames = {
    "DEFINE", "REDEFINE", "UNDEF", "IFDEF",  "IFNDEF", "IF",     "ELSE",     "ENDIF",
    "MSG",    "ERROR",    "INCLUDE", "ASM",  "ENDASM", "INLINE", "RUNGFILE", "RUNGLINE"};

bool IsDirectiveName(std::string_view name) {
    return std::find(kDirectiveNames.begin(), kDirectiveNames.end(), name) != kDirectiveNames.end();
}

// Printable form of a directive's text: control characters and tabs become
// blanks, and the text is cut at `limit` characters.
std::string Printable(std::string_view text, size_t limit) {
    std::string out(text.substr(0, limit));
    for (char& ch : out) {
        // Without the cast, bytes from 80H up would be negative where char is signed, and would be
        // blanked as if they were control characters.
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7F) ch = ' ';
    }
    return out;
}

// A carriage return counts as blank, so a CR LF line end isn't taken for content. Empty text is
// blank too.
bool AllBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; });
}

// One conditional: the line of its directive, the state and skip flag to
// restore at #ENDIF, and the skip flag that #ELSE sets.
struct CondEntry {
    int32_t line = 0;
    int state = 0;
    bool skip = false;
    bool elseSkip = false;
};

// The state and skip flag in force now; the stack holds what to go back to, innermost conditional
// last.
struct CondState {
    int state = 0;  // 0 none open, 1 first branch, 2 #ELSE branch
    bool skip = false;
    std::vector<CondEntry> stack;
};

// Declared ahead because the tokenizer's Include calls it for the nested file.
void LoadFile(Compiler& c, const std::string& shownName, const std::string& path, bool mainFile);

// Evaluates the expression of an #IF: terms joined by AND or OR, from left to
// right without precedence.
class IfEvaluator {
public:
    explicit IfEvaluator(Compiler& c) : c_(c) {}

    // False with `error` set when the expression is invalid.
    bool Evaluate(bool& result, std::string& error) {
        if (!Expression(result, error)) return false;
        // Expression stops at the first token it can't use. Whatever is left before the line end,
        // such as the second closing parenthesis in (1)), makes the expression invalid.
        SourceToken rest = Next();
        if (rest.code != tok::EndOfLine && rest.code != tok::EndOfInput) {
            error = "unbalanced parenthesis in expression of #IF directive";
            return false;
        }
        return true;
    }

private:
    // A number keeps its text next to the parsed value so that messages can show it as written.
    struct Value {
        bool isString = false;
        int32_t number = 0;
        std::string text;
        std::string Shown() const { return isString ? "\"" + text + "\"" : text; }
    };

    // Next and Peek give one token of lookahead: a peeked token waits in pending_ until Next hands
    // it out, so it isn't read from the source twice.
    SourceToken Next() {
        if (hasPending_) {
            hasPending_ = false;
            return pending_;
        }
        return NextSourceToken(c_, false, true);
    }
    // The reference is to pending_ itself, so it holds good only until a later Peek reads another
    // token.
    const SourceToken& Peek() {
        if (!hasPending_) {
            pending_ = NextSourceToken(c_, false, true);
            hasPending_ = true;
        }
        return pending_;
    }

    static bool Operand(const SourceToken& t, Value& v) {
        if (!t.recognised) return false;
        if (t.code == tok::String) {
            v.isString = true;
            v.text = t.text;
            return true;
        }
        // A constant without text is refused rather than read as 0. A token that arrives here as a
        // plain identifier is no value either, and makes the #IF fail.
        if (t.code == tok::Constant && !t.text.empty()) {
            v.number = static_cast<int32_t>(std::strtol(t.text.c_str(), nullptr, 10));
            v.text = t.text;
            return true;
        }
        return false;
    }

    static std::string Unknown(const SourceToken& t) {
        std::string text = t.code == tok::EndOfLine ? "" : t.text;
        return "unknown or invalid value of '" + text + "' in #IF expression";
    }

    bool Expression(bool& result, std::string& error) {
        if (!Term(result, error)) return false;
        while (Peek().code == tok::And || Peek().code == tok::Or) {
            bool isAnd = Next().code == tok::And;
            // The right side is parsed even when the left one settles the result, so its tokens
            // are used up and its errors are found.
            bool right = false;
            if (!Term(right, error)) return false;
            // Strictly left to right: 1 OR 0 AND 0 is (1 OR 0) AND 0, which is false, although the
            // usual precedence would make it true.
            result = isAnd ? (result && right) : (result || right);
        }
        return true;
    }

    // One operand or group with at most one comparison after it. A group counts as the number 1 or
    // 0 and can be compared in turn, so (2 > 1) = 1 is true. In 1 < 2 < 3 the second < is left
    // over, and Evaluate rejects it.
    bool Term(bool& result, std::string& error) {
        SourceToken t = Next();
        Value left;
        if (t.code == '(' && t.recognised) {
            // Groups nest by recursion; a limit keeps the stack safe.
            if (++depth_ > kMaxGroupNesting) {
                error = "too much nested parenthesis in expression of #IF directive";
                return false;
            }
            bool inner = false;
            bool ok = Expression(inner, error);
            --depth_;
            if (!ok) return false;
            if (Next().code != ')') {
                error = "unbalanced parenthesis in expression of #IF directive";
                return false;
            }
            left.number = inner ? 1 : 0;
            left.text = inner ? "1" : "0";
        } else if (!Operand(t, left)) {
            error = Unknown(t);
            return false;
        }
        // An unrecognised token counts as no operator. It stays pending, so the callers see it
        // next.
        unsigned char op = Peek().recognised ? Peek().code : 0;
        if (op != '=' && op != tok::NotEqual && op != '<' && op != '>' && op != tok::LessEqual &&
            op != tok::GreaterEqual) {
            // An operand that stands alone must be a number; 0 is false and every other number is
            // true.
            if (left.isString) {
                error = "'" + left.Shown() + "' not numeric in expression of #IF directive";
                return false;
            }
            result = left.number != 0;
            return true;
        }
        Next();
        SourceToken r = Next();
        Value right;
        if (!Operand(r, right)) {
            error = Unknown(r);
            return false;
        }
        // Strings and numbers don't mix: "1" = 1 is an error, not a match.
        if (left.isString != right.isString) {
            error = "'" + left.Shown() + "' has diferent type than '" + right.Shown() +
                    "' in expression of #IF directive";
            return false;
        }
        // Both kinds are brought down to a sign, so the operators below need only compare cmp with
        // 0. Strings compare character by character, so "10" < "9" is true while 10 < 9 is false.
        int cmp = left.isString ? left.text.compare(right.text)
                                : (left.number < right.number ? -1 : left.number > right.number ? 1 : 0);
        switch (op) {
            case '=': result = cmp == 0; break;
            case tok::NotEqual: result = cmp != 0; break;
            case '<': result = cmp < 0; break;
            case '>': result = cmp > 0; break;
            case tok::LessEqual: result = cmp <= 0; break;
            // Only >= can get here, as the test above let no other operator through.
            default: result = cmp >= 0; break;
        }
        return true;
    }

    static constexpr int kMaxGroupNesting = 64;

    Compiler& c_;
    SourceToken pending_;
    bool hasPending_ = false;
    int depth_ = 0;
};

// Tokenises one file into the token buffer.
class FileTokenizer {
public:
    // The reader is kept by reference and has to outlive the tokenizer.
    FileTokenizer(Compiler& c, SourceReader& r, bool mainFile) : c_(c), r_(r), main_(mainFile) {}

    void Run() {
        Emit(tok::FileStart, r_.name);
        // The counter is reset only further down, so for an included file this is still the line
        // number of the including file.
        Emit(tok::EndOfLine, std::to_string(c_.pp.lineCounter == 0 ? 1 : c_.pp.lineCounter));
        // Include takes this entry off again once the nested file is done.
        PushSourceFile(c_, r_.name);
        c_.pp.lineCounter = 0;
        c_.diag.currentLine = 0;
        c_.diag.statementLine = 0;
        LeaveLadderMode(c_);
        StartLine();
        while (true) {
            // A line of a skipped branch isn't tokenised, so text there that makes no valid tokens
            // causes no error.
            if (cond_.skip) {
                if (!SkipLine()) break;
                continue;
            }
            if (atLineStart_) {
                // A # opens a directive only as the first thing on a line after blanks and
                // comments.
                int ch = SkipBlanksAndComments(c_);
                if (ch == '#') {
                    std::string chars = ReadName();
                    std::string name = Upper(chars);
                    if (IsDirectiveName(name)) {
                        Directive(name);
                        continue;
                    }
                    // The name is unknown, so its characters go back to be read as ordinary tokens
                    // after a plain # token.
                    PushBackText(c_, chars);
                    Emit('#', {});
                    atLineStart_ = false;
                    continue;
                }
                PushBackChar(c_, ch);
            }
            SourceToken t = NextSourceToken(c_, false, false);
            if (t.code == tok::EndOfLine) {
                EndLine(true);
                continue;
            }
            if (t.code == tok::EndOfInput) break;
            WriteToken(t);
            atLineStart_ = false;
        }
        EndOfFile();
    }

private:
    std::string& Buffer() { return c_.tokens.buffer; }

    // A token is its code byte, followed for codes with text by the text and a closing NUL, so
    // readers of the buffer must ask HasText before they step on. Clearing lastString_ ends a run
    // of adjacent strings; WriteToken sets it again after writing a string.
    void Emit(unsigned char code, std::string_view text) {
        std::string& b = Buffer();
        b += static_cast<char>(code);
        if (tok::HasText(code)) {
            b += text;
            b += '\0';
        }
        lastString_ = std::string::npos;
    }

    void WriteToken(const SourceToken& t) {
        std::string& b = Buffer();
        // lastString_ is set only while the token before this one is a string of the same line.
        // Dropping its NUL and appending makes "AB" "CD" the single token ABCD; strings on
        // separate lines stay separate.
        if (t.code == tok::String && lastString_ != std::string::npos) {
            b.pop_back();  // adjacent strings form one
            b += t.text;
            b += '\0';
            return;
        }
        if (t.code == tok::Separator || t.code == tok::Then) {
            // The text of these tokens is the current column, not the text that was read.
            Emit(t.code, std::to_string(CurrentColumn(c_)));
            return;
        }
        size_t at = b.size();
        Emit(t.code, t.text);
        if (t.code == tok::String) lastString_ = at;
    }

    // lineStart_ marks where the line's tokens begin, so that EndLine can insert the source-line
    // token in front of them.
    void StartLine() {
        lineStart_ = Buffer().size();
        atLineStart_ = true;
        lastString_ = std::string::npos;
    }

    // Consumes the newline that ends the line and writes its tokens: the
    // source-line token before the line's tokens, and the end-of-line token.
    void EndLine(bool withSource) {
        // Callers must leave the newline unread; anything else here is an internal error.
        if (ReadChar(c_) != '\n') ReportFatalAtNextLine(c_, kMsgInternal, "bad end of line parse");
        int32_t line = ++c_.pp.lineCounter;
        c_.diag.currentLine = line;
        if (withSource && !r_.lastLineText.empty()) {
            std::string token(1, static_cast<char>(tok::SourceLine));
            token += std::to_string(line) + " " + r_.lastLineText;
            token += '\0';
            Buffer().insert(lineStart_, token);
        }
        Emit(tok::EndOfLine, std::to_string(line));
        StartLine();
    }

    // Counts a line that leaves no tokens (a skipped one). False at the end of the file.
    bool CountLine() {
        int ch = ReadChar(c_);
        if (ch != '\n') {
            PushBackChar(c_, ch);
            return false;
        }
        // The count goes up although nothing is written, so later end-of-line tokens still carry
        // the right line number.
        c_.diag.currentLine = ++c_.pp.lineCounter;
        StartLine();
        return true;
    }

    // After a directive's arguments: only a comment may follow on the line.
    void FinishDirectiveLine() {
        int ch = SkipBlanksAndComments(c_);
        // The end of the file is accepted as well, since the last line may have no newline.
        if (ch != '\n' && ch != kEndMark) ReportFatalAtNextLine(c_, kMsgSyntax, "invalid content after directive");
        PushBackChar(c_, ch);
        if (ch == '\n') EndLine(true);
    }

    // Drops the rest of the line (strings and comments included) up to its newline.
    void DropRestOfLine() {
        while (true) {
            int ch = ReadChar(c_);
            if (ch == '\n' || ch == kEndMark) {
                PushBackChar(c_, ch);
                return;
            }
            if (ch == '"') {
                // The string is followed to its closing quote so that a slash inside it isn't
                // taken for the start of a comment.
                while (true) {
                    ch = ReadChar(c_);
                    if (ch == '\n' || ch == kEndMark) {
                        PushBackChar(c_, ch);
                        return;
                    }
                    if (ch == '"') break;
                    if (ch == '\\') {
                        // The character after a backslash is taken along, so an escaped quote
                        // doesn't close the string. A newline still ends the line.
                        int escaped = ReadChar(c_);
                        if (escaped == '\n' || escaped == kEndMark) {
                            PushBackChar(c_, escaped);
                            return;
                        }
                    }
                }
            } else if (ch == '/') {
                PushBackChar(c_, ch);
                // The slash was put back so that a comment can be recognised whole. If a slash
                // comes out, it is used up here; pushing it back would make this loop read it for
                // ever.
                int next = SkipBlanksAndComments(c_);
                if (next != '/') PushBackChar(c_, next);
                else continue;
            }
        }
    }

    // The rest of the line as read, without carriage returns; the newline stays.
    std::string ReadRestOfLine() {
        std::string text;
        while (true) {
            int ch = ReadChar(c_);
            if (ch == '\n' || ch == kEndMark) {
                PushBackChar(c_, ch);
                return text;
            }
            if (ch != '\r') text += static_cast<char>(ch);
        }
    }

    // Reads at most kTokenTextLimit characters; the first one that isn't taken goes back to the
    // reader.
    std::string ReadName() {
        std::string chars;
        int ch = ReadChar(c_);
        while (IsWordChar(ch) && chars.size() < kTokenTextLimit) {
            chars += static_cast<char>(ch);
            ch = ReadChar(c_);
        }
        PushBackChar(c_, ch);
        return chars;
    }

    void EndLineAfterError() {
        DropRestOfLine();
        if (ReadChar(c_) == '\n') {
            // EndLine reads the newline itself, so it has to be put back first.
            PushBackChar(c_, '\n');
            EndLine(true);
        } else {
            PushBackChar(c_, kEndMark);
        }
    }

    // Reports the error and goes on with the next line, unlike ReportFatalAtNextLine, which
    // doesn't return.
    void DirectiveError(const std::string& text) {
        ReportErrorNoUnwind(c_, kMsgSyntax, text, true);
        EndLineAfterError();
    }

    void PushConditional(bool firstActive) {
        CondEntry e;
        // lineCounter counts finished lines, and the directive's own line isn't finished yet.
        e.line = c_.pp.lineCounter + 1;
        e.state = cond_.state;
        e.skip = cond_.skip;
        // The #ELSE branch is read only if the surrounding code is active and the first branch was
        // not. At the top level a false condition gives elseSkip false and skip true; inside a
        // skipped branch both are true. This must be worked out before cond_.skip changes on the
        // next line.
        e.elseSkip = cond_.skip || firstActive;
        cond_.skip = cond_.skip || !firstActive;
        cond_.stack.push_back(e);
        cond_.state = 1;
    }

    void Else() {
        // Only state 1 is accepted, so a second #ELSE for the same conditional is fatal.
        if (cond_.stack.empty() || cond_.state != 1) ReportFatalAtNextLine(c_, kMsgSyntax, "#ELSE mismatch");
        cond_.skip = cond_.stack.back().elseSkip;
        cond_.state = 2;
    }

    void EndIf() {
        if (cond_.stack.empty()) ReportFatalAtNextLine(c_, kMsgSyntax, "#ENDIF mismatch");
        // Going back to the outer state lets the outer conditional still take its own #ELSE after
        // an inner one has closed.
        cond_.state = cond_.stack.back().state;
        cond_.skip = cond_.stack.back().skip;
        cond_.stack.pop_back();
    }

    // A line of a skipped branch: only the conditional directives and #ASM
    // blocks are read. False at the end of the file.
    bool SkipLine() {
        int ch = SkipBlanksAndComments(c_);
        if (ch == kEndMark) {
            PushBackChar(c_, ch);
            return false;
        }
        if (ch == '#') {
            std::string name = Upper(ReadName());
            if (name == "IF" || name == "IFDEF" || name == "IFNDEF") {
                // The condition isn't evaluated. The entry is needed only to pair the inner #ELSE
                // and #ENDIF, and both inner branches stay skipped because the outer flag is
                // already set.
                PushConditional(false);
                DropRestOfLine();
                return CountLine();
            }
            if (name == "ELSE" || name == "ENDIF") {
                if (name == "ELSE")
                    Else();
                else
                    EndIf();
                int next = SkipBlanksAndComments(c_);
                if (next != '\n' && next != kEndMark)
                    ReportFatalAtNextLine(c_, kMsgSyntax, "invalid content after directive");
                PushBackChar(c_, next);
                if (next == kEndMark) return false;
                // The directive may have switched reading back on. Then its line ends with tokens
                // like any active line; otherwise it is only counted.
                if (cond_.skip) return CountLine();
                EndLine(true);
                return true;
            }
            // The block is read as a whole even when skipped, so a line in it that looks like
            // #ELSE or #ENDIF doesn't change the conditionals.
            if (name == "ASM") {
                DropRestOfLine();
                if (!CountLine()) AsmBlockMissingEnd();
                AsmBlock(false);
                return true;
            }
        } else {
            PushBackChar(c_, ch);
        }
        DropRestOfLine();
        return CountLine();
    }

    [[noreturn]] void AsmBlockMissingEnd() { ReportFatalAtNextLine(c_, kMsgDirective, "missing #ENDASM"); }

    // The raw lines up to #ENDASM, each one raw-assembly token unless dropped.
    void AsmBlock(bool keep) {
        while (true) {
            std::string text;
            int ch = ReadChar(c_);
            // A line longer than kTokenTextLimit is split: the character that didn't fit goes
            // back, and the next pass carries on with it as a further piece of the same line.
            while (ch != '\n' && ch != kEndMark && text.size() < kTokenTextLimit) {
                if (ch != '\r') text += static_cast<char>(ch);
                ch = ReadChar(c_);
            }
            PushBackChar(c_, ch);
            // With text before the end mark the loop goes on, because #ENDASM may be the last line
            // and have no newline.
            if (ch == kEndMark && text.empty()) AsmBlockMissingEnd();
            size_t first = text.find_first_not_of(" \t");
            std::string_view trimmed =
                first == std::string::npos ? std::string_view() : std::string_view(text).substr(first);
            // Only the seven characters of #ENDASM are compared. What follows must be blank, so
            // #ENDASMX is an error rather than assembly text.
            if (trimmed.size() >= 7 && Upper(trimmed.substr(0, 7)) == "#ENDASM") {
                if (!AllBlank(trimmed.substr(7))) ReportFatalAtNextLine(c_, kMsgSyntax, "#ENDASM has no argument");
                if (ch == '\n') {
                    if (keep)
                        EndLine(true);
                    else
                        CountLine();
                }
                return;
            }
            if (keep) {
                // The untrimmed text is written, which keeps the indentation.
                Emit(tok::RawAsm, text);
                if (c_.settings.echoSource) c_.console.printErr(text);
            }
            if (ch == '\n') {
                if (keep)
                    EndLine(false);
                else
                    CountLine();
            } else if (ch == kEndMark) {
                AsmBlockMissingEnd();
            }
        }
    }

    // The file an #include names: in the program folder's Samples, else
    // beside the source; "" when neither is a regular file, with `error`
    // saying why the one beside the source is not (ENOENT when it is not
    // there, EINVAL when it is no regular file, else the system's reason).
    std::string FindInclude(const std::string& name, int& error) {
        std::string native = pp::toNative(name);
        // An absolute name skips the Samples folder. For other names Samples comes first, so a
        // file there hides one of the same name beside the source.
        if (!pp::isAbsolute(native)) {
            std::string programDir = c_.paths.programFolder.empty() ? pp::programDir() : c_.paths.programFolder;
            if (auto samples = pp::findNoCase(programDir, "Samples")) {
                std::string candidate = RealFileName(pp::join(*samples, native));
                if (pp::isRegularFile(candidate)) return candidate;
            }
        }
        std::string candidate = RealFileName(ResolvePath(c_.paths.sourceFolder, name));
        struct stat st{};
        if (::stat(candidate.c_str(), &st) != 0)
            error = errno;
        else if (!S_ISREG(st.st_mode))
            error = EINVAL;
        else
            return candidate;
        return {};
    }

    // After the directive's argument: the file is found and checked while
    // the directive's line is still the current one, then the line ends and
    // the included file's tokens follow.
    void Include(const std::string& written) {
        int ch = SkipBlanksAndComments(c_);
        if (ch != '\n' && ch != kEndMark) ReportFatalAtNextLine(c_, kMsgSyntax, "invalid content after directive");
        PushBackChar(c_, ch);
        std::string shown = Upper(written);
        int error = 0;
        std::string path = FindInclude(written, error);
        if (path.empty()) FileFailed(c_, shown, error);
        std::string full = pp::absolute(path);
        auto& stack = c_.pp.includeStack;
        std::string loop = "loop in include \"" + shown + "\"";
        // The current file isn't on the stack yet, so it is compared separately from the files
        // waiting there. Absolute paths make different relative spellings of one file match.
        // Including a file twice in a row is no loop, because each include leaves the stack as it
        // found it.
        if (full == pp::absolute(r_.path) || std::find(stack.begin(), stack.end(), full) != stack.end())
            ReportFatalAtNextLine(c_, kMsgInternal, loop);
        if (ch == '\n') EndLine(true);
        stack.push_back(pp::absolute(r_.path));
        const size_t depth = stack.size();
        // Taken after EndLine, so it includes the #INCLUDE line; the nested Run sets the shared
        // counter to 0.
        const int32_t savedCounter = c_.pp.lineCounter;
        LoadFile(c_, shown, path, false);
        // Nested includes push and pop in pairs, so a different depth or top entry means the stack
        // is out of step.
        if (stack.size() != depth || stack.back() != pp::absolute(r_.path)) ReportFatalAtNextLine(c_, kMsgInternal, loop);
        stack.pop_back();
        // LoadFile leaves the reader pointer null when it ends, so it must point at this file
        // again before the next character is read.
        c_.pp.reader = &r_;
        c_.pp.lineCounter = savedCounter;
        c_.diag.currentLine = savedCounter;
        PopSourceFile(c_);
        Emit(tok::FileEnd, {});
        // Repeating the file start with this file's name marks the tokens that follow as belonging
        // to it again.
        Emit(tok::FileStart, r_.name);
        StartLine();
    }

    // Expects a name in upper case that is in kDirectiveNames. Each branch has to deal with the
    // rest of its line, since Run goes straight on to the next one. Mistakes in definitions and
    // conditions go through DirectiveError and let the run continue; the others are fatal.
    void Directive(const std::string& name) {
        if (name == "DEFINE" || name == "REDEFINE") {
            SourceToken t = NextSourceToken(c_, true, true);
            if (t.code != tok::Identifier) return DirectiveError("invalid #DEFINE directive");
            if (name == "DEFINE" && IsDirectiveDefined(c_, t.text))
                return DirectiveError("already defined (you must use #UNDEF before)");
            // The old definition goes before the new value is read, so an invalid value leaves the
            // name undefined.
            if (name == "REDEFINE") RemoveDirective(c_, t.text);
            SourceToken v = NextSourceToken(c_, true, true);
            DirectiveForm form;
            if (v.code == tok::String && v.recognised)
                form = DirectiveForm::String;
            else if (v.code == tok::Constant && !v.text.empty())
                form = DirectiveForm::Constant;
            else if (v.code == tok::Identifier)
                form = DirectiveForm::Name;
            else if (v.code == tok::EndOfLine || v.code == tok::EndOfInput)
                form = DirectiveForm::None;
            else
                return DirectiveError("invalid value in #DEFINE directive");
            // With nothing after the name, the form is None and the stored text is empty.
            AddDirective(c_, t.text, form, form == DirectiveForm::None ? std::string() : v.text);
            return FinishDirectiveLine();
        }
        if (name == "UNDEF") {
            SourceToken t = NextSourceToken(c_, true, true);
            if (t.code != tok::Identifier) return DirectiveError("invalid #UNDEF directive");
            RemoveDirective(c_, t.text);
            return FinishDirectiveLine();
        }
        if (name == "IFDEF" || name == "IFNDEF") {
            SourceToken t = NextSourceToken(c_, true, true);
            if (t.code != tok::Identifier) {
                // A bad condition still opens a conditional, so that its #ENDIF finds a partner.
                // Setting elseSkip as well leaves out both branches, since neither can be chosen.
                PushConditional(false);
                cond_.stack.back().elseSkip = true;
                return DirectiveError("invalid #" + name + " directive");
            }
            bool defined = IsDirectiveDefined(c_, t.text);
            PushConditional(name == "IFDEF" ? defined : !defined);
            return FinishDirectiveLine();
        }
        if (name == "IF") {
            bool result = false;
            std::string error;
            if (!IfEvaluator(c_).Evaluate(result, error)) {
                PushConditional(false);
                cond_.stack.back().elseSkip = true;
                // DirectiveError comes after the push, because the push counts from the line that
                // is still unfinished.
                return DirectiveError(error);
            }
            PushConditional(result);
            return FinishDirectiveLine();
        }
        if (name == "ELSE") {
            Else();
            return FinishDirectiveLine();
        }
        if (name == "ENDIF") {
            EndIf();
            return FinishDirectiveLine();
        }
        if (name == "MSG") {
            std::string text = Printable(ReadRestOfLine(), 1023);
            if (c_.settings.echoSource && !c_.pp.messagePrinted) c_.console.printErr("\n");
            // From here on, the extra newline that goes with echoed source isn't printed again.
            c_.pp.messagePrinted = true;
            PrintMessage(c_.console, kMsgDirectiveText, text.c_str());
            return FinishDirectiveLine();
        }
        if (name == "ERROR") ReportFatalAtNextLine(c_, kMsgDirective, Printable(ReadRestOfLine(), 254));
        if (name == "INCLUDE") {
            SourceToken t = NextSourceToken(c_, false, true);
            if (t.code != tok::String || !t.recognised) ReportFatalAtNextLine(c_, kMsgSyntax, "invalid #include directive");
            return Include(t.text);
        }
        if (name == "ASM") {
            int ch = SkipBlanksAndComments(c_);
            if (ch != '\n' && ch != kEndMark) ReportFatalAtNextLine(c_, kMsgDirective, "#ASM has no argument");
            PushBackChar(c_, ch);
            if (ch == kEndMark) AsmBlockMissingEnd();
            EndLine(true);
            return AsmBlock(true);
        }
        if (name == "ENDASM") ReportFatalAtNextLine(c_, kMsgSyntax, "#ENDASM mismatch");
        if (name == "INLINE") {
            int ch = ReadChar(c_);
            if (ch != ' ' && ch != '\t') {
                PushBackChar(c_, ch);
                ReportFatalAtNextLine(c_, kMsgDirective, "#INLINE has invalid argument");
            }
            std::string text = ReadRestOfLine();
            if (AllBlank(text)) ReportFatalAtNextLine(c_, kMsgDirective, "#INLINE has invalid argument");
            // The blank or tab after #INLINE has been used up by the check above; one blank takes
            // its place in the token.
            Emit(tok::InlineText, " " + text);
            return FinishDirectiveLine();
        }
        if (name == "RUNGFILE") {
            SourceToken t = NextSourceToken(c_, false, true);
            if (t.code != tok::String || !t.recognised) ReportFatalAtNextLine(c_, kMsgSyntax, "invalid #rungfile directive");
            std::string path = Upper(t.text);
            EnterLadderMode(c_, path);
            Emit(tok::RungFile, path);
            return FinishDirectiveLine();
        }
        // RUNGLINE
        SourceToken t = NextSourceToken(c_, false, true);
        if (t.code != tok::Constant || t.text.empty()) ReportFatalAtNextLine(c_, kMsgSyntax, "invalid #rungline directive");
        c_.diag.rungLine = std::atoi(t.text.c_str());
        Emit(tok::RungLine, t.text);
        FinishDirectiveLine();
    }

    void EndOfFile() {
        Emit(tok::EndOfLine, std::to_string(c_.pp.lineCounter == 0 ? 1 : c_.pp.lineCounter));
        // Only the main file ends the input; a token like this from an included file would cut off
        // the rest of the including one.
        if (main_) Emit(tok::EndOfInput, {});
        // Each file must close its own conditionals: an #IF can't be ended by an #ENDIF in another
        // file.
        if (!cond_.stack.empty())
            ReportFatalAtNextLine(c_, kMsgEndOfFile,
                                  Format("because directive at line %d isn't terminated", cond_.stack.back().line));
        if (cond_.state != 0) ReportFatalAtNextLine(c_, kMsgInternal, "directive not terminated?");
    }

    Compiler& c_;
    SourceReader& r_;
    bool main_;
    CondState cond_;
    size_t lineStart_ = 0;
    bool atLineStart_ = true;
    // Set to npos whenever the next string must start a token of its own.
    size_t lastString_ = std::string::npos;
};

void LoadFile(Compiler& c, const std::string& shownName, const std::string& path, bool mainFile) {
    std::string data, error;
    if (!platform::text::readFile(path, data, error)) FileFailed(c, Upper(path), errno);
    c.paths.sources.add(Upper(path), path);
    std::string& buffer = c.tokens.buffer;
    // Reserves about twice the source size plus a twentieth, and at least 10240 bytes, to cut down
    // on regrowth: 100000 bytes of source ask for 205000.
    buffer.reserve(buffer.size() + std::max<size_t>(2 * data.size() + data.size() / 20, 10240));
    SourceReader reader;
    reader.name = shownName;
    reader.path = path;
    reader.data = std::move(data);
    c.pp.reader = &reader;
    if (c.settings.echoSource) c.console.printErr("FILE " + shownName + "\r\n1: ");
    FileTokenizer(c, reader, mainFile).Run();
    if (c.settings.echoSource) c.console.printErr(mainFile ? "END FILE\r\nEOF\n" : "END FILE\r\n");
    // The reader is a local that ends here, so the pointer to it must not stay behind.
    c.pp.reader = nullptr;
}

}  // namespace

// If given is not empty, it is used as the path as it stands, and name only supplies the name
// shown.
void LoadSourceFile(Compiler& c, std::string_view name, std::string_view given) {
    std::string path = given.empty() ? RealFileName(ResolvePath(c.paths.sourceFolder, name)) : std::string(given);
    LoadFile(c, Upper(name), path, true);
}

}  // namespace qvladder
