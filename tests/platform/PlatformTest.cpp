// The pure pieces of the platform layer, as tables of cases.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/Configuration.hpp"
#include "platform/Console.hpp"
#include "platform/FileSystem.hpp"
#include "platform/LocalTime.hpp"
#include "platform/MessageTemplate.hpp"
#include "platform/OptionPairs.hpp"
#include "platform/TextFile.hpp"
#include "support/CapturedLog.hpp"
#include "support/ScopedTimeZone.hpp"

namespace Vorlinde::Platform {
namespace {

using namespace std::chrono;

year_month_day ParseDate(const char* text) {
  // A field that sscanf cannot read stays 0. That gives an invalid date and no error, so the
  // callers must pass well-formed text.
  int y = 0;
  unsigned m = 0, d = 0;
  std::sscanf(text, "%d-%u-%u", &y, &m, &d);
  // Building the date this way does not check it; an impossible day would be passed on as it is.
  return year{y} / month{m} / day{d};
}

TEST(WeekKeyTest, SundayFirstWeeks) {
  const struct {
    const char* date;
    const char* key;
  } cases[] = {
      {"2019-03-08", "2019_Week_10"}, {"2019-12-29", "2019_Week_53"}, {"2020-01-01", "2020_Week_01"},
      {"2023-12-31", "2023_Week_53"}, {"2022-01-01", "2022_Week_01"}, {"2022-01-02", "2022_Week_02"},
      {"2017-01-01", "2017_Week_01"}, {"2017-01-07", "2017_Week_01"}, {"2017-01-08", "2017_Week_02"},
  };
  // Week 1 is the one holding January 1, however short. 2022 began on a Saturday, so January 2 is
  // already in week 2; 2017 began on a Sunday, so week 2 waits until January 8. The year in the
  // key is the date's own: 2019-12-29 and 2020-01-01 share one calendar week but get 2019_Week_53
  // and 2020_Week_01.
  for (const auto& c : cases) EXPECT_EQ(WeekKey(ParseDate(c.date)), c.key) << c.date;
}

class LocalTimeTest : public ::testing::Test {
 protected:
  void UseZone(const char* zone) { Zone_.Use(zone); }

