// qvladder's one message table. Each kind numbered once from 0 without a
// gap, and each text's conversions against the value types its constant
// names, are checked when the table compiles (tarnrt::message_table,
// tarnrt::list_row). Here: the lines each kind must be, and that every message has
// a test of the behaviour that prints it, or the reason no input reaches it
// (messagecoverage_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvladder/messages.h"

namespace qvladder {
namespace {

using tarnrt::MessageKind;

// The printf conversions of a text, counted by hand: each '%' not part of "%%".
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

TEST(MessageTable, EachKindIsTheLinesItPrints) {
    for (size_t i = 0; i < kQvMessages.count; ++i) {
        const tarnrt::MessageRow& row = kQvMessages.rows[i];
        const std::string text = row.text;
        SCOPED_TRACE(text);
        EXPECT_EQ(Conversions(text), row.arguments);
        switch (row.kind) {
        case MessageKind::Error:
            // The reporters add a compiler message line's argument and end it.
            EXPECT_EQ(row.arguments, 0);
            EXPECT_EQ(text.find('\n'), std::string::npos);
            break;
        case MessageKind::ErrorLine:
            EXPECT_EQ(text.rfind("[Error] %s(%d): ", 0), 0u);
            EXPECT_EQ(text.back(), '\n');
            break;
        case MessageKind::Usage:
            EXPECT_EQ(text.back(), '\n');
            break;
        case MessageKind::Line:
            // A module's size and gap are pieces of the line its name ends.
            if (row.number != kMsgModuleSize.number() && row.number != kMsgModuleGap.number()) {
                EXPECT_EQ(text.back(), '\n');
            }
            break;
        case MessageKind::Text:
            EXPECT_EQ(text.find('\n'), std::string::npos);
            break;
        default:
            ADD_FAILURE() << "a kind qvladder does not print";
        }
    }
}

TEST(MessageTable, TheCompilerMessageLinesAreNumberedZeroTo38) {
    EXPECT_EQ(tarnrt::message_range(kQvMessages, MessageKind::Error).count, 39);
    EXPECT_EQ(kMsgInvalidName.number(), 38);
    EXPECT_EQ(kMsgSyntax.number(), 7);
    // A number beyond them has no row, and no other row's text in its place.
    EXPECT_EQ(tarnrt::message_row(kQvMessages, MessageKind::Error, 99), nullptr);
    EXPECT_STREQ(tarnrt::message_text(kQvMessages, MessageKind::Error, 99), "");
}

}  // namespace
}  // namespace qvladder
