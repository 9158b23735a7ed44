// What the tests need of the C library's time and environment calls that
// differ between Linux and Windows: UTC conversions and running in UTC.
#pragma once

#include <cstdlib>
#include <ctime>

namespace korvotest {

// The calendar time of a broken-down UTC time (timegm).
inline std::time_t UtcTime(std::tm t)
{
#ifdef _WIN32
    return ::_mkgmtime(&t);
#else
    return ::timegm(&t);
#endif
}

// The broken-down UTC time of a calendar time (gmtime_r).
inline std::tm UtcParts(std::time_t t)
{
    std::tm parts{};
#ifdef _WIN32
    ::gmtime_s(&parts, &t);
#else
    ::gmtime_r(&t, &parts);
#endif
    return parts;
}

// Local time becomes UTC for this process.
inline void UseUtcAsLocalTime()
{
#ifdef _WIN32
    ::_putenv_s("TZ", "UTC");
    ::_tzset();
#else
    ::setenv("TZ", "UTC", 1);
    ::tzset();
#endif
}

}  // namespace korvotest
