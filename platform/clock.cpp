/*
 * Takes the current time from the first source that has one: the value given to setFixed, then the
 * environment's, then the system clock.
 */
#include "platform/clock.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform::clock {
namespace {

std::atomic<bool> g_fixedSet{false};
std::atomic<std::time_t> g_fixed{0};

std::optional<std::time_t> fromEnvironment() {
    const char* v = std::getenv("QELMO_FIXED_TIME");
    if (!v || !*v) return std::nullopt;
    char* end = nullptr;
    long long n = std::strtoll(v, &end, 10);
    if (end == v || *end != 0 || n < 0) return std::nullopt;
    return static_cast<std::time_t>(n);
}

}  // namespace

std::time_t now() {
    if (g_fixedSet.load()) return g_fixed.load();
    // Read once, at the first call that finds no fixed value; later changes to the variable have
    // no effect.
    static const std::optional<std::time_t> env = fromEnvironment();
    if (env) return *env;
    return std::time(nullptr);
}

std::tm localTime(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

std::tm localNow() { return localTime(now()); }

void setFixed(std::optional<std::time_t> t) {
    if (t) {
        // Value before flag, so that a reader who sees the flag never gets the initial 0.
        g_fixed.store(*t);
        g_fixedSet.store(true);
    } else {
        g_fixedSet.store(false);
    }
}

}  // namespace platform::clock
