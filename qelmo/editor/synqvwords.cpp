// The keywords of the QV highlighter and their lookup table by letter sum.
#include "qelmo/editor/synqvwords.h"

#include <algorithm>
#include <array>

namespace qelmo::qvwords {

namespace {

// Spelled in capitals; lookups ignore case. Each word's letter sum must not exceed kMaxHash,
// because the Table constructor uses it as an index without a check.
constexpr const char* kFunctions[] = {
    "ADDRESS", "ANAIN", "ANAOUT", "ASC_BAUD", "ASC_BUFFER", "ASC_CHKRX", "ASC_CLOSE", "ASC_COUNT",
    "ASC_EMPTY", "ASC_ENABLE", "ASC_FREE", "ASC_GETC", "ASC_ISCHKRX", "ASC_ISEMPTY", "ASC_ISFULL",
    "ASC_OPEN", "ASC_PARITY", "ASC_PEEKRX", "ASC_PUTC", "ASC_PUTS", "ASC_RTS", "ASC_RTSAUTOFF",
    "ASC_STOPB", "ASC_WLEN", "BEEP", "CLOCK", "COUNTER0", "COUNTER1", "DEBUG", "DIGIN", "DIGOUT",
    "DIGOUT_BLOCK", "GENERIC", "HKEY", "HKEY2", "INTCTRL", "LED", "MEMCHR", "MEMCMP", "MEMCPY",
    "MEMSET", "NET_BAUD", "NET_PARITY", "NET_START", "NET_STOP", "NET_STOPB", "NET_WLEN", "PCOUNT",
    "PID1", "PID2", "PID3", "PID4", "PID5", "PID6", "PID7", "PID8", "PID9", "PID10", "PID11",
    "PID12", "PID13", "PID14", "PID15", "PID16", "PID17", "PID18", "PID19", "PID20", "PID21",
    "PID22", "PID23", "PID24", "PID25", "PID26", "PID27", "PID28", "PID29", "PID30", "PID31",
    "PID32", "PLENGHT", "RCHAR", "RCLOK", "RKEY", "RKEY2", "RKEYXY", "RVAR", "RVAR2", "SFA",
    "STRCAT", "STRCMP", "STRCPY", "STRLEN", "STRUPPER", "STRVAL", "STRVAR", "WBEEP", "WCHAR",
    "WCLRA", "WCLRB", "WCLRG", "WCTRL", "WPOS", "WSTR", "WTOUCH", "WVAR", "XGENERIC",
};

// Entered after the functions, so if a name stood in both lists, Find would report it as a
// function.
constexpr const char* kReserved[] = {
    "ANALOGIC", "AND", "ASC_115200", "ASC_1200", "ASC_14400", "ASC_19200", "ASC_2400",
    "ASC_28800", "ASC_38400", "ASC_4800", "ASC_57600", "ASC_9600", "ASC_CHK1", "ASC_CHK2",
    "ASC_CHK3", "ASC_CHKANY", "ASC_CHKOFF", "ASC_OFF", "ASC_ON", "ASC_PAR_EVEN", "ASC_PAR_NO",
    "ASC_PAR_ODD", "ASC_RS232", "ASC_RS485", "ASC_RX", "ASC_STOP1", "ASC_STOP2", "ASC_TX",
    "ASC_WLEN7", "ASC_WLEN8", "ASM", "BEGIN", "BLACK", "BMATRIX", "CBMATRIX", "CLK_BUFLEN",
    "CLK_GETD", "CLK_GETH", "CLK_PUTD", "CLK_PUTH", "CLK_START", "CLK_STOP", "CMATRIX", "CMP_EQ",
    "CMP_GT", "CMP_LT", "CNT_DIR", "CNT_DOWN", "CNT_GET", "CNT_RELOAD", "CNT_SET", "CONSTANT",
    "CONSTANTS", "CWMATRIX", "DEFINE", "DELAY", "DIGITAL", "DISPLAY", "DMATH", "DSEC", "ELSE",
    "ELSEIF", "ELSIF", "EMPTYC0", "EMPTYC1", "END", "ENDASM", "ENDIF", "ENDMACHINE", "ERROR",
    "ERROR_BANK", "ERROR_COUNT", "ERROR_IP", "ERROR_IX", "ERROR_MACH", "ERROR_NO", "ERROR_PC",
    "ERROR_STATE", "EXTERNAL", "FALSE", "FUNCTION", "FUNCTIONS", "GLOBAL", "GOTO", "HIT24H",
    "HOUR", "IF", "IFDEF", "IFNDEF", "IMAGE", "INCLUDE", "INLINE", "INPUT", "INTERRUPT",
    "INTERRUPT0", "INTERRUPT1", "INTERRUPT2", "INTERRUPTDMA", "INTERRUPTTIMER", "KEYBOARD",
    "LADDER", "LCD", "LOCAL", "MACHINE", "MATRIX", "MIN", "MSG", "NATIVE", "NET_NO", "OR",
    "OUTPUT", "POWERDN", "PRIMARY", "REDEFINE", "RESET", "RETURN", "RUNERROR", "RUNGFILE",
    "RUNGLINE", "SCALE", "SEC", "SET", "SIZE", "SLEEP", "STATE", "STRING", "THEN", "TIMER0",
    "TIMER00", "TIMER1", "TIMER2", "TRUE", "UNDEF", "VBMATRIX", "VERSION", "VMATRIX", "VWMATRIX",
    "WAKEUP", "WBLOCKG", "WCOLORG", "WCURSOR", "WDRAWPAGEG", "WFLASHALL", "WHITE", "WIMAGEG",
    "WMATRIX", "WORD", "WPIXELG", "WSIZEA", "WVIEWPAGEG", "XBMATRIX", "XMATRIX", "XWMATRIX",
};

// Names the compiler defines before every program that the highlighter does
// not colour: a define of one of these names would fail in the build.
constexpr std::string_view kPredefinedNames[] = {
    "MATH_ABS", "MATH_ADD", "MATH_ADDW", "MATH_COPY", "MATH_DIV", "MATH_DIVW", "MATH_DTOW", "MATH_EQ",
    "MATH_GT", "MATH_GTE", "MATH_LEN", "MATH_LT", "MATH_LTE", "MATH_MOD", "MATH_MODW", "MATH_MUL",
    "MATH_MULW", "MATH_NEQ", "MATH_SUB", "MATH_SUBW", "MATH_WTOD", "OFF", "ON", "PID33", "PID34",
    "PID35", "PID36", "PID37", "PID38", "PID39", "PID40", "PID41", "PID42", "PID43", "PID44", "PID45",
    "PID46", "PID47", "PID48", "PID49", "PID50", "PID51", "PID52", "PID53", "PID54", "PID55", "PID56",
    "PID57", "PID58", "PID59", "PID60", "PID61", "PID62", "PID63", "PID64", "PRGNAME", "SCALE_CONV",
    "SCALE_LEN", "SCALE_PRESET", "SCALE_X0", "SCALE_X1", "SCALE_Y0", "SCALE_Y1",
};

// The sizes must be compared first, because std::equal reads as many characters of name as word
// has. Digits must be equal here, unlike in Find.
bool SameInAnyCase(std::string_view word, std::string_view name) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return word.size() == name.size() &&
           std::equal(word.begin(), word.end(), name.begin(), [&](char a, char b) { return upper(a) == upper(b); });
}

// Adding or removing a word means changing the count here as well; the arrays in Table size
// themselves.
static_assert(std::size(kFunctions) == 107);
static_assert(std::size(kReserved) == 153);

// Holds the words and an index over them by letter sum. All words of one sum lie side by side in
// bucket, so a lookup compares only those few and needs no hash chains.
struct Table {
    std::array<int, 256> charValue{};
    std::array<bool, 256> identChar{};
    std::array<Keyword, std::size(kFunctions) + std::size(kReserved)> words{};
    // bucketStart[s] .. bucketStart[s + 1]: the words whose letter sum is s.
    std::array<uint16_t, kMaxHash + 2> bucketStart{};
    // Positions in words, grouped by sum; within a group they keep the order of words.
    std::array<uint16_t, std::size(kFunctions) + std::size(kReserved)> bucket{};

