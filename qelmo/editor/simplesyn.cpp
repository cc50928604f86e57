/*
 * Splits one line of text into tokens for languages that differ only in data: comment starts,
 * quote characters and word lists. A scanner is built from one language row and folds its word
 * lists into hash sets once; scanning a line then changes nothing in the scanner. At each position
 * comments are tried before strings, numbers, words and single symbols, and each piece goes
 * straight to the caller's function.
 */
#include "qelmo/editor/simplesyn.h"

#include <sstream>

namespace qelmo {

namespace {

// GetSimpleLanguage uses the enum value as the index, so the rows must stand in the order of
// SimpleLanguageId.
const SimpleLanguage kLanguages[kSimpleLanguageCount] = {
    {"VB", false, "'", "Rem", "\"",
     "And As Boolean ByRef Byte ByVal Call Case Const Currency Date Declare Dim Do Double Each Else "
     "ElseIf End Enum Erase Error Event Exit False For Friend Function Get GoSub GoTo If Implements "
     "In Integer Is Let Lib Like Long Loop Me Mod New Next Not Nothing Object On Option Optional Or "
     "ParamArray Private Property Public RaiseEvent ReDim Resume Return Select Set Single Static "
     "Step Stop String Sub Then To True Type TypeOf Until Variant Wend While With WithEvents Xor",
     "", ""},
    {"VB Script", false, "'", "Rem", "\"",
     "And Call Case Class Const Dim Do Each Else ElseIf Empty End Eqv Erase Error Exit Explicit "
     "False For Function Get If Imp In Is Let Loop Mod New Next Not Nothing Null On Option Or "
     "Preserve Private Property Public Randomize ReDim Resume Select Set Step Sub Then To True "
     "Until Wend While With Xor",
     "", ""},
    {"AWK", true, "#", "", "\"",
     "BEGIN END break continue delete do else exit for function getline if in next nextfile print "
     "printf return while",
     "atan2 close cos exp fflush gsub index int length log match rand sin split sprintf sqrt srand "
     "sub substr system tolower toupper",
     "ARGC ARGV CONVFMT ENVIRON FILENAME FNR FS NF NR OFMT OFS ORS RLENGTH RS RSTART SUBSEP"},
    {"FoxPro", false, "&&", "*|Note", "\"'",
     "and append browse case clear close create declare define delete dimension do else endcase "
     "enddefine enddo endfor endfunc endif endproc endscan endtext endwith exit for function go "
     "goto if index insert local locate loop next not or otherwise parameters private procedure "
     "public release replace return scan seek select set skip store text to use wait while with",
     "", ""},
    {"Asm", false, ";", "", "\"'",
     "adc add and bit call ccf cp cpd cpdr cpi cpir cpl daa dec di djnz ei ex exx halt im in in0 inc "
     "ind indr ini inir jp jr ld ldd lddr ldi ldir mlt neg nop or otdm otdmr otdr otim otimr otir "
     "out out0 outd outi pop push res ret reti retn rl rla rlc rlca rld rr rra rrc rrca rrd rst sbc "
     "scf set sla slp sra srl sub tst tstio xor "
     "a b c d e h l i r af bc de hl ix iy sp nz z nc po pe p m "
     "cseg dseg db dw ds defb defw defs defm equ org end include if else endif extern public "
     "global macro endm rept",
     "", ""},
};

}  // namespace

const SimpleLanguage& GetSimpleLanguage(SimpleLanguageId id) { return kLanguages[id]; }

// Only a reference to the row is kept, so the language must outlive the scanner; rows of
// kLanguages do. A null word list counts as empty.
SimpleScanner::SimpleScanner(const SimpleLanguage& language) : lang_(language) {
    const char* lists[3] = {language.keywords, language.keywords2, language.keywords3};
    for (int i = 0; i < 3; ++i) {
        std::istringstream in(lists[i] ? lists[i] : "");
        std::string w;
        while (in >> w) words_[i].insert(Fold(w));
    }
}

// Raises a to z only, and only when the language ignores case. The constructor and WordKind both
// go through it, so "dim" and "Dim" meet as "DIM", while AWK keeps "BEGIN" and "begin" apart.
std::string SimpleScanner::Fold(std::string_view word) const {
    std::string w(word);
    if (!lang_.caseSensitive)
        for (char& c : w)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
    return w;
}

// The lists are tried in order, so a word in two of them takes the kind of the first.
SimpleToken SimpleScanner::WordKind(std::string_view word) const {
    std::string w = Fold(word);
    if (words_[0].count(w)) return stKey;
    if (words_[1].count(w)) return stKey2;
    if (words_[2].count(w)) return stKey3;
    return stIdentifier;
}

// Needs at <= line.size(), because the length left is an unsigned difference.
bool SimpleScanner::MatchesAny(std::string_view line, size_t at, const char* starts) const {
    std::string_view all(starts ? starts : "");
    while (!all.empty()) {
        size_t bar = all.find('|');
        std::string_view s = all.substr(0, bar);
        all = bar == std::string_view::npos ? std::string_view() : all.substr(bar + 1);
        // Skipping empty starts keeps s.back() below valid, and the length test keeps line[at + i]
        // inside the line.
        if (s.empty() || line.size() - at < s.size()) continue;
        bool same = true;
        for (size_t i = 0; i < s.size() && same; ++i) {
            char a = line[at + i], b = s[i];
            if (!lang_.caseSensitive) {
                if (a >= 'a' && a <= 'z') a = char(a - 32);
                if (b >= 'a' && b <= 'z') b = char(b - 32);
            }
            same = a == b;
        }
        // A word-like start ("Rem") must end at a word boundary.
        bool wordy = (s.back() >= 'A' && s.back() <= 'Z') || (s.back() >= 'a' && s.back() <= 'z');
        // "Remark" is thus a word and not a comment, while "Rem" at the very end of the line still
        // counts. A start such as "*" needs no boundary.
        if (same && wordy && at + s.size() < line.size()) {
            char n = line[at + s.size()];
            if ((n >= '0' && n <= '9') || (n >= 'A' && n <= 'Z') || (n >= 'a' && n <= 'z') || n == '_')
                same = false;
        }
        if (same) return true;
    }
    return false;
}

void SimpleScanner::ScanLine(std::string_view line,
                             const std::function<void(int, int, SimpleToken)>& emit) const {
    const size_t n = line.size();
    auto isWord = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    size_t i = 0;
    // Leading blanks leave this set, so an indented "Rem" still opens a comment; the first other
    // token clears it.
    bool firstWord = true;
    while (i < n) {
        const char c = line[i];
        size_t start = i;
        if (static_cast<unsigned char>(c) <= 32) {
            while (i < n && static_cast<unsigned char>(line[i]) <= 32) ++i;
            emit(int(start), int(i - start), stSpace);
            continue;
        }
        // This must come before the quote test and the word test: otherwise "Rem" would be taken
        // as a keyword or identifier.
        if (MatchesAny(line, i, lang_.lineComments) ||
            (firstWord && MatchesAny(line, i, lang_.lineStartComment))) {
            emit(int(start), int(n - start), stComment);
            return;
        }
        firstWord = false;
        // There is no escape character: the next equal quote closes the string, so "a""b" gives
        // two string tokens side by side. An unclosed string runs to the end of the line.
        if (std::string_view(lang_.quotes).find(c) != std::string_view::npos) {
            ++i;
            while (i < n && line[i] != c) ++i;
            if (i < n) ++i;
            emit(int(start), int(i - start), stString);
        } else if (c >= '0' && c <= '9') {
            while (i < n && (isWord(line[i]) || line[i] == '.')) ++i;
            // Letters and points belong to the number, so 0x1F and 1.5e3 are one token each, but
            // 1e+5 splits into 1e, + and 5.
            emit(int(start), int(i - start), stNumber);
        } else if (isWord(c)) {
            ++i;
            while (i < n && isWord(line[i])) ++i;
            emit(int(start), int(i - start), WordKind(line.substr(start, i - start)));
        } else {
            // Bytes above 127 land here too, one symbol per byte, so a two-byte UTF-8 letter gives
            // two tokens.
            ++i;
            emit(int(start), 1, stSymbol);
        }
    }
}

}  // namespace qelmo
