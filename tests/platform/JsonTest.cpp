// The one JSON form of the program: every escape, the layout, date-times, and strict reading.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "platform/Error.hpp"
#include "platform/JsonReader.hpp"
#include "platform/JsonWriter.hpp"
#include "platform/Unicode.hpp"
#include "support/ScopedTimeZone.hpp"

namespace Vorlinde::Platform {
namespace {

using namespace std::chrono;

TEST(JsonWriterTest, EscapesEveryCharacterOfTheEscapeSet) {
  const struct {
    // A std::string and not a const char*, because one row holds a zero byte and gives its length
    // of 4 explicitly.
    std::string text;
    const char* written;
  } cases[] = {
      {"plain ASCII 09 az AZ ~!#$%()*,-./:;=?@[]^_{|}", R"("plain ASCII 09 az AZ ~!#$%()*,-./:;=?@[]^_{|}")"},
      {"\\", R"("\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x1F\x7F", 4), R"("\u0000\u0001\u001F\u007F")"},
      {"\"&'+<>`", R"("\u0022\u0026\u0027\u002B\u003C\u003E\u0060")"},
      {"Caf\xC3\xA9", R"("Caf\u00E9")"},
      {"\xE2\x82\xAC \xEF\xBF\xBF", R"("\u20AC \uFFFF")"},
      {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},
      {"bad \xFF byte", R"("bad \uFFFD byte")"},
      {"", R"("")"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteJsonString(c.text), c.written) << c.written;
}

// Each UTF-16 unit of the whole text escaped on its own: the form that copying plain runs whole
// must give, wherever a run, an escape or a character beyond ASCII begins and ends.
std::string EscapedUnitByUnit(std::string_view text) {
  std::string out = "\"";
  // The text is converted before a single escape is chosen, so a character above U+FFFF arrives
  // here as two surrogates and each is escaped by itself.
  for (const char16_t unit : ToUtf16(text)) {
    const std::string_view named[] = {"\\b", "\\t", "\\n", "", "\\f", "\\r"};
    // The backslash needs a branch of its own: it is printable and not in the set searched below,
    // so it would otherwise be copied single.
    if (unit == u'\\') {
      out += "\\\\";
    } else if (unit >= u'\b' && unit <= u'\r' && unit != 0x0B) {
      out += named[unit - u'\b'];
    } else if (unit < 0x20 || unit >= 0x7F ||
               std::u16string_view(u"\"&'+<>`").find(unit) != std::u16string_view::npos) {
      out += fmt::format("\\u{:04X}", static_cast<unsigned>(unit));
    } else {
      // What reaches this branch lies between 0x20 and 0x7E, so the cast to char loses nothing.
      out += static_cast<char>(unit);
    }
  }
  return out + "\"";
}

// A sequence cut short gives one U+FFFD for the whole cut piece, as E2 82 before "x" does, while
// two stray continuation bytes give two.
TEST(JsonWriterTest, EscapesAtTheEdgesOfPlainRuns) {
  const struct {
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\xA9" followed directly by "b" would be read as one longer escape.
    std::string text;
    const char* written;
  } cases[] = {
      {"\"abc", R"("\u0022abc")"},
      {"abc\"", R"("abc\u0022")"},
      {"a\"\"b", R"("a\u0022\u0022b")"},
      {"\\\t", R"("\\\t")"},
      {"\xC3\xA9", R"("\u00E9")"},
      {"a\xC3\xA9"
       "b\xC3\xA9",
       R"("a\u00E9b\u00E9")"},
      {"\xC3\xA9<\xF0\x9F\x98\x80>x", R"("\u00E9\u003C\uD83D\uDE00\u003Ex")"},
      {"x\xC3", R"("x\uFFFD")"},
      {"\xC3x", R"("\uFFFDx")"},
      {"\x80\x80"
       "a",
       R"("\uFFFD\uFFFDa")"},
      {"\xE2\x82x\xE2\x82\xAC", R"("\uFFFDx\u20AC")"},
      {std::string("a\0b", 3), R"("a\u0000b")"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteJsonString(c.text), c.written) << c.written;

  // Every sequence of two or three of these pieces, well-formed or not, against the text
  // escaped unit by unit after converting it whole.
  const std::string pieces[] = {"a",
                                "bc",
                                "\"",
                                "\\",
                                "\n",
                                "\x7F",
                                "\xC3\xA9",
                                "\xE2\x82\xAC",
                                "\xF0\x9F\x98\x80",
                                "\xC3",
                                "\x80",
                                "\xC0\xAF",
                                "\xED\xA0\x80",
                                "\xF4\x90\x80\x80",
                                "\xFF"};
  for (const std::string& first : pieces) {
    for (const std::string& second : pieces) {
      // The empty third piece leaves a text of two pieces, "z" ends it with a plain run, and E2 82
      // ends it inside a character. With 15 pieces that makes 15 * 15 * 3 = 675 texts.
      for (const std::string& third : {std::string(), std::string("z"), std::string("\xE2\x82")}) {
        // Joining can make a valid character out of two broken pieces: C3 followed by 80 is
        // U+00C0. The writer therefore has to judge the joined bytes.
        const std::string text = first + second + third;
        EXPECT_EQ(QuoteJsonString(text), EscapedUnitByUnit(text)) << EscapedUnitByUnit(text);
      }
    }
  }
}

TEST(JsonWriterTest, LayoutIndentsWithCrLfAndNoFinalLineBreak) {
  JsonValue root = JsonValue::Object();
  root.Set("na\"me", JsonValue::String("x"));
  // Set returns a reference to the stored value. The array is filled through it before the next
  // Set on root, so the test does not rely on the reference outliving a change to the members.
  JsonValue& tags = root.Set("tags", JsonValue::Array());
  tags.Append(JsonValue::Number(std::int64_t{1}));
  // Append returns the element just added, so "deep" lands in the object inside the array and not
  // in the array itself.
  tags.Append(JsonValue::Object()).Set("deep", JsonValue::Boolean(false));
  tags.Append(JsonValue());
  root.Set("empty", JsonValue::Array());
  root.Set("none", JsonValue::Object());
  root.Set("na\"me", JsonValue::String("y"));  // keeps its first place
  EXPECT_EQ(WriteJson(root),
            "{\r\n"
            "  \"na\\u0022me\": \"y\",\r\n"
            "  \"tags\": [\r\n"
            "    1,\r\n"
            "    {\r\n"
            "      \"deep\": false\r\n"
            "    },\r\n"
            "    null\r\n"
            "  ],\r\n"
            "  \"empty\": [],\r\n"
            "  \"none\": {}\r\n"
            "}");
  EXPECT_EQ(WriteJson(JsonValue::Array()), "[]");
  EXPECT_EQ(WriteJson(JsonValue::Boolean(true)), "true");
}

TEST(JsonWriterTest, NumbersKeepTheirText) {
  const struct {
    JsonValue value;
    const char* written;
  } cases[] = {
      {JsonValue::Number(std::int64_t{-42}), "-42"},
      {JsonValue::Number(0.1), "0.1"},
      {JsonValue::Number(1.0), "1"},
      {JsonValue::Number(1e20), "1E+20"},
      {JsonValue::NumberText("1.50"), "1.50"},
      {JsonValue::NumberText("-0.0e-3"), "-0.0e-3"},
  };
  // A double is written in its shortest form, so 1.0 loses its fraction, while NumberText keeps
  // the given spelling down to trailing zeros and the case of the exponent.
  for (const auto& c : cases) EXPECT_EQ(WriteJson(c.value), c.written);
  for (const char* bad : {"01", ".5", "5.", "+1", "1e", "0x1", ""}) {
    // The text is checked when the value is made, so a malformed number never gets as far as the
    // writer.
    EXPECT_THROW(JsonValue::NumberText(bad), Error) << bad;
  }
}

class JsonDateTest : public ::testing::Test {
 protected:
  void UseZone(const char* zone) { Zone_.Use(zone); }

 private:
  // GoogleTest builds a new fixture for each test, so one switch serves a single test and can
  // change zones several times within it.
  Testing::ZoneSwitch Zone_;
};

TEST_F(JsonDateTest, LocalDateTimesCarryTheirOffset) {
  // The fraction has at most seven digits, one for each 100 ns tick, and drops trailing zeros: 250
  // ms gives .25, 234'567'890 ns is floored to .2345678, and 99 ns is less than a tick and gives
  // no fraction at all.
  const Timestamp base{seconds{1'697'447'103}};  // 2023-10-16T09:05:03Z
  const struct {
    const char* zone;
    Timestamp time;
    const char* written;
  } cases[] = {
      {"UTC", base, "2023-10-16T09:05:03+00:00"},
      {"Europe/Berlin", base + milliseconds{250}, "2023-10-16T11:05:03.25+02:00"},
      {"America/St_Johns", floor<TickDuration>(base + nanoseconds{1'234'567'890 % 1'000'000'000}),
       "2023-10-16T06:35:03.2345678-02:30"},
      {"UTC", floor<TickDuration>(base + nanoseconds{99}), "2023-10-16T09:05:03+00:00"},
  };
  for (const auto& c : cases) {
    // The zone has to be in force before the value is made, because the Timestamp itself carries
    // no offset.
    UseZone(c.zone);
    // Text() gives the string before escaping, so the plus sign still stands as itself here.
    EXPECT_EQ(JsonValue::LocalDateTime(c.time).Text(), c.written) << c.zone;
  }
  // The offset's plus sign is escaped like every other.
  UseZone("UTC");
  EXPECT_EQ(WriteJson(JsonValue::LocalDateTime(base)), R"("2023-10-16T09:05:03\u002B00:00")");
  EXPECT_EQ(JsonValue::Date(year{2024} / 2 / 9).Text(), "2024-02-09");
}

TEST(JsonReaderTest, KeepsOrderNumberTextAndLastValueOfARepeatedName) {
  // The number for "big" is 2 to the power 64, one more than an unsigned 64-bit integer holds; it
  // survives because numbers are kept as text.
  const JsonValue root =
      ReadJson(R"({"b": 1.50, "a": [true, null, "x\u00e9"], "b": 2, "n": -7, "big": 18446744073709551616})");
  // An ASSERT, since the lines after it index into the members. Five names are read but "b" occurs
  // twice, which leaves four.
  ASSERT_EQ(root.Members().size(), 4u);
  EXPECT_EQ(root.Members()[0].Name, "b");
  EXPECT_EQ(root.Members()[0].Value.Text(), "2");
  EXPECT_EQ(root.Find("a")->Elements()[2].Text(), "x\xC3\xA9");
  EXPECT_EQ(WriteJson(root),
            "{\r\n  \"b\": 2,\r\n  \"a\": [\r\n    true,\r\n    null,\r\n    \"x\\u00E9\"\r\n  ],\r\n"
            "  \"n\": -7,\r\n  \"big\": 18446744073709551616\r\n}");
  EXPECT_EQ(ReadJson(R"({"f": 1.0E5})").Find("f")->Text(), "1.0E5");
  // Names are compared with regard to case, and a name that is absent gives a null pointer, not an
  // error.
  EXPECT_EQ(ReadJson(R"({"f": 1})").Find("F"), nullptr);
}

TEST(JsonReaderTest, IsStrict) {
  // Each text breaks one rule: trailing commas, comments, single quotes, a leading zero, a byte
  // that is not UTF-8, a second value after the first, no value at all, and a raw tab inside a
  // string.
  for (const char* bad : {R"({"a": 1,})", "[1, 2,]", "{\"a\": 1} // note", "/* c */ {}", "{'a': 1}", R"({"a": 01})",
                          "{\"a\": \"\xFF\"}", "{} {}", "", "{\"a\": \"tab\there\"}"}) {
    EXPECT_THROW(ReadJson(bad), Error) << bad;
  }
  try {
    ReadJson("[1,]", "board/columnsToCards.json");
    FAIL();
  } catch (const Error& error) {
    // rfind with position 0 tests for a prefix, so the byte offset that follows is left open.
    EXPECT_EQ(error.Message().rfind("board/columnsToCards.json: invalid JSON at byte ", 0), 0u) << error.Message();
  }
  // The brackets balance, so nesting depth is the one reason to refuse this text.
  EXPECT_THROW(ReadJson(std::string(600, '[') + std::string(600, ']')), Error);
}

}  // namespace
}  // namespace Vorlinde::Platform
