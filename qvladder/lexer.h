// Reading a source file character by character, and scanning and classifying
// its tokens: comments, strings and character constants with their escapes,
// names with macro substitution and pasting, direct operand forms, numbers,
// punctuation and keywords.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvladder {

struct Compiler;

constexpr int kEndMark = 256;               // the reader's end mark
constexpr size_t kPushBackLimit = 2048;     // characters that can be pushed back
constexpr size_t kLineCaptureLimit = 1023;  // characters of a line kept for its source-line token
constexpr size_t kTokenTextLimit = 2047;    // characters of one scanned text

struct SourceReader {
    std::string name;  // as written, in capitals
    std::string path;  // the file opened
    std::string data;
    size_t pos = 0;
    std::vector<int> pushBack;
    bool lastWasNewline = true;
    bool finalNewlineSent = false;
    size_t lineStart = 0;        // offset of the physical line being read
    int32_t physicalLine = 1;    // for the -S echo
    std::string lastLineText;    // text of the last completed line
    int substitutions = 0;       // macro substitutions since the last character from the file
};

enum class TextKind { Word, String, CharConstant, Punct, Newline, End };

struct ScannedText {
    std::string text;
    TextKind kind = TextKind::Punct;
};

// A classified token: its code, whether it was recognised, and its text.
struct SourceToken {
    unsigned char code = 0;
    bool recognised = true;
    std::string text;
};

struct Preprocessor {
    SourceReader* reader = nullptr;  // the file being read
    int32_t lineCounter = 0;         // lines completed in the current file
    std::vector<std::string> includeStack;  // paths of the files suspended by an include
    bool messagePrinted = false;
};

int ReadChar(Compiler& c);
void PushBackChar(Compiler& c, int ch);
// Pushes back a text so that it is read again in order.
void PushBackText(Compiler& c, std::string_view text);
// Skips blanks, tabs, carriage returns and comments; returns the next
// character (consumed).
int SkipBlanksAndComments(Compiler& c);
// Column after the last character read, counted from 1 on the line.
int32_t CurrentColumn(Compiler& c);

// The next raw text with its kind. A newline or the end mark is pushed back.
ScannedText ScanToken(Compiler& c);
// The next token after keyword, punctuation, macro and number
// classification. `nameContext`: a name stays a name (the argument of
// DEFINE, UNDEF, IFDEF...). `quiet`: an unrecognisable text comes back with
// `recognised` false instead of ending the run.
SourceToken NextSourceToken(Compiler& c, bool nameContext, bool quiet);

bool IsWordChar(int ch);

}  // namespace qvladder
