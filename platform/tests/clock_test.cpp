/*
 * Checks that now and localNow follow the time given to setFixed, and that nullopt brings the
 * running clock back.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, CanBeFixedAndReleased) {
    platform::clock::setFixed(86400 * 365);
    EXPECT_EQ(platform::clock::now(), 86400 * 365);
    EXPECT_EQ(platform::clock::localNow().tm_year, platform::clock::localTime(86400 * 365).tm_year);
    platform::clock::setFixed(std::nullopt);
    EXPECT_GT(platform::clock::now(), 1700000000);
}

}  // namespace
