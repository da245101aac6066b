#include "platform/DateParse.hpp"

#include <array>
#include <cctype>
#include <string>

#include "platform/IntegerText.hpp"

namespace Vorlinde::Platform {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

std::size_t RunLength(std::string_view pattern, std::size_t start) {
  std::size_t end = start;
  while (end < pattern.size() && pattern[end] == pattern[start]) ++end;
  return end - start;
}

bool EqualsIgnoreAsciiCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(left[i])) != std::tolower(static_cast<unsigned char>(right[i]))) {
      return false;
    }
  }
  return true;
}

std::optional<unsigned> MonthName(std::string_view text, std::size_t& at, bool full) {
  for (unsigned m = 0; m < 12; ++m) {
    const std::string_view name = full ? kMonthNames[m] : kMonthNames[m].substr(0, 3);
    if (EqualsIgnoreAsciiCase(text.substr(at, name.size()), name)) {
      at += name.size();
      return m + 1;
    }
  }
  return std::nullopt;
}

struct Parts {
  long long Year = 1, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Fraction = 0;
  std::size_t FractionDigits = 0;
};

bool ReadRun(std::string_view text, std::size_t& at, char letter, std::size_t length, Parts& parts) {
  std::optional<long long> value;
  const std::size_t minimum = length >= 2 ? 2 : 1;
  switch (letter) {
    case 'y':
      value = length == 1 ? ReadDigits(text, at, 1, 2) : ReadDigits(text, at, length, length);
      if (value && length <= 2) *value += *value < 50 ? 2000 : 1900;
      if (value) parts.Year = *value;
      return value.has_value();
    case 'M':
      if (length >= 3) {
        const auto month = MonthName(text, at, length >= 4);
        if (month) parts.Month = *month;
        return month.has_value();
      }
      value = ReadDigits(text, at, minimum, 2);
      if (value) parts.Month = *value;
      return value.has_value();
    case 'd':
      value = ReadDigits(text, at, minimum, 2);
      if (value) parts.Day = *value;
      return value.has_value();
    case 'H':
      value = ReadDigits(text, at, minimum, 2);
      if (value) parts.Hour = *value;
      return value.has_value();
    case 'm':
      value = ReadDigits(text, at, minimum, 2);
      if (value) parts.Minute = *value;
      return value.has_value();
    case 's':
      value = ReadDigits(text, at, minimum, 2);
      if (value) parts.Second = *value;
      return value.has_value();
    case 'f':
      if (length > 7) return false;
      value = ReadDigits(text, at, length, length);
      if (value) {
        parts.Fraction = *value;
        parts.FractionDigits = length;
      }
      return value.has_value();
    default:
      return false;
  }
}

bool ReadLiteral(std::string_view text, std::size_t& at, std::string_view literal) {
  if (text.substr(at, literal.size()) != literal) return false;
  at += literal.size();
  return true;
}

}  // namespace

std::optional<LocalDateTime> ParseExactDateTime(std::string_view text, std::string_view pattern) {
  Parts parts;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    bool ok = true;
    if (c == '\'' || c == '"') {
      const std::size_t close = pattern.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
      ok = ReadLiteral(text, at, pattern.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '\\' && i + 1 < pattern.size()) {
      ok = ReadLiteral(text, at, pattern.substr(i + 1, 1));
      i += 2;
    } else if (std::string_view("yMdHmsf").find(c) != std::string_view::npos) {
      const std::size_t length = RunLength(pattern, i);
      ok = ReadRun(text, at, c, length, parts);
      i += length;
    } else {
      ok = ReadLiteral(text, at, pattern.substr(i, 1));
      ++i;
    }
    if (!ok) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year{static_cast<int>(parts.Year)}, month{static_cast<unsigned>(parts.Month)},
                            day{static_cast<unsigned>(parts.Day)}};
  if (parts.Year < 1 || parts.Year > 9999 || !date.ok()) return std::nullopt;
  if (parts.Hour > 23 || parts.Minute > 59 || parts.Second > 59) return std::nullopt;
  LocalDateTime time;
  time.Date = date;
  time.Hour = static_cast<int>(parts.Hour);
  time.Minute = static_cast<int>(parts.Minute);
  time.Second = static_cast<int>(parts.Second);
  long long nanoseconds = parts.Fraction;
  for (std::size_t d = parts.FractionDigits; d < 9; ++d) nanoseconds *= 10;
  time.Nanosecond = parts.FractionDigits == 0 ? 0 : nanoseconds;
  return time;
}

}  // namespace Vorlinde::Platform
