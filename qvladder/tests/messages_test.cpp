// The one message table: every number has one text, a compiler message line
// is one of the numbers 0 to 38 and takes no value, and every text takes as
// many values as its row says (the row's types are checked against the
// text's conversions when the table compiles; the printed texts themselves
// are checked by the tests of the runs that print them).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "qvladder/messages.h"

namespace {

using qvladder::MessageKind;

// The printf conversions of a text, counted by hand: each '%' not part of
// "%%".
int Conversions(const std::string& text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        ++n;
    }
    return n;
}

TEST(MessageTable, EveryNumberHasOneTextThatTakesTheValuesItsRowSays) {
    std::set<int> numbers;
    for (size_t i = 0; i < qvladder::kMessageTableSize; ++i) {
        const qvladder::MessageRow& row = qvladder::MessageTable[i];
        SCOPED_TRACE(row.number);
        EXPECT_TRUE(numbers.insert(row.number).second) << "number " << row.number << " twice";
        EXPECT_STREQ(qvladder::MessageText(row.number), row.text);
        EXPECT_EQ(Conversions(row.text), row.arguments) << row.text;
        // A whole line ends with its line end; a compiler message line (and
        // the argument it carries) is ended by its reporter, a size by the
        // next one.
        std::string text = row.text;
        bool whole = row.kind != MessageKind::Diagnostic && row.kind != MessageKind::Memory &&
                     row.kind != MessageKind::Argument;
        if (whole) {
            EXPECT_EQ(text.back(), '\n') << text;
        }
        if (row.kind == MessageKind::ErrorLine) {
            EXPECT_EQ(text.rfind("[Error] %s(%d): ", 0), 0u) << text;
        }
    }
}

TEST(MessageTable, TheNumberedTextsAreTheCompilerMessagesZeroTo38) {
    // The number of a compiler message is its place among the diagnostics;
    // the reporters add its argument, so its text takes none.
    int diagnostics = 0;
    for (size_t i = 0; i < qvladder::kMessageTableSize; ++i) {
        const qvladder::MessageRow& row = qvladder::MessageTable[i];
        bool numbered = row.number >= 0 && row.number < qvladder::kDiagnosticCount;
        EXPECT_EQ(row.kind == MessageKind::Diagnostic, numbered) << row.number;
        if (numbered) {
            EXPECT_EQ(row.arguments, 0) << row.text;
        }
        diagnostics += numbered;
    }
    EXPECT_EQ(diagnostics, qvladder::kDiagnosticCount);
    EXPECT_STREQ(qvladder::MessageText(static_cast<qvladder::Msg>(99)), "");
}

}  // namespace
