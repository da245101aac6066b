// The local wall clock through the C library, which follows TZ.
#include <ctime>

#include "platform/IntegerText.hpp"
#include "platform/LocalTime.hpp"

namespace Vorlinde::Platform {

using namespace std::chrono;

LocalDateTime ToLocal(Timestamp time) {
  const std::int64_t count = time.time_since_epoch().count();
  // Rounded down so that the fraction taken from it below is not negative before 1970: a count of
  // -1 becomes second -1 and 999,999,900 ns.
  const std::time_t seconds = static_cast<std::time_t>(FloorDivide(count, kTicksPerSecond));
  std::tm parts{};
  localtime_r(&seconds, &parts);
  LocalDateTime local;
  // The C library counts years from 1900 and months from 0; FromLocal undoes both shifts.
  local.Date = year_month_day{year{parts.tm_year + 1900}, month{static_cast<unsigned>(parts.tm_mon + 1)},
                              day{static_cast<unsigned>(parts.tm_mday)}};
  local.Hour = parts.tm_hour;
  local.Minute = parts.tm_min;
  local.Second = parts.tm_sec;
  local.Nanosecond = (count - static_cast<std::int64_t>(seconds) * kTicksPerSecond) * 100;
  local.OffsetSeconds = static_cast<int>(parts.tm_gmtoff);
  return local;
}

Timestamp FromLocal(const year_month_day& date, int hour, int minute, int second, std::int64_t nanosecond) {
  std::tm parts{};
  parts.tm_year = static_cast<int>(date.year()) - 1900;
  parts.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  parts.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // A negative value lets mktime find out whether daylight saving time is in force; the 0 set by
  // the initialiser would claim standard time and shift summer times.
  parts.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&parts);
  // The fraction is rounded down to whole ticks: 250 ns count as 2.
  return Timestamp{TickDuration{static_cast<std::int64_t>(seconds) * kTicksPerSecond + FloorDivide(nanosecond, 100)}};
}

}  // namespace Vorlinde::Platform
