// The one source of dates and time stamps that the programs write, so that
// tests can fix them. QELMO_FIXED_TIME=<seconds since 1970> in the environment
// fixes the clock for a whole program run.
#pragma once

#include <ctime>
#include <optional>

namespace platform::clock {

// Seconds since 1970 (the fixed value when one is set).
std::time_t now();
// The local time of now().
std::tm localNow();
// The local time of a given moment.
std::tm localTime(std::time_t t);
// Fixes the clock (tests); nullopt returns to the real clock.
void setFixed(std::optional<std::time_t> t);

}  // namespace platform::clock
