// The words the IDE takes for the QV language's own (it highlights them and
// refuses them as define names) hold every word the compiler reads as its
// own: a keyword of its token table, a name it defines before every program
// (system variables, constants, functions), a kind of interrupt machine.
// A word the compiler gains and the IDE lacks would be accepted as a define
// name and fail only in the build.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "qelmo/editor/synqvwords.h"
#include "qvladder/compiler.h"
#include "qvladder/statements.h"
#include "qvladder/predefined.h"
#include "qvladder/symbols.h"
#include "qvladder/tokens.h"

namespace {

bool IsWord(const std::string& text) {
    return !text.empty() && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_');
}

// Every word the compiler reads as its own before it reads a program.
std::set<std::string> CompilerWords() {
    std::set<std::string> words;
    for (const qvladder::Keyword& k : qvladder::KeywordTable) {
        if (IsWord(k.text)) words.insert(k.text);
    }
    for (const qvladder::InterruptKind& k : qvladder::kInterruptKinds) words.insert(k.name);
    std::string out, err;
    qvladder::Compiler c;
    c.console.out = &out;
    c.console.err = &err;
    c.paths.baseName = "WORDS";
    qvladder::AllocateTables(c);
    qvladder::EnterPredefinedNames(c);
    for (const auto& s : c.symbols.main.owned) words.insert(s->name);
    for (const auto& s : c.symbols.statesAndConstants.owned) words.insert(s->name);
    return words;
}

TEST(QvWords, TheIdeKnowsEveryWordTheCompilerReadsAsItsOwn) {
    const std::set<std::string> words = CompilerWords();
    ASSERT_GT(words.size(), 200u);
    std::string missing;
    for (const std::string& w : words) {
        if (!qelmo::qvwords::IsLanguageWord(w)) missing += " " + w;
    }
    EXPECT_EQ(missing, "") << "words of the compiler the IDE would take as a define name";
}

}  // namespace
