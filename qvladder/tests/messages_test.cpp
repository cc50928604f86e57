// The one message table: every number once, every text exactly as qvladder
// must print it (the compiler message lines are read by the IDE's
// classifier, the progress lines by its build dialog).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "qvladder/messages.h"
#include "support.h"

namespace {

using qvladder::MessageKind;
using K = MessageKind;

struct Expected {
    int number;
    MessageKind kind;
    const char* text;
};

// Written from the message definitions, not from the table.
const Expected kExpected[] = {
    {0, K::Diagnostic, ""},
    {1, K::Diagnostic, "End of file not expected"},
    {2, K::Diagnostic, "Not recognized"},
    {3, K::Diagnostic, "Redeclared identifier -"},
    {4, K::Diagnostic, "Symbol Table Full"},
    {5, K::Diagnostic, "Heap overflow for"},
    {6, K::Diagnostic, "Identifier not declared -"},
    {7, K::Diagnostic, "Syntax error -"},
    {8, K::Diagnostic, "Invalid display number ="},
    {9, K::Diagnostic, "Invalid index ="},
    {10, K::Diagnostic, "Missing"},
    {11, K::Diagnostic, "State not found or not addressing current machine"},
    {12, K::Diagnostic, "Initial assignment (`=`) after a command"},
    {13, K::Diagnostic, "Invalid type -"},
    {14, K::Diagnostic, "Command not recognized or out of context -"},
    {15, K::Diagnostic, "Token buffer full"},
    {16, K::Diagnostic, "Label already defined - STATE"},
    {17, K::Diagnostic, "File not found or cannot be opened -"},
    {18, K::Diagnostic, "Label not found - STATE"},
    {19, K::Diagnostic, "Too many states in current machine"},
    {20, K::Diagnostic, "No more space on CLP memory - "},
    {21, K::Diagnostic, "Invalid function name -"},
    {22, K::Diagnostic, "Number out of range ="},
    {23, K::Diagnostic, "Too many arguments in function"},
    {24, K::Diagnostic, "Invalid function argument -"},
    {25, K::Diagnostic, "Redeclared definition"},
    {26, K::Diagnostic, "Invalid display mask -"},
    {27, K::Diagnostic, "Internal string table full -"},
    {28, K::Diagnostic, "String area overflow"},
    {29, K::Diagnostic, "Internal define table full"},
    {30, K::Diagnostic, "Invalid picture ->"},
    {31, K::Diagnostic, "Internal error ->"},
    {32, K::Diagnostic, "Reserved function misplaced -"},
    {33, K::Diagnostic, "Invalid initialization"},
    {34, K::Diagnostic, "Invalid recursive call -"},
    {35, K::Diagnostic, "Redeclared state -"},
    {36, K::Diagnostic, "Directive error -"},
    {37, K::Diagnostic, "Build error -"},
    {38, K::Diagnostic, "Invalid symbol name - "},

    {qvladder::kMsgInvalidProtocolType, K::ErrorLine, "[Error] %s(%d): Protocol identifier with invalid type: %s\n"},
    {qvladder::kMsgCorruptTable, K::ErrorLine, "[Error] %s(%d): internal string/const table corrupted\n"},
    {qvladder::kMsgUsedNotDefined, K::ErrorLine, "[Error] %s(%d): Identifier used but not defined - %s\n"},

    {qvladder::kMsgBanner, K::Usage, "Zentrel Compiler, version 5.0.0 (for QvKernel 5.0 or above)\n"},
    // The copyright wording is ours; the IDE skips the line by its first word,
    // and an empty line follows it.
    {qvladder::kMsgCopyright, K::Usage, "Copyright (c) Zentrel controllers. All rights reserved.\n\n"},
    {qvladder::kMsgUsage, K::Usage, qvtest::kUsage.c_str()},
    {qvladder::kMsgInvalidParameter, K::Usage, "*** Invalid parameter: %s\n\n"},

    {qvladder::kMsgSourceFile, K::Progress, "  File %s:\n"},
    {qvladder::kMsgPass1, K::Progress, "Pass 1. Compiling...\n"},
    {qvladder::kMsgNoErrors, K::Progress, "  -- No errors --\n"},
    {qvladder::kMsgErrorCounts, K::Progress, "  -- %s error%s and %s warning%s --\n"},
    {qvladder::kMsgPass2, K::Progress, "Pass 2. Code generation...\n"},
    {qvladder::kMsgAborted, K::Progress, "  -- Aborted: internal error --\n"},
    {qvladder::kMsgDirectiveText, K::Progress, "Message:%s\r\n"},

    {qvladder::kMsgSizesHeading, K::Memory, "Size of modules:\n"},
    {qvladder::kMsgModuleSize, K::Memory, "S%03d = %-3d"},
    {qvladder::kMsgModuleGap, K::Memory, "+%d"},
    {qvladder::kMsgModuleName, K::Memory, "  (%s)\n"},
    {qvladder::kMsgRamOverflow, K::Memory, "RAM OVERFLOW!  = %d bytes + %ld extended bytes\n"},
    {qvladder::kMsgEpromUsed, K::Memory, "EPROM used = %ld bytes\n"},
    {qvladder::kMsgFlashUsed, K::Memory, "FLASH used = %ld bytes\n"},
    {qvladder::kMsgRamUsed, K::Memory, "RAM used   = %d bytes + %ld extended bytes\n"},

    {qvladder::kMsgCannotExecute, K::Child, "Can't execute: %s \n"},
    {qvladder::kMsgSystemError, K::Child, "Error %d - %s \n"},
    {qvladder::kMsgWaitingForBuild, K::Build, "Waiting: another build of this project is running in %s\n"},
    {qvladder::kMsgNotAsciiName, K::Build, "%s: a name with non-ASCII characters, which tarnasm and tarnlink do not take"},
};

TEST(MessageTable, EveryNumberOnceAndEveryTextAsPrinted) {
    std::set<int> numbers;
    for (size_t i = 0; i < qvladder::kMessageTableSize; ++i) {
        const qvladder::MessageRow& row = qvladder::MessageTable[i];
        EXPECT_TRUE(numbers.insert(row.number).second) << "number " << row.number << " twice";
    }
    std::map<int, const Expected*> expected;
    for (const Expected& e : kExpected) expected[e.number] = &e;
    EXPECT_EQ(qvladder::kMessageTableSize, std::size(kExpected));
    for (size_t i = 0; i < qvladder::kMessageTableSize; ++i) {
        const qvladder::MessageRow& row = qvladder::MessageTable[i];
        SCOPED_TRACE(row.number);
        auto found = expected.find(row.number);
        ASSERT_NE(found, expected.end()) << "a message not expected: " << row.text;
        EXPECT_STREQ(row.text, found->second->text);
        EXPECT_EQ(row.kind, found->second->kind);
        EXPECT_STREQ(qvladder::MessageText(row.number), found->second->text);
    }
}

TEST(MessageTable, TheNumberedTextsAreTheCompilerMessagesZeroTo38) {
    // The number of a compiler message is its place among the diagnostics.
    int diagnostics = 0;
    for (size_t i = 0; i < qvladder::kMessageTableSize; ++i) {
        const qvladder::MessageRow& row = qvladder::MessageTable[i];
        bool numbered = row.number >= 0 && row.number < qvladder::kDiagnosticCount;
        EXPECT_EQ(row.kind == K::Diagnostic, numbered) << row.number;
        diagnostics += numbered;
    }
    EXPECT_EQ(diagnostics, qvladder::kDiagnosticCount);
    EXPECT_STREQ(qvladder::MessageText(static_cast<qvladder::Msg>(99)), "");
}

}  // namespace