 private:
  Testing::ZoneSwitch Zone_;
};

TEST_F(LocalTimeTest, TicksCountTheLocalWallClock) {
  const struct {
    const char* zone;
    std::int64_t unixSeconds;
    // Ticks are 100 ns long and count from the start of year 1, which puts 1970 at
    // 621355968000000000. 1'600'000'000 seconds add 16'000'000'000'000'000 to that, and the zone's
    // offset is then added or taken away.
    std::int64_t ticks;
  } cases[] = {
      {"UTC", 0, 621355968000000000},
      {"UTC", 1'600'000'000, 637355968000000000},
      {"Europe/Berlin", 0, 621355968000000000 + 3600LL * 10'000'000},  // winter: one hour ahead
      {"America/New_York", 1'600'000'000, 637355968000000000 - 4 * 3600LL * 10'000'000},
  };
  for (const auto& c : cases) {
    UseZone(c.zone);
    const Timestamp time{seconds{c.unixSeconds}};
    EXPECT_EQ(Ticks(time), c.ticks) << c.zone;
    // The way back needs the same zone, since a tick count does not say which wall clock it was
    // read from.
    EXPECT_EQ(FromTicks(c.ticks), time) << c.zone;
  }
  UseZone("UTC");
  // 1'234'567'890'123 ns are 1234 s and 567'890'123 ns. The floor drops the last 23 ns, which
  // leaves 5678901 ticks within the second.
  EXPECT_EQ(Ticks(floor<TickDuration>(sys_time<nanoseconds>{nanoseconds{1'234'567'890'123}})) % 10'000'000, 5678901);
}

// Every tick count names a time: the first of year 1 and the last of 9999 come back unchanged.
TEST_F(LocalTimeTest, TicksRoundTripOverTheYearsOneTo9999) {
  for (const char* zone : {"UTC", "Europe/Berlin"}) {
    UseZone(zone);
    // All four counts lie outside the years 1677 to 2262 that a 64-bit count of nanoseconds since
    // 1970 can reach, so going through nanoseconds anywhere on the way would overflow.
    for (const std::int64_t ticks : {std::int64_t{0}, std::int64_t{473'038'272'000'000'000},
                                     std::int64_t{725'493'888'000'000'000}, std::int64_t{3'155'378'975'999'999'999}}) {
      // In Berlin, tick 0 is an instant before year 1 in UTC, because the local clock runs ahead;
      // a Timestamp has to be able to hold that too.
      EXPECT_EQ(Ticks(FromTicks(ticks)), ticks) << zone;
    }
  }
  UseZone("UTC");
  EXPECT_EQ(ToLocal(FromTicks(0)).Date, ParseDate("0001-01-01"));
  // This is the last tick before year 10000, so the date has to be floored; rounding up would give
  // a day too many.
  EXPECT_EQ(ToLocal(FromTicks(3'155'378'975'999'999'999)).Date, ParseDate("9999-12-31"));
}

TEST_F(LocalTimeTest, FromLocalAndToLocalAgree) {
  UseZone("Europe/Berlin");
  // The last argument is in nanoseconds. 500 ns are exactly 5 ticks, so nothing is lost in the
  // Timestamp.
  const Timestamp time = FromLocal(ParseDate("2024-07-01"), 13, 14, 15, 500);
  const LocalDateTime local = ToLocal(time);
  EXPECT_EQ(local.Date, ParseDate("2024-07-01"));
  EXPECT_EQ(local.Hour, 13);
  EXPECT_EQ(local.Minute, 14);
  EXPECT_EQ(local.Second, 15);
  EXPECT_EQ(local.Nanosecond, 500);
  // Two hours, as summer time applies in July. The offset was not passed in; ToLocal finds it from
  // the zone and the instant.
  EXPECT_EQ(local.OffsetSeconds, 7200);
}

TEST(WildcardTest, StarAndQuestionMarkWithoutRegardToCase) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "anything", true},
      {"*.*", "noextension", true},
      {"*.log", "a.log", true},
      {"*.log", "A.LOG", true},
      {"*.log", "a.log.1", false},
      {"*.log.*", "x.log.1", true},
      {"*.log.*", "brand.logo.png", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"*.MD", "Ärger.md", true},
      {"ÄRGER.md", "ärger.MD", true},
      {"", "", true},
      {"", "a", false},
  };
  // "*.*" also matches a name without a dot, yet the dots in "*.log.*" do count, so
  // "brand.logo.png" fails on the "o" after ".log". A question mark takes exactly one character.
  // Case is folded beyond ASCII as well, as "Ä" and "ä" show, and an empty pattern matches just
  // the empty name.
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(NameOrderTest, UpperCasedThenOrdinal) {
  std::vector<std::string> names{"b", "B", "a", "_x", "Z", "ä", "10", "9"};
  // std::sort may reorder names that compare as equal, so the fall back to bytes is what gives "B"
  // and "b" a fixed order. Digits are compared as characters, not as numbers, which puts "10"
  // before "9".
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return NameLess(a, b); });
  // Upper-cased: "_" (0x5F) sorts after letters; "B" and "b" tie and fall back to bytes.
  EXPECT_EQ(names, (std::vector<std::string>{"10", "9", "a", "B", "b", "Z", "_x", "ä"}));
}

TEST(LineSplitTest, EveryLineBreakForm) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\n", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
  // JoinLines puts CR LF between the lines, TerminateLines after each one. SplitLines gives the
  // same lines for either result, so a caller who cares about the final break has to pick the
  // right one.
  EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb");
  EXPECT_EQ(TerminateLines({"a", "b"}), "a\r\nb\r\n");
}

TEST(TextDecodingTest, ByteOrderMarks) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    std::string text;
    bool valid;
    TextEncoding encoding;
  } cases[] = {
      {"plain", "plain", true, TextEncoding::Utf8},
      {"\xEF\xBB\xBFmark", "mark", true, TextEncoding::Utf8WithMark},
      {"\xFF\xFE"
       "a\0\xE4\0"s,
       "a\xC3\xA4", true, TextEncoding::Utf16LittleEndian},
      {"\xFE\xFF\0a\xD8\x3D\xDE\x00"s, "a\xF0\x9F\x98\x80", true, TextEncoding::Utf16BigEndian},
      {"\xFF\xFE\0\0a\0\0\0"s, "a", true, TextEncoding::Utf32LittleEndian},
      {"\0\0\xFE\xFF\0\0\0a"s, "a", true, TextEncoding::Utf32BigEndian},
      {"caf\xE9", "caf\xEF\xBF\xBD", false, TextEncoding::Utf8},
      {"+/v8 not seven", "+/v8 not seven", true, TextEncoding::Utf8},
  };
  for (const auto& c : cases) {
    // FF FE 00 00 could also be a UTF-16 mark followed by a zero character, so the longer mark has
    // to win. The bytes "+/v8" are no mark here and stay in the text.
    const DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.Text, c.text) << c.bytes;
    // Ill-formed bytes do not stop the decoding: they turn into U+FFFD in the text, and Valid
    // tells the caller that this happened.
    EXPECT_EQ(decoded.Valid, c.valid) << c.bytes;
    EXPECT_EQ(decoded.Encoding, c.encoding) << c.bytes;
  }
}

