/*
 * Compares, hashes and looks up zero-terminated names byte by byte, folding the case of ASCII
 * letters on the way so that no name is copied. Each binary search needs its table sorted in the
 * order of its own folding: '_' (95) comes before lower-case letters but after upper-case ones, so
 * "A_" precedes "AB" in a keyword table and follows it in a code table.
 */
#include "tarnrt/search.h"

namespace tarnrt {

int compare_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(ascii_lower(*a));
        unsigned char cb = static_cast<unsigned char>(ascii_lower(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

bool equal_nocase(const char* a, const char* b) { return compare_nocase(a, b) == 0; }

size_t NoCaseHash::operator()(const char* name) const {
    uint64_t h = 1469598103934665603ull;
    // Folds as compare_nocase does, so names that compare equal hash alike; the unsigned cast
    // keeps a byte of 0x80 or above from being sign-extended into the high bits.
    for (; *name; ++name) h = (h ^ static_cast<unsigned char>(ascii_lower(*name))) * 1099511628211ull;
    return size_t(h);
}

bool NoCaseEqual::operator()(const char* a, const char* b) const { return equal_nocase(a, b); }

int compare_bytes(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

const KeywordRow* keyword_search(const char* name, const KeywordRow* table, size_t count) {
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        int c = compare_nocase(name, table[mid].name);
        if (c == 0) return &table[mid];
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return nullptr;
}

int table_search_code(const char* name, const CodeRow* table, size_t count) {
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        const char* a = name;
        const char* b = table[mid].name;
        int c = 0;
        for (;; ++a, ++b) {
            // Only the input is folded, so a lower-case letter in a table name never matches.
            unsigned char ca = static_cast<unsigned char>(ascii_upper(*a));
            unsigned char cb = static_cast<unsigned char>(*b);
            if (ca != cb) {
                c = ca < cb ? -1 : 1;
                break;
            }
            if (ca == 0) break;
        }
        if (c == 0) return table[mid].code;
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    // No row may carry 256 as its code, or a hit would look like a miss.
    return 256;
}

}  // namespace tarnrt
