// The keyword lists of the QV highlighter (built-in functions and reserved
// words) with their lookup by the sum of the letter values of a word.
#pragma once

#include <span>
#include <string_view>

namespace qelmo::qvwords {

// Every keyword's letter sum is at most this ("INTERRUPTTIMER").
constexpr int kMaxHash = 206;

struct Keyword {
    const char* text;
    int length;
    bool function;  // a built-in function name; else a reserved word
};

enum class KeywordKind { None, Function, Reserved };

// 'A'..'Z' and 'a'..'z' count 1..26, '_' 31, every other byte 0.
const int* CharValueTable();
// Set for '0'..'9', 'A'..'Z', '_', 'a'..'z'.
const bool* IdentCharTable();

std::span<const Keyword> All();
// The letter sum of a word.
int HashOf(std::string_view word);
// The kind of the first keyword with that sum and length whose characters have
// the same values as the word's (so case and digits do not matter).
KeywordKind Find(const char* word, int length, int sum);
// True for a keyword written with the same letters, digits and "_" (letters
// in any case): a word the compiler reads as the language's own.
bool IsKeyword(std::string_view word);
// A keyword, or a name the compiler defines before every program (which the
// highlighter leaves uncoloured): a word no define may take.
bool IsLanguageWord(std::string_view word);
// How many letter sums have keywords.
int UsedBuckets();

}  // namespace qelmo::qvwords
