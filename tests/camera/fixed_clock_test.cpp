// GetTime against a clock the test sets: this executable interposes time(),
// and the local time zone is UTC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "plugin_fixture.h"

namespace {

std::optional<time_t> g_now; // the clock, when a test sets it

} // namespace

// Declared as the C library declares it: noexcept for glibc, not for musl.
extern "C" __attribute__((visibility("default"))) time_t time(time_t *out) noexcept(noexcept(::time(out)))
{
    struct timespec real {};
    clock_gettime(CLOCK_REALTIME, &real);
    const time_t now = g_now.value_or(real.tv_sec);
    if (out != nullptr) {
        *out = now;
    }
    return now;
}

namespace {

using namespace camtest;

class FixedClock : public SpecTest {
protected:
    void SetUp() override
    {
        // The expected texts are UTC, so the conversion to local time must not shift them.
        setenv("TZ", "UTC", 1);
        tzset();
        SpecTest::SetUp();
    }
    void TearDown() override
    {
        g_now.reset();
        SpecTest::TearDown();
    }
};

TEST_F(FixedClock, TimeTextShowsEveryFieldOfTheClock)
{
    // The cases cover fields that need a leading zero, the last second of a year, the leap day of
    // 2000 (a century year divisible by 400) and second 0.
    const std::pair<time_t, const char *> cases[] = {
        {1772874301, "2026-03-07 09:05:01"},
        {946684799, "1999-12-31 23:59:59"},
        {951782400, "2000-02-29 00:00:00"},
        {0, "1970-01-01 00:00:00"},
    };
    for (const auto &[now, text] : cases) {
        g_now = now;
        // The text takes 19 characters and its terminator one more, so the buffer fits exactly.
        char buffer[20];
        EXPECT_EQ(spec->GetTime(buffer, sizeof buffer), 0) << text;
        EXPECT_STREQ(buffer, text);
    }
    EXPECT_TRUE(Logs().empty());
}

TEST_F(FixedClock, ClockBeyondTheCalendarFailsSilently)
{
    // With a 64-bit time_t this lies some 292 billion years ahead, and such a year does not fit
    // the int tm_year of struct tm.
    g_now = std::numeric_limits<time_t>::max();
    char buffer[20] = "untouched";
    EXPECT_EQ(spec->GetTime(buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_TRUE(Logs().empty());
}

} // namespace
