/*
 * Checks how a DateTime is turned into text and how one is made from a time_t. The text tests need
 * no time zone. The conversion tests run on a fixture that sets TZ for the whole process and
 * restores it in TearDown, and they compare through Fields, which joins all six fields so that a
 * mismatch shows the whole date at once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/DateTime.h"

namespace
{
// Numbers are not padded, so the expected strings read "1970-1-1 0:0:0".
std::string Fields(const DateTime& a_t)
{
    return std::to_string(a_t.m_year) + "-" + std::to_string(a_t.m_month) + "-" + std::to_string(a_t.m_day) +
           " " + std::to_string(a_t.m_hour) + ":" + std::to_string(a_t.m_minute) + ":" +
           std::to_string(a_t.m_second);
}

// Runs the test under a chosen time zone and puts the machine's back afterwards.
class DateTimeZoneTest : public testing::Test
{
protected:
    void SetZone(const char* a_zone)
    {
        // The C library takes up a changed TZ for certain only after tzset.
        setenv("TZ", a_zone, 1);
        tzset();
    }
    void TearDown() override
    {
        // An unset TZ means the system's default zone, which an empty string would not restore.
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Read while the fixture is constructed, so before SetZone can change it.
    std::optional<std::string> m_saved =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST(DateTimeTest, FormatsDayMonthYearHourMinute)
{
    const std::pair<DateTime, const char*> cases[] = {
        {{2026, 3, 5, 9, 7, 59}, "05.03.2026, 09:07"},
        {{1999, 12, 31, 23, 59, 0}, "31.12.1999, 23:59"},
        {{2000, 1, 1, 0, 0, 0}, "01.01.2000, 00:00"},
        {{987, 6, 15, 12, 30, 0}, "15.06.0987, 12:30"},
    };
    for (const auto& [time, text] : cases)
        EXPECT_EQ(DateTime::Format(time), text) << Fields(time);
}

TEST(DateTimeTest, FileStampSortsByTime)
{
    EXPECT_EQ(DateTime::FileStamp({2026, 12, 23, 8, 5, 9}), "20261223-080509");
    EXPECT_EQ(DateTime::FileStamp({1999, 1, 2, 23, 59, 58}), "19990102-235958");
    // Without the zero in "09", September would sort after October.
    EXPECT_LT(DateTime::FileStamp({2026, 9, 30, 23, 59, 59}), DateTime::FileStamp({2026, 10, 1, 0, 0, 0}));
}

TEST_F(DateTimeZoneTest, FromTimeUsesTheLocalZone)
{
    // POSIX zone offsets count westwards: "XYZ-3" is three hours ahead of UTC, so 9:7:42 becomes
    // 12:7:42.
    const std::tuple<const char*, std::time_t, const char*> cases[] = {
        {"UTC0", 0, "1970-1-1 0:0:0"},
        {"EST5", 0, "1969-12-31 19:0:0"},
        {"UTC0", 1772701662, "2026-3-5 9:7:42"},
        {"XYZ-3", 1772701662, "2026-3-5 12:7:42"},
        {"UTC0", 1709251199, "2024-2-29 23:59:59"},
        {"XYZ-1", 1709251199, "2024-3-1 0:59:59"},
    };
    for (const auto& [zone, time, fields] : cases)
    {
        SetZone(zone);
        EXPECT_EQ(Fields(DateTime::FromTime(time)), fields) << zone << " at " << time;
    }
}

TEST_F(DateTimeZoneTest, NowIsTheLocalTimeOfThisMoment)
{
    SetZone("XYZ-5");
    // The clock may tick between the calls, so Now is read between two samples and may match
    // either.
    const std::string before = Fields(DateTime::FromTime(std::time(nullptr)));
    const std::string now = Fields(DateTime::Now());
    const std::string after = Fields(DateTime::FromTime(std::time(nullptr)));
    EXPECT_TRUE(now == before || now == after) << now << " is neither " << before << " nor " << after;
}
} // namespace
