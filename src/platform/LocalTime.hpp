// Points in time, the local wall clock (following TZ), ticks and week keys.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Vorlinde::Platform {

// 100 ns, the unit of ticks: an int64 count of it spans far more than the years 1 to 9999.
using TickDuration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// A point in time, 100 ns precision, independent of the time zone; covers every date of the
// years 1 to 9999 (a nanosecond count in 64 bits would end before 1678 and after 2262).
using Timestamp = std::chrono::sys_time<TickDuration>;

Timestamp Now();

// A date and time on the local wall clock, with the offset from universal time in force then.
struct LocalDateTime {
  std::chrono::year_month_day Date;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  std::int64_t Nanosecond = 0;  // a multiple of 100
  int OffsetSeconds = 0;
};

LocalDateTime ToLocal(Timestamp time);
// The point in time that the local wall clock shows as given (the offset field is ignored;
// an hour that a clock change skips or repeats resolves as the C library does). The fraction
// is kept to 100 ns.
Timestamp FromLocal(const std::chrono::year_month_day& date, int hour = 0, int minute = 0, int second = 0,
                    std::int64_t nanosecond = 0);

// Ticks: 100 ns intervals since 0001-01-01 counted on the local wall clock.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerHour = 3'600 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
inline constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999, the last moment a tick count names.
inline constexpr std::int64_t kMaximumTicks = 3'155'378'975'999'999'999;

std::int64_t Ticks(Timestamp time);
Timestamp FromTicks(std::int64_t ticks);
// The wall-clock date and time that `ticks` count; no time zone is involved, so no hour that a
// clock change skips or repeats can shift it (the offset field is 0).
LocalDateTime WallClockOfTicks(std::int64_t ticks);

// Week of the year: weeks start on Sunday and the week holding January 1 is week 1.
int WeekOfYear(const std::chrono::year_month_day& date);
// "2019_Week_10": the four-digit year, "_Week_" and the two-digit week of the year.
std::string WeekKey(const std::chrono::year_month_day& date);

}  // namespace Vorlinde::Platform