TEST(MessageTemplateTest, HolesFilledInOrder) {
  const struct {
    const char* tmpl;
    std::vector<std::string> values;
    const char* text;
  } cases[] = {
      {"<{checkDirectory}> doesn't exist!", {"/x"}, "</x> doesn't exist!"},
      {"{Message}{NewLine}{StackTrace}", {"m", "\n", "at"}, "m\nat"},
      {"Directory name must start with {<rootDirectory>}", {"/r"}, "Directory name must start with /r"},
      {"{{literal}} {a}", {"1"}, "{literal} 1"},
      {"{a} {b}", {"1"}, "1 {b}"},
      {"{a}", {"{b}"}, "{b}"},
  };
  // Values go into the holes by position, and the name in a hole plays no part. Doubled braces
  // stand for one brace. A hole with no value left stays as written, and a value that itself looks
  // like a hole is not filled again.
  for (const auto& c : cases) EXPECT_EQ(RenderTemplate(c.tmpl, c.values), c.text) << c.tmpl;
}

// A value can never start a line of its own: a folder named "x\nfail: spoofed" stays on its line.
TEST(MessageTemplateTest, ValuesShowTheirControlCharactersEscaped) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"x\nfail: spoofed", "x\\nfail: spoofed"}, {"a\r\tb", "a\\r\\tb"},
      {"\x1B[2J\x7F", "\\u001B[2J\\u007F"},      {"c1 \xC2\x9B end", "c1 \\u009B end"},
      {"caf\xC3\xA9 \\n", "caf\xC3\xA9 \\n"},
  };
  // C2 9B is the single control character U+009B, so the check has to look at characters and not
  // at bytes. A backslash already in the text is not doubled, so the result is for display and
  // cannot be turned back without doubt.
  for (const auto& c : cases) EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << c.text;

  Testing::CapturedLog log;
  log.Logger().Information("<{file}>", std::filesystem::path("/t/x\nfail: spoofed"));
  // LineBreak is the way to get a real line break through a hole; the one inside the string value
  // is escaped. The entry therefore takes two lines, with the level in front of the first.
  log.Logger().Error("{Message}{NewLine}{StackTrace}", std::string("m\nfail: x"), LineBreak{}, "   at f");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"info: </t/x\\nfail: spoofed>", "fail: m\\nfail: x", "   at f"}));
}

TEST(OptionPairsTest, SecondCharacterNamesTheOption) {
  const struct {
    std::vector<std::string> args;
    std::map<char, std::string> options;
  } cases[] = {
      {{"folder"}, {}},
      {{"folder", "-d", "dest"}, {{'d', "dest"}}},
      {{"folder", "/d", "one", "xd", "two"}, {{'d', "two"}}},
      {{"folder", "-d"}, {}},
      {{"folder", "long", "-s", "-d", "x"}, {{'s', "-d"}}},
      {{"-d", "x"}, {}},
  };
  // The first argument is never an option. In the fifth row "long" is passed over alone, so "-s"
  // is read as a name and takes "-d" as its value although that looks like an option. A name
  // without a value is dropped, and a repeated one keeps its last value.
  for (const auto& c : cases) EXPECT_EQ(ReadOptionPairs(c.args), c.options);
}

