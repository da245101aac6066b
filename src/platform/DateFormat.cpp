#include "platform/DateFormat.hpp"

#include <fmt/format.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include "platform/Error.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

std::size_t RunLength(std::string_view pattern, std::size_t start) {
  std::size_t end = start;
  while (end < pattern.size() && pattern[end] == pattern[start]) ++end;
  return end - start;
}

std::string Padded(long long value, std::size_t width) { return fmt::format("{:0{}}", value, width); }

// The invariant culture names its days in English; ICU's root locale would give abbreviations.
std::string DayName(const std::chrono::year_month_day& date) {
  const std::string culture = CurrentCultureName();
  const icu::Locale locale(culture.empty() ? "en" : culture.c_str());
  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(locale, status);
  int32_t count = 0;
  const icu::UnicodeString* names =
      U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE)
                        : nullptr;
  const unsigned weekday = std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding();  // Sunday is 0
  // ICU counts from Sunday as 1, with an unused entry 0.
  if (names == nullptr || static_cast<int32_t>(weekday) + 1 >= count) {
    throw Error(ErrorKind::NotSupported, "The culture '" + culture + "' has no day names.");
  }
  std::string name;
  names[weekday + 1].toUTF8String(name);
  return name;
}

// One run of a pattern letter, such as "yyyy" or "d"; two-character forms pad to two digits.
std::string FormatRun(const LocalDateTime& time, char letter, std::size_t length) {
  const std::size_t width = length >= 2 ? 2 : 1;
  switch (letter) {
    case 'y': {
      const int year = static_cast<int>(time.Date.year());
      return length <= 2 ? Padded(year % 100, length) : Padded(year, length);
    }
    case 'M':
      return Padded(static_cast<unsigned>(time.Date.month()), width);
    case 'd':
      if (length >= 4) return DayName(time.Date);
      return Padded(static_cast<unsigned>(time.Date.day()), width);
    case 'H':
      return Padded(time.Hour, width);
    case 'm':
      return Padded(time.Minute, width);
    case 's':
      return Padded(time.Second, width);
    case 'f': {
      const std::string sevenDigits = Padded(time.Nanosecond / 100, 7);
      return sevenDigits.substr(0, std::min<std::size_t>(length, 7));
    }
    default:
      return std::string(length, letter);
  }
}

}  // namespace

std::string FormatDateTime(const LocalDateTime& time, std::string_view pattern) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = pattern.find(c, i + 1);
      // An unclosed quote runs to the pattern's end; `i` then passes the size and the loop stops.
      const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
      text.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '\\' && i + 1 < pattern.size()) {
      // A backslash at the very end has nothing to escape and is copied by the last branch.
      text.push_back(pattern[i + 1]);
      i += 2;
    } else if (std::string_view("yMdHmsf").find(c) != std::string_view::npos) {
      const std::size_t length = RunLength(pattern, i);
      text += FormatRun(time, c, length);
      i += length;
    } else {
      text.push_back(c);
      ++i;
    }
  }
  return text;
}

std::string FormatDate(const std::chrono::year_month_day& date, std::string_view pattern) {
  LocalDateTime midnight;
  midnight.Date = date;
  return FormatDateTime(midnight, pattern);
}

}  // namespace Vorlinde::Platform
