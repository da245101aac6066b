// The JSON form of the person records, written and read.
#include <gtest/gtest.h>

#include <sstream>

#include "genealogy/GedcomTestSupport.hpp"
#include "genealogy/PersonJson.hpp"
#include "genealogy/PersonJsonReader.hpp"
#include "platform/Error.hpp"
#include "platform/JsonWriter.hpp"

namespace Vorlinde::Models {
namespace {

using namespace std::chrono;

// A person with an id and nothing else. The arguments after the id are Name, Sex, UId, Birth,
// Title, Death, Change and Lines; Lines is a pointer, so its absence is nullptr rather than
// nullopt.
Person Plain(std::int64_t id) {
  return Person(id, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                nullptr);
}

// The raw strings in this file are compared with the writer's output, which ends its lines with CR
// LF.
std::string Crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(PersonJsonTest, AbsentMembersAreLeftOutAndEmptyValuesAreNull) {
  // The Name exists but has no parts and is written as {}, while an absent record such as Change
  // is left out. The same holds for lists: an empty one in Birth gives [], the nullptr in Death
  // gives no member.
  const Person person(7, Name(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt), std::nullopt,
                      std::nullopt, Birth(std::nullopt, std::nullopt, MakeTextList({})), std::nullopt,
                      Death(true, std::nullopt, std::nullopt, nullptr), std::nullopt, nullptr);
  // Sex and Date are written as null when they have no value, whereas Note, UId and Title
  // disappear.
  EXPECT_EQ(ToText(person), Crlf(R"({
  "Id": 7,
  "Name": {},
  "Sex": null,
  "Birth": {
    "Date": null,
    "Continue": []
  },
  "Death": {
    "Is": true,
    "Date": null
  }
})"));
  // An id of zero is written like any other, so it is not taken for an absent one.
  EXPECT_EQ(ToText(Plain(7)), "{\r\n  \"Id\": 7,\r\n  \"Sex\": null\r\n}");
  EXPECT_EQ(ToText(Plain(0)), "{\r\n  \"Id\": 0,\r\n  \"Sex\": null\r\n}");
  EXPECT_EQ(ToText(Plain(-3)), "{\r\n  \"Id\": -3,\r\n  \"Sex\": null\r\n}");
  EXPECT_EQ(ToText(std::optional<Person>()), "null");
}

// The apostrophe, the ampersand and the plus sign are escaped although JSON does not ask for it. A
// character beyond 16 bits becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
TEST(PersonJsonTest, TextIsEscapedToAscii) {
  const Person person(
      1, Name("O'Brien & Sons+ Caf\xC3\xA9 \xF0\x9F\x98\x80", std::nullopt, std::nullopt, std::nullopt, std::nullopt),
      u'M', std::nullopt, Birth(year{1950} / March / 1, "a\\b\t", nullptr), std::nullopt, std::nullopt, std::nullopt,
      nullptr);
  EXPECT_EQ(ToText(person), Crlf(R"({
  "Id": 1,
  "Name": {
    "ForwardSlashFull": "O\u0027Brien \u0026 Sons\u002B Caf\u00E9 \uD83D\uDE00"
  },
  "Sex": "M",
  "Birth": {
    "Date": "1950-03-01",
    "Note": "a\\b\t"
  }
})"));
}

TEST(PersonJsonTest, ReadingTakesMembersInAnyOrderAndSkipsOthers) {
  // Names match by exact case and only at their own level: neither "id" nor the Id inside "Other"
  // may replace the 12.
  const auto person = ReadPerson(R"({"Sex": "F", "Id": 12, "id": 99, "Other": {"Id": 5, "x": [1, 2]},
    "Name": {"Given": "Ann", "given": "skipped"}, "Death": {"Is": null, "Date": "2000-01-02"},
    "Lines": ["a", null]})");
  ASSERT_TRUE(person);
  EXPECT_EQ(person->Id(), 12);
  EXPECT_EQ(person->Sex(), u'F');
  EXPECT_EQ(person->Name()->Given(), "Ann");
  // This asks whether there is a value at all; a false that had been read would fail here.
  EXPECT_FALSE(person->Death()->Is());
  EXPECT_EQ(person->Death()->Date(), year{2000} / January / 2);
  // The null in the list comes out as an empty text and keeps its place, so the number of lines
  // does not change.
  EXPECT_EQ(Strings(person->Lines()), (std::vector<std::string>{"a", ""}));
  // Without a member named exactly Id the person is still read, with the id 0.
  EXPECT_EQ(ReadPerson(R"({"id": 7})")->Id(), 0);
  EXPECT_FALSE(ReadPerson(R"({"Id": 7})")->Sex());
  EXPECT_FALSE(ReadPerson("null"));
}

TEST(PersonJsonTest, ReadingRefusesValuesOfTheWrongKind) {
  // A number with a fraction or an exponent is refused even where its value is whole, as in 7.0
  // and 1e3. The value 9223372036854775808 is one more than the largest 64-bit id. The list ends
  // with wrong syntax and wrong kinds of value, among them a trailing comma and a comment.
  for (const char* json :
       {R"({"Id": 1, "Sex": "MF"})", R"({"Id": 1, "Sex": ""})", R"({"Id": "7"})", R"({"Id": null})", R"({"Id": 7.0})",
        R"({"Id": 1e3})", R"({"Id": 9223372036854775808})", R"({"Birth": {"Date": "1950-03-01T00:00:00"}})",
        R"({"Birth": {"Date": "1950/03/01"}})", R"({"Birth": {"Date": "1950-3-1"}})", R"({"Death": {"Is": "true"}})",
        R"([])", R"({"Id": 1,})", R"({"Id": 1} // note)", R"({"Name": []})"}) {
    EXPECT_THROW(ReadPerson(json), Platform::Error) << json;
  }
  // The lowest 64-bit value has no positive counterpart, so a reader that took the digits first
  // and negated them afterwards could lose it.
  EXPECT_EQ(ReadPerson(R"({"Id": -9223372036854775808})")->Id(), INT64_MIN);
}

TEST(PersonJsonTest, ARecordReadBackHasEqualMembersButNewLists) {
  // The empty Title must come back as an empty text and not as absent, and the empty list in Death
  // must stay a list. Comparing the written texts below shows both.
  const Person written(3, Name("A /B/", "A", "B", std::nullopt, "Jr"), u'\u00E9', "u1",
                       Birth(year{1932} / March / 5, "n", MakeTextList({"x", "y"})), "",
                       Death(std::nullopt, std::nullopt, "d", MakeTextList({})),
                       Change(year{2001} / May / 6, std::nullopt, MakeTextList({"c"})), MakeTextList({"0 @I3@ INDI"}));
  const auto read = ReadPerson(ToText(written));
  ASSERT_TRUE(read);
  EXPECT_EQ(ToText(*read), ToText(written));
  EXPECT_EQ(read->Name(), written.Name());
  // The lists are compared by their texts, because the records themselves compare them as objects.
  EXPECT_EQ(Strings(read->Birth()->Continue()), Strings(written.Birth()->Continue()));
  EXPECT_NE(*read, written);  // the lists are other objects
  // With no lists on either side, equality of the members is enough.
  EXPECT_EQ(*ReadPerson(ToText(Plain(5))), Plain(5));
}

TEST(PersonJsonTest, TheStreamedFormIsTheValueForm) {
  // The three persons cover the branches of both writers: no optional member, every member with
  // text that needs escaping, and records and lists that are present but empty.
  const Person people[] = {
      Plain(-1),
      Person(3, Name("A /B/", "A", "B", "N", "Jr"), u'\u00E9', "u\"1",
             Birth(year{1932} / March / 5, "n", MakeTextList({"x", "caf\xC3\xA9"})), "",
             Death(false, year{1999} / December / 31, "d", MakeTextList({})),
             Change(std::nullopt, std::nullopt, nullptr), MakeTextList({"0 @I3@ INDI", "1 SEX \xC3\xA9"})),
      Person(4, Name(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt), std::nullopt, std::nullopt,
             std::nullopt, std::nullopt, Death(std::nullopt, std::nullopt, std::nullopt, nullptr), std::nullopt,
             MakeTextList({})),
  };
  for (const Person& person : people) {
    // Both writers get the same depth, so their indentation must agree for a person nested in
    // other values as well as for one at the top.
    for (const int depth : {0, 1, 3}) {
      std::string streamed, value;
      AppendPersonJson(streamed, person, depth);
      Platform::AppendJson(value, ToJson(person), depth);
      EXPECT_EQ(streamed, value) << person.Id() << " at depth " << depth;
    }
  }
}

}  // namespace
}  // namespace Vorlinde::Models

