/*
 * Converts between points in time and tick counts of the local wall clock, and derives week keys
 * from dates. Ticks goes through ToLocal and FromTicks through FromLocal, so both depend on the
 * time zone, while WallClockOfTicks is plain arithmetic.
 */
#include "platform/LocalTime.hpp"

#include <fmt/format.h>

#include "platform/IntegerText.hpp"

namespace Vorlinde::Platform {

using namespace std::chrono;

Timestamp Now() { return floor<TickDuration>(system_clock::now()); }

std::int64_t Ticks(Timestamp time) {
  const LocalDateTime local = ToLocal(time);
  const std::int64_t localSeconds =
      sys_days{local.Date}.time_since_epoch().count() * 86'400 + local.Hour * 3'600 + local.Minute * 60 + local.Second;
  // The offset stays out of the sum, so both passes of an hour repeated by a clock change give the
  // same ticks.
  return localSeconds * kTicksPerSecond + local.Nanosecond / 100 + kTicksAtUnixEpoch;
}

LocalDateTime WallClockOfTicks(std::int64_t ticks) {
  const std::int64_t sinceEpoch = ticks - kTicksAtUnixEpoch;
  // Rounded down, not towards zero: one tick before 1970 is day -1 at 23:59:59.9999999, not a
  // negative time of day.
  const std::int64_t days = FloorDivide(sinceEpoch, kTicksPerDay);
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
  // Counted from 0: 2019-03-05 gives 63 and that January 1 was a Tuesday (2), so (63 + 2) / 7 + 1
  // is week 10.
  const int dayOfYear = static_cast<int>((sys_days{date} - firstOfYear).count());
  const int firstWeekday = static_cast<int>(weekday{firstOfYear}.c_encoding());  // Sunday is 0
  return (dayOfYear + firstWeekday) / 7 + 1;
}

std::string WeekKey(const year_month_day& date) {
  return fmt::format("{:04}_Week_{:02}", static_cast<int>(date.year()), WeekOfYear(date));
}

}  // namespace Vorlinde::Platform