TEST(KeyArgumentTest, OnlyOneUpperCaseLetterNamesALetterKey) {
  EXPECT_EQ(ParseKeyArgument("Z"), ConsoleKey::Z);
  EXPECT_EQ(ParseKeyArgument("S"), ConsoleKey::S);
  // A digit gives the shared value Digit, so the caller cannot tell from the result which digit it
  // was.
  EXPECT_EQ(ParseKeyArgument("5"), ConsoleKey::Digit);
  EXPECT_EQ(ParseKeyArgument("z"), std::nullopt);
  EXPECT_EQ(ParseKeyArgument("ZZ"), std::nullopt);
  EXPECT_EQ(ParseKeyArgument("-"), std::nullopt);
}

TEST(ConfigurationTest, LaterSourcesWinAndKeysIgnoreCase) {
  Configuration configuration;
  configuration.AddMap("first", {{"Company", "one"}, {"List:0", "a"}, {"List:1", "b"}});
  configuration.AddMap("second", {{"company", "two"}, {"list:1", "B"}, {"LIST:10", "k"}, {"list:2", "c"}});
  EXPECT_EQ(configuration.Get("COMPANY"), "two");
  // Lists are merged entry by entry: 0 comes from the first source, while 1 is replaced by the
  // second. Indexes sort as numbers, so 10 follows 2, and the gap between them does not end the
  // list.
  EXPECT_EQ(configuration.GetList("list"), (std::vector<std::string>{"a", "B", "c", "k"}));
  // A list that is not there gives no value, which differs from an empty list.
  EXPECT_EQ(configuration.GetList("Missing"), std::nullopt);
  EXPECT_EQ(configuration.Get("Missing"), std::nullopt);
}

// A leading "/" starts a path, so an absolute folder never swallows the setting after it.
TEST(ConfigurationTest, CommandLineTakesOnlyKeyValueForms) {
  Configuration configuration;
  configuration.AddCommandLine({"/abs/folder", "Company=X", "folder", "Z", "s", "-p", "value", "a=1", "--b=2", "/c=3",
                                "--d", "4", "/e", "5", "=6", "--=7", "--", "8", "--last"});
  // Reads the source just added directly, so the test sees exactly which keys were taken.
  const SettingsMap& data = configuration.Sources().back().Data;
  // "--d" takes the next argument as its value, but "-p" and "/e" do not. Forms with an empty key
  // ("=6", "--=7", "--") are dropped, and so is "--last", which has nothing after it.
  EXPECT_EQ(data, (SettingsMap{{"Company", "X"}, {"a", "1"}, {"b", "2"}, {"d", "4"}}));
}

TEST(ConfigurationTest, EnvironmentVariablesWithAndWithoutPrefix) {
  setenv("VORLINDE_TEST_Company", "prefixed", 1);
  // The double underscore stands for the colon between key levels, so this variable is entry 0 of
  // the list.
  setenv("VorlindeTestList__0", "x", 1);
  Configuration configuration;
  configuration.AddEnvironmentVariables("vorlinde_test_");
  // The prefix is matched without regard to case and removed from the key. This is checked before
  // the whole environment is added, because a variable named Company there would win as the later
  // source.
  EXPECT_EQ(configuration.Get("Company"), "prefixed");
  configuration.AddEnvironmentVariables();
  EXPECT_EQ(configuration.GetList("VorlindeTestList"), (std::vector<std::string>{"x"}));
  // The environment belongs to the whole process, so both variables are removed for the tests that
  // follow. A failed EXPECT does not return, so these lines are still reached.
  unsetenv("VORLINDE_TEST_Company");
  unsetenv("VorlindeTestList__0");
}

}  // namespace
}  // namespace Vorlinde::Platform
