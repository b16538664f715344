// Local date and time, and the fixed formats the game shows or writes into file names.
#pragma once

#include <ctime>
#include <string>

struct DateTime
{
    int m_year = 1970;
    int m_month = 1; // 1..12
    int m_day = 1;   // 1..31
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;

    // The local date and time at this moment.
    static DateTime Now();
    // a_time in the machine's local time zone.
    static DateTime FromTime(std::time_t a_time);
    // "dd.MM.yyyy, HH:mm", the same in every locale: "05.03.2026, 09:07".
    static std::string Format(const DateTime& a_time);
    // "yyyyMMdd-HHmmss", for file names that sort by time.
    static std::string FileStamp(const DateTime& a_time);
};