    // A counting sort: count the words of each sum, turn the counts into start positions, then
    // place each word. charValue has to be filled first, since SumOf reads it in both passes.
    Table() {
        for (int c = 0; c < 256; ++c) {
            bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
            identChar[c] = upper || lower || c == '_' || (c >= '0' && c <= '9');
            // A and a both give 1, Z and z 26, and '_' gives 31, so it can't be mixed up with a
            // letter. Digits and all other characters give 0.
            charValue[c] = upper ? c - 64 : lower ? c - 32 - 64 : c == '_' ? 31 : 0;
        }
        size_t n = 0;
        for (const char* w : kFunctions) words[n++] = {w, int(std::char_traits<char>::length(w)), true};
        for (const char* w : kReserved) words[n++] = {w, int(std::char_traits<char>::length(w)), false};
        std::array<int, kMaxHash + 1> count{};
        for (const Keyword& w : words) ++count[SumOf(w.text)];
        // Running totals: counts of 2, 0 and 3 give the starts 0, 2, 2 and 5. The one start beyond
        // the last sum is why the array has kMaxHash + 2 entries.
        for (int s = 0; s <= kMaxHash; ++s) bucketStart[s + 1] = uint16_t(bucketStart[s] + count[s]);
        std::array<uint16_t, kMaxHash + 1> fill{};
        for (size_t i = 0; i < words.size(); ++i) {
            int s = SumOf(words[i].text);
            // fill[s] counts the words already placed for this sum, so each one takes the next
            // free slot of its group.
            bucket[bucketStart[s] + fill[s]++] = uint16_t(i);
        }
    }
    // Reads up to the closing zero. "AND" gives 1 + 14 + 4 = 19.
    int SumOf(const char* w) const {
        int sum = 0;
        for (; *w; ++w) sum += charValue[static_cast<unsigned char>(*w)];
        return sum;
    }
};

// Built at the first call and kept to the end of the program, so other static objects can use it
// while they are being set up, and the pointers given out below stay valid.
const Table& T() {
    static const Table table;
    return table;
}

}  // namespace

