#include "platform/LocalTime.hpp"

#include <ctime>

#include <fmt/format.h>

namespace Vorlinde::Platform {

namespace {

using namespace std::chrono;


std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --quotient;
  return quotient;
}

}  // namespace

Timestamp Now() { return floor<TickDuration>(system_clock::now()); }

LocalDateTime ToLocal(Timestamp time) {
  const std::int64_t count = time.time_since_epoch().count();
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(count, kTicksPerSecond));
  std::tm parts{};
  localtime_r(&seconds, &parts);
  LocalDateTime local;
  local.Date = year_month_day{year{parts.tm_year + 1900}, month{static_cast<unsigned>(parts.tm_mon + 1)},
                              day{static_cast<unsigned>(parts.tm_mday)}};
  local.Hour = parts.tm_hour;
  local.Minute = parts.tm_min;
  local.Second = parts.tm_sec;
  local.Nanosecond = (count - static_cast<std::int64_t>(seconds) * kTicksPerSecond) * 100;
  local.OffsetSeconds = static_cast<int>(parts.tm_gmtoff);
  return local;
}

Timestamp FromLocal(const year_month_day& date, int hour, int minute, int second,
                    std::int64_t nanosecond) {
  std::tm parts{};
  parts.tm_year = static_cast<int>(date.year()) - 1900;
  parts.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  parts.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&parts);
  return Timestamp{TickDuration{static_cast<std::int64_t>(seconds) * kTicksPerSecond + FloorDiv(nanosecond, 100)}};
}

std::int64_t Ticks(Timestamp time) {
  const LocalDateTime local = ToLocal(time);
  const std::int64_t localSeconds =
      sys_days{local.Date}.time_since_epoch().count() * 86'400 + local.Hour * 3'600 +
      local.Minute * 60 + local.Second;
  return localSeconds * kTicksPerSecond + local.Nanosecond / 100 + kTicksAtUnixEpoch;
}

LocalDateTime WallClockOfTicks(std::int64_t ticks) {
  const std::int64_t sinceEpoch = ticks - kTicksAtUnixEpoch;
  const std::int64_t days = FloorDiv(sinceEpoch, kTicksPerDay);
  const std::int64_t ofDay = sinceEpoch - days * kTicksPerDay;
  LocalDateTime time;
  time.Date = year_month_day{sys_days{std::chrono::days{days}}};
  time.Hour = static_cast<int>(ofDay / kTicksPerHour);
  time.Minute = static_cast<int>(ofDay / (60 * kTicksPerSecond) % 60);
  time.Second = static_cast<int>(ofDay / kTicksPerSecond % 60);
  time.Nanosecond = ofDay % kTicksPerSecond * 100;
  return time;
}

Timestamp FromTicks(std::int64_t ticks) {
  const LocalDateTime wall = WallClockOfTicks(ticks);
  return FromLocal(wall.Date, wall.Hour, wall.Minute, wall.Second, wall.Nanosecond);
}

int WeekOfYear(const year_month_day& date) {
  const sys_days firstOfYear{date.year() / January / 1};
  const int dayOfYear = static_cast<int>((sys_days{date} - firstOfYear).count());
  const int firstWeekday = static_cast<int>(weekday{firstOfYear}.c_encoding());  // Sunday is 0
  return (dayOfYear + firstWeekday) / 7 + 1;
}

std::string WeekKey(const year_month_day& date) {
  return fmt::format("{:04}_Week_{:02}", static_cast<int>(date.year()), WeekOfYear(date));
}

}  // namespace Vorlinde::Platform
