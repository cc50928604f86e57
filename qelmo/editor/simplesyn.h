// A small line scanner for the file kinds that the editor widget has no lexer
// for (Visual Basic, VB Script, AWK, FoxPro, assembler): line comments,
// quoted strings, numbers, symbols and up to three keyword lists. Comments and
// strings end with their line, so no state crosses lines. No Qt.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qelmo {

enum SimpleToken : int {
    stSpace, stComment, stIdentifier, stKey, stNumber, stString, stSymbol,
    stKey2,  // second word list (AWK's built-in functions)
    stKey3,  // third word list (AWK's system variables)
    kSimpleTokenCount,
};

struct SimpleLanguage {
    const char* name;
    bool caseSensitive;
    const char* lineComments;      // starts of a comment anywhere on a line, '|'-separated
    const char* lineStartComment;  // starts of a comment as first word of a line, '|'-separated
    const char* quotes;            // string delimiters
    const char* keywords;          // blank-separated
    const char* keywords2;
    const char* keywords3;
};

enum SimpleLanguageId { slVB, slVBScript, slAWK, slFoxpro, slAsm, kSimpleLanguageCount };
const SimpleLanguage& GetSimpleLanguage(SimpleLanguageId id);

class SimpleScanner {
public:
    explicit SimpleScanner(const SimpleLanguage& language);
    // Calls emit(start, length, token) for every token of the line, in order,
    // covering every byte.
    void ScanLine(std::string_view line,
                  const std::function<void(int start, int length, SimpleToken token)>& emit) const;
    SimpleToken WordKind(std::string_view word) const;

private:
    bool MatchesAny(std::string_view line, size_t at, const char* starts) const;
    std::string Fold(std::string_view word) const;

    const SimpleLanguage& lang_;
    std::unordered_set<std::string> words_[3];
};

}  // namespace qelmo
