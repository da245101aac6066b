/*
 * Holds ParseJsonEvents against the strict parser of the nlohmann library by giving both the same
 * texts and comparing the events they report. Each text is parsed once from a stream and once as a
 * whole string, since both ways must agree. A Recorder turns each event into a short string, so
 * two walks are equal when their lists are. Events are compared only for accepted texts; for
 * refused ones the outcome is enough. The remaining tests cover a NUL after the value, a long
 * stream, and a handler that stops the walk.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "genealogy/JsonEventParser.hpp"

namespace Vorlinde::Models {
namespace {

using Json = nlohmann::json;

// Writes every event down, so two parsers can be compared event by event.
class Recorder : public nlohmann::json_sax<Json> {
 public:
  std::vector<std::string> Events;
  bool null() override { return Add("null"); }
  bool boolean(bool value) override { return Add(value ? "true" : "false"); }
  // The leading letter keeps apart events with the same text: a signed from an unsigned number
  // here, and a key from a string value below.
  bool number_integer(number_integer_t value) override { return Add("i" + std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Add("u" + std::to_string(value)); }
  // Records the digits as they stand in the text and not the value, so no rounding can hide a
  // difference.
  bool number_float(number_float_t, const string_t& text) override { return Add("f" + text); }
  bool string(string_t& value) override { return Add("s" + value); }
  bool binary(binary_t&) override { return Add("binary"); }
  bool start_object(std::size_t) override { return Add("{"); }
  bool key(string_t& name) override { return Add("k" + name); }
  bool end_object() override { return Add("}"); }
  bool start_array(std::size_t) override { return Add("["); }
  bool end_array() override { return Add("]"); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Returns true so that the parser goes on; a false from a handler would end the walk.
  bool Add(std::string event) {
    Events.push_back(std::move(event));
    return true;
  }
};

TEST(JsonEventParserTest, AcceptsWhatTheStrictLibraryParseAcceptsWithTheSameEvents) {
  // The long numbers sit at the limits of 64 bits: 18446744073709551615 still fits unsigned, and
  // one more has to become a float. Among the refused strings are half surrogate pairs, overlong
  // UTF-8 such as C0 AF, and a code point above U+10FFFF.
  const std::string texts[] = {
      "{}", "[]", " \t\r\n{ \"a\" : [ 1 , -2 , 3.5 , 1e3 , -0 , 0.0E+1 ] } ", "null", "true", "false", "\"x\"",
      "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
      R"({"a\"b\\c\/d\b\f\n\r\t": "\u0041\u00e9\u20AC\uD83D\uDE00\u0000"})", "\xEF\xBB\xBF{\"bom\": 1}",
      "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"]", R"({"a": {"b": [[], {}, [null]]}, "a": 2})",
      // Refused by both.
      "", " ", "{", "[", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "[1,]", "[1 2]", "{} {}", "{}x", "01", "1.", "1e", "-",
      "+1", ".5", "tru", "nul", "True", "NaN", "'a'", "{a: 1}", "{\"a\": 1} // c", "/* c */ {}", "\"a\tb\"", "\"\\x\"",
      "\"\\u12\"", "\"\\uD83D\"", "\"\\uDE00\"", "\"\\uD83D\\u0041\"", "\"\xC3\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"", "\"\xFF\"", "\"\xE0\x80\xAF\"", "\xEF\xBB{}", "\"abc", "[\"a\"", std::string("\0", 1)};
  for (const std::string& text : texts) {
    Recorder expected, streamed, whole;
    // The true asks that the whole text be used up, which refuses "{} {}"; the false keeps
    // comments an error.
    const bool accepted = Json::sax_parse(text, &expected, Json::input_format_t::json, true, false);
    std::istringstream input(text);
    const JsonEventResult fromStream = ParseJsonEvents(input, streamed);
    const JsonEventResult fromText = ParseJsonEvents(std::string_view(text), whole);
    EXPECT_EQ(fromStream.Result == JsonEventResult::Outcome::Parsed, accepted) << text << ": " << fromStream.Why;
    EXPECT_EQ(fromText.Result, fromStream.Result) << text;
    if (accepted) {
      EXPECT_EQ(streamed.Events, expected.Events) << text;
      EXPECT_EQ(whole.Events, expected.Events) << text;
    }
  }
}

// The length 9 is given so that the string keeps the NUL and the brace after it.
TEST(JsonEventParserTest, ANulCharacterAfterTheValueIsNoEndOfTheText) {
  // The library takes a NUL byte for the end of its input; here it is text after the value.
  const std::string text("{\"a\":1}\0{", 9);
  Recorder handler;
  EXPECT_EQ(ParseJsonEvents(std::string_view(text), handler).Result, JsonEventResult::Outcome::Invalid);
}

TEST(JsonEventParserTest, ReadsAcrossChunksOfTheStream) {
  // Longer than one chunk, with escapes and multi-byte characters at every offset.
  std::string big = "[";
  // The number at the end grows from one digit to five, which shifts the elements against the
  // chunk borders. The whole text comes to about 1.2 million bytes.
  for (int i = 0; i < 60000; ++i)
    big += std::string(i == 0 ? "" : ",") + "\"ab\\u00e9\xC3\xA9\\n" + std::to_string(i) + "\"";
  big += "]";
  Recorder expected, streamed;
  ASSERT_TRUE(Json::sax_parse(big, &expected, Json::input_format_t::json, true, false));
  std::istringstream input(big);
  EXPECT_EQ(ParseJsonEvents(input, streamed).Result, JsonEventResult::Outcome::Parsed);
  EXPECT_EQ(streamed.Events, expected.Events);
}

TEST(JsonEventParserTest, AHandlerThatSaysNoStopsTheWalk) {
  // Refuses at the key without recording it, so only "{" is written down. The walk ends there and
  // never reaches the bad text behind the object, which is why the outcome is Stopped and not
  // Invalid.
  class StopAtKey : public Recorder {
    bool key(string_t&) override { return false; }
  } handler;
  const JsonEventResult result = ParseJsonEvents(std::string_view(R"({"a": 1} trailing)"), handler);
  EXPECT_EQ(result.Result, JsonEventResult::Outcome::Stopped);
  EXPECT_EQ(handler.Events, std::vector<std::string>{"{"});
  const JsonEventResult invalid = ParseJsonEvents(std::string_view("[1, x]"), handler);
  EXPECT_EQ(invalid.Result, JsonEventResult::Outcome::Invalid);
  // Counted from zero: "[", "1", "," and the blank are bytes 0 to 3. The same handler can be used
  // again because an array without objects has no key to stop at.
  EXPECT_EQ(invalid.Byte, 4u);  // the "x"
}

}  // namespace
}  // namespace Vorlinde::Models
