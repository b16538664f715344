/*
 * Turns a clock reading into local calendar fields and prints such fields as fixed-width text,
 * keeping nothing between calls.
 */
#include "platform/DateTime.h"

#include <cstdio>

DateTime DateTime::Now()
{
    return FromTime(std::time(nullptr));
}

DateTime DateTime::FromTime(std::time_t a_time)
{
    std::tm tm{};
    // When the conversion fails the member defaults come back, which read as 1 January 1970,
    // 00:00:00.
    if (!localtime_r(&a_time, &tm)) return DateTime{};
    // tm counts years from 1900 and months from 0, so 126 and 2 become 2026 and 3.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Plain %d conversions: the C locale has no say in them.
std::string DateTime::Format(const DateTime& a_time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d, %02d:%02d", a_time.m_day, a_time.m_month, a_time.m_year,
                  a_time.m_hour, a_time.m_minute);
    return text;
}

std::string DateTime::FileStamp(const DateTime& a_time)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", a_time.m_year, a_time.m_month, a_time.m_day,
                  a_time.m_hour, a_time.m_minute, a_time.m_second);
    return text;
}