namespace Vorlinde::Models {
namespace {

// The callback receives the id from the member name, in document order and unsorted. The person
// under 9 has no Id member and is still reported as 9, and a null value arrives as an empty
// optional.
TEST(PeopleJsonTest, ReadsEachPersonUnderItsId) {
  std::istringstream good(R"({"7": {"Id": 7, "Lines": ["a"]}, "-2": null, "9": {"Other": [{"Id": "x"}]}})");
  std::vector<std::pair<std::int64_t, bool>> seen;
  ReadPeople(good, "people.json", [&](std::int64_t id, std::optional<Person> person) {
    seen.push_back({id, person.has_value()});
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, bool>>{{7, true}, {-2, false}, {9, true}}));
  // Each message names the document first and then, for a wrong value, the path to it, such as
  // person 7.Birth.Date.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"x7": {}})", "people.json: the member name 'x7' is no person id"},
      {R"({"7": {"Sex": "MF"}})", "people.json: person 7.Sex: not exactly one character"},
      {R"({"7": {"Birth": {"Date": "1950-13-01"}}})", "people.json: person 7.Birth.Date: '1950-13-01' is not a date"},
      {R"([])", "people.json: the document is not an object or null"},
      {R"({"7": {}, })", "people.json: invalid JSON"},
  };
  for (const auto& c : cases) {
    std::istringstream input(c.json);
    try {
      ReadPeople(input, "people.json", [](std::int64_t, std::optional<Person>) {});
      // Reached only if the reading raised nothing, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.json;
    } catch (const Platform::Error& error) {
      // With a start position of 0, rfind can match only at the front, so this compares the
      // beginning of the message and leaves its end free.
      EXPECT_EQ(error.Message().rfind(c.message, 0), 0u) << error.Message();
    }
  }
}

TEST(PeopleJsonTest, ACheckOnlyReadingRefusesWhatAFullOneRefuses) {
  std::istringstream good(R"({"7": {"Id": 7, "Name": {"Given": "A"}, "Lines": ["a", null]}, "-2": null})");
  // A null callback means that nobody receives the persons; the text is checked all the same.
  EXPECT_NO_THROW(ReadPeople(good, "people.json", nullptr));
  const char* refused[] = {
      R"({"x7": {}})",
      R"({"7": {"Sex": "MF"}})",
      R"({"7": {"Birth": {"Date": "1950-13-01"}}})",
      R"({"7": {"Lines": ["a", 1]}})",
      R"({"7": {"Death": {"Is": "yes"}}})",
      R"([])",
      R"({"7": {}, })",
      "{\"7\": {\"UId\": \"\xC3\"}}",
  };
  for (const char* json : refused) {
    std::string full, checked;
    // Each reading needs a stream of its own, as the first one uses up its input.
    std::istringstream first(json), second(json);
    try {
      ReadPeople(first, "people.json", [](std::int64_t, std::optional<Person>) {});
    } catch (const Platform::Error& error) {
      full = error.Message();
    }
    try {
      ReadPeople(second, "people.json", nullptr);
    } catch (const Platform::Error& error) {
      checked = error.Message();
    }
    // Both texts stay empty if nothing is raised, and two empty texts are equal, so the full
    // reading must be seen to refuse first.
    EXPECT_FALSE(full.empty()) << json;
    EXPECT_EQ(checked, full) << json;
  }
}

}  // namespace
}  // namespace Vorlinde::Models
