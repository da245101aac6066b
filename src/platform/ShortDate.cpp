/*
 * Formats a date by a pattern taken from ICU for the current culture and widened to a four-digit
 * year.
 */
#include "platform/ShortDate.hpp"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>

#include "platform/DateFormat.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

// ICU's short patterns mostly write two-digit years; the short dates shown here keep four.
std::string ShortPattern(const std::string& culture) {
  if (culture.empty()) return "MM/dd/yyyy";
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kShort, icu::Locale(culture.c_str())));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  // Only `SimpleDateFormat` can give its pattern as text; any other kind falls back to the
  // invariant form.
  if (simple == nullptr) return "MM/dd/yyyy";
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  std::string text;
  pattern.toUTF8String(text);
  // A run of one or two "y" is widened, so "dd.MM.yy" becomes "dd.MM.yyyy"; three or more stay.
  if (text.find("yyy") == std::string::npos) {
    const std::size_t at = text.find('y');
    if (at != std::string::npos) {
      std::size_t end = at;
      while (end < text.size() && text[end] == 'y') ++end;
      text.replace(at, end - at, "yyyy");
    }
  }
  return text;
}

}  // namespace

std::string FormatShortDate(const std::chrono::year_month_day& date) {
  // Both are worked out once, at the first call, the pattern from the culture before it.
  static const std::string culture = CurrentCultureName();
  static const std::string pattern = ShortPattern(culture);
  LocalDateTime time;
  time.Date = date;
  return FormatDateTime(time, pattern);
}

}  // namespace Vorlinde::Platform
