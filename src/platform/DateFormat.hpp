// Custom date and time patterns ("yyyy-MM-dd", "yyMMdd", "HH:mm:ss.fff") on the local wall clock.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/LocalTime.hpp"

namespace Vorlinde::Platform {

// Formats `time` by `pattern`: "yyyy" and "yy" (year, four or two digits), "MM" and "M" (month),
// "dd" and "d" (day), "dddd" (the day's full name in the current culture, English in the
// invariant one), "HH" and "H" (hour 0-23), "mm" and "m" (minute), "ss" and "s" (second),
// one to seven "f" (fraction of the second); text in single or double quotes and a character
// after a backslash are copied as they stand, and so is every other character. Digits are
// ASCII, as the Gregorian calendar of every culture writes them.
std::string FormatDateTime(const LocalDateTime& time, std::string_view pattern);

// Formats the day `date` by `pattern` as above, its time of day being midnight.
std::string FormatDate(const std::chrono::year_month_day& date, std::string_view pattern = "yyyy-MM-dd");

}  // namespace Vorlinde::Platform
