#pragma once
// A moment given as the local wall-clock time that a file's DOS stamp shows.

#include <ctime>

inline std::tm LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    time.tm_isdst = -1;  // whatever daylight saving time the zone has on that day
    return time;
}

// The host's seconds for that local time.
inline std::time_t LocalSeconds(std::tm local) {
    local.tm_isdst = -1;
    return std::mktime(&local);
}
