/*
 * Builds date and time text by walking the pattern once from left to right. FormatDateTime copies
 * quoted, escaped and unknown characters, and passes each run of the same pattern letter to
 * FormatRun, which picks the field and its width from the run's length.
 */
#include "platform/DateFormat.hpp"

#include <fmt/format.h>

namespace Vorlinde::Platform {

namespace {

std::size_t RunLength(std::string_view pattern, std::size_t start) {
  std::size_t end = start;
  while (end < pattern.size() && pattern[end] == pattern[start]) ++end;
  return end - start;
}

std::string Padded(long long value, std::size_t width) { return fmt::format("{:0{}}", value, width); }

// One run of a pattern letter, such as "yyyy" or "d"; two-character forms pad to two digits.
std::string FormatRun(const LocalDateTime& time, char letter, std::size_t length) {
  const std::size_t width = length >= 2 ? 2 : 1;
  switch (letter) {
    case 'y': {
      const int year = static_cast<int>(time.Date.year());
      // For the year 2005, "y" gives "5", "yy" gives "05" and "yyyy" gives "2005".
      return length <= 2 ? Padded(year % 100, length) : Padded(year, length);
    }
    case 'M': return Padded(static_cast<unsigned>(time.Date.month()), width);
    case 'd': return Padded(static_cast<unsigned>(time.Date.day()), width);
    case 'H': return Padded(time.Hour, width);
    case 'm': return Padded(time.Minute, width);
    case 's': return Padded(time.Second, width);
    case 'f': {
      // Counts units of 100 ns, zero-filled so that cutting digits truncates: 120,000,000 ns
      // becomes "1200000", and "fff" gives "120".
      const std::string sevenDigits = Padded(time.Nanosecond / 100, 7);
      return sevenDigits.substr(0, std::min<std::size_t>(length, 7));
    }
    default: return std::string(length, letter);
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

}  // namespace Vorlinde::Platform
