// The full day name of the date patterns, in the current culture.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/DateFormat.hpp"
#include "support/ScopedVariable.hpp"

namespace Vorlinde::Platform {
namespace {

using namespace std::chrono;

TEST(DayNameTest, FullNameInTheCurrentCulture) {
  // C and POSIX give the English names, and the other cultures keep their own spelling, such as
  // the lower-case `dimanche`.
  const struct {
    const char* culture;
    const char* text;
  } cases[] = {
      {"C.UTF-8", "2028-12-31 Sunday"},       {"POSIX", "2028-12-31 Sunday"},
      {"en_US.UTF-8", "2028-12-31 Sunday"},   {"de_DE.UTF-8", "2028-12-31 Sonntag"},
      {"fr_FR.UTF-8", "2028-12-31 dimanche"},
  };
  LocalDateTime time;
  time.Date = 2028y / December / 31;
  for (const auto& c : cases) {
    // LC_ALL outranks LC_TIME and LANG, so the machine's own values of those do not decide the
    // culture.
    const Testing::ScopedVariable culture("LC_ALL", c.culture);
    EXPECT_EQ(FormatDateTime(time, "yyyy-MM-dd dddd"), c.text) << c.culture;
  }
  time.Date = 2029y / January / 6;
  const Testing::ScopedVariable culture("LC_ALL", "C.UTF-8");
  // Four letters give the name, one the bare day number and two the padded one.
  EXPECT_EQ(FormatDateTime(time, "dddd d dd"), "Saturday 6 06");
}

}  // namespace
}  // namespace Vorlinde::Platform
