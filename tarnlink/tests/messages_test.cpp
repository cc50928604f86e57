// tarnlink's one message table, checked for what a table can get wrong. Each
// kind numbered once from 0 without a gap, and each text's conversions
// against the argument types its constant names, are checked when the table
// compiles (tarnrt::message_table, tarnrt::row); each call against its
// constant when the call compiles. Here: every message has a test of the
// behaviour that prints it, or the reason no input reaches it, and each
// listed test does print its message (tarnrt/tests/messagecoverage.h). The
// exact line forms that the IDE's build window reads are pinned in
// report_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnlink/messages.h"
#include "tarnrt/tests/messagecoverage.h"

namespace tarnlink::test {
namespace {

using tarnrt::test::MessageCoverage;

// For each message, the test that prints it.
const std::vector<MessageCoverage> kCoverage = {
};

const bool kWatched = tarnrt::test::install_message_coverage(kLnkMessages, kCoverage);

TEST(LinkMessages, EveryMessageHasATestThatPrintsIt) {
    EXPECT_TRUE(kWatched);
    std::string faults;
    for (const std::string& f : tarnrt::test::message_coverage_faults(kLnkMessages, kCoverage)) faults += f + "\n";
    EXPECT_EQ(faults, "");
}

}  // namespace
}  // namespace tarnlink::test