// Has 256 entries, as does IdentCharTable; index both with an unsigned char.
const int* CharValueTable() { return T().charValue.data(); }
const bool* IdentCharTable() { return T().identChar.data(); }

// The functions come first, then the reserved words, in the order they are written above;
// GetKeyWords does its own sorting.
std::span<const Keyword> All() { return T().words; }

// Compares the word with the whole list and takes digits literally: "hkey2" is a keyword but
// "HKEY7" isn't, although Find accepts it through HKEY2.
bool IsKeyword(std::string_view word) {
    return std::any_of(T().words.begin(), T().words.end(),
                       [&](const Keyword& k) { return SameInAnyCase(word, std::string_view(k.text, k.length)); });
}

// Wider than IsKeyword by the predefined names, so "on" and "prgname" count here too.
bool IsLanguageWord(std::string_view word) {
    return IsKeyword(word) || std::any_of(std::begin(kPredefinedNames), std::end(kPredefinedNames),
                                          [&](std::string_view name) { return SameInAnyCase(word, name); });
}

// The sum must be the one that charValue gives for this very word, as IdentKind computes it; with
// another sum the wrong group is searched and the word is missed.
KeywordKind Find(const char* word, int length, int sum) {
    const Table& t = T();
    // Keeps the index within bucketStart; at sum == kMaxHash, sum + 1 is still its last entry.
    if (sum < 0 || sum > kMaxHash) return KeywordKind::None;
    for (int i = t.bucketStart[sum]; i < t.bucketStart[sum + 1]; ++i) {
        const Keyword& k = t.words[t.bucket[i]];
        // Equal lengths let the loop below read both texts up to length without running past
        // either one. It also keeps PID1 apart from PID10, which have the same sum.
        if (k.length != length) continue;
        // Letters match without regard to case, '_' only '_', any digit any digit.
        int j = 0;
        while (j < length && t.charValue[static_cast<unsigned char>(word[j])] ==
                                 t.charValue[static_cast<unsigned char>(k.text[j])])
            ++j;
        // The sum alone proves nothing: "DNA" also gives 19 but fails against AND at its first
        // letter.
        if (j == length) return k.function ? KeywordKind::Function : KeywordKind::Reserved;
    }
    return KeywordKind::None;
}

// Each comparison adds 0 or 1, so the result is the number of different letter sums among the
// keywords.
int UsedBuckets() {
    const Table& t = T();
    int n = 0;
    for (int s = 0; s <= kMaxHash; ++s) n += t.bucketStart[s + 1] > t.bucketStart[s];
    return n;
}

// The same sum as SumOf, but for any text and with no upper limit: "PID10" gives 16 + 9 + 4 = 29,
// just like "PID". Find answers None for a result above kMaxHash.
int HashOf(std::string_view word) {
    int sum = 0;
    for (char c : word) sum += T().charValue[static_cast<unsigned char>(c)];
    return sum;
}

}  // namespace qelmo::qvwords
