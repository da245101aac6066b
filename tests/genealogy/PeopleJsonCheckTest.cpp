// The read-back check of people.json, by pieces on all cores, against the sequential strict
// reader: the same texts accepted, the same refused with the same error.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "genealogy/PeopleJsonScanner.hpp"
#include "genealogy/PersonJsonReader.hpp"
#include "platform/Error.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Models {
namespace {

namespace fs = std::filesystem;

// Puts a CR before each LF and copies the rest, so the tests can write their texts with plain LF.
// The input must not hold CR LF already: "\r\n" would come out as "\r\r\n".
std::string Crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// `from` must not be empty: it would match at every position, and with a nonempty `to` the text
// would grow without end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so that text is never matched again. This matters
  // when `to` contains `from`: turning "\r\n  " into "\r\n    " would otherwise find its own
  // result forever. It also means that a line indented by six spaces loses only two when four are
  // replaced by two.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A person as people.json holds it, in one of three shapes: every member with escapes and
// nested lists, the fewest members, or empty records and values without a value.
std::string PersonText(std::int64_t id, int shape) {
  // The id is written as a bare number, so a negative one such as -2 needs no special case. Shapes
  // 1 and 2 are chosen by the tests below; every other value falls through to the full shape at
  // the end.
  const std::string number = std::to_string(id);
  if (shape == 1) return "{\n    \"Id\": " + number + ",\n    \"Sex\": null\n  }";
  if (shape == 2) {
    return "{\n    \"Id\": " + number +
           ",\n    \"Name\": {},\n    \"Sex\": \"F\",\n    \"Birth\": {\n      \"Date\": null,\n"
           "      \"Continue\": []\n    },\n    \"Death\": {\n      \"Is\": null,\n      \"Date\": null\n    },\n"
           "    \"Lines\": []\n  }";
  }
  // The tests look for literal pieces of this text, such as "Sex": "M", "Is": false or the null
  // that ends the Continue list of Birth. A change of a value or of the spacing here has to be
  // made in their search texts too.
  return "{\n    \"Id\": " + number +
         ",\n"
         "    \"Name\": {\n"
         "      \"ForwardSlashFull\": \"O\\u0027Brien /Vogel/\",\n"
         "      \"Given\": \"Caf\\u00E9 \\uD83D\\uDE00\",\n"
         "      \"Sur\": \"Vogel\",\n"
         "      \"Nick\": \"a\\\\b\\t\\u0022\\/\"\n"
         "    },\n"
         "    \"Sex\": \"M\",\n"
         "    \"UId\": \"5266B7259B89FBAE\",\n"
         "    \"Birth\": {\n"
         "      \"Date\": \"1950-03-01\",\n"
         "      \"Note\": \"1950-03-01_17-56\",\n"
         "      \"Continue\": [\n"
         "        \"https://example.org/someone/\",\n"
         "        null\n"
         "      ]\n"
         "    },\n"
         "    \"Title\": \"*Dr\",\n"
         "    \"Death\": {\n"
         "      \"Is\": false,\n"
         "      \"Date\": \"2000-02-29\",\n"
         "      \"Continue\": []\n"
         "    },\n"
         "    \"Change\": {\n"
         "      \"Date\": \"2004-03-24\",\n"
         "      \"Continue\": []\n"
         "    },\n"
         "    \"Lines\": [\n"
         "      \"0 @I" +
         number +
         "@ INDI\",\n"
         "      \"1 NAME O'Brien /Vogel/\"\n"
         "    ]\n"
         "  }";
}

// `count` persons in the layout people.json is written in, with ids from -2 on.
std::string PeopleText(int count) {
  // A count of 0 gives a brace, a line break and a closing brace, with no member.
  std::string text = "{";
  // Person i has the id i - 2 and the shape i % 3. Indexes divisible by 3 are therefore the full
  // persons: index 99 has the id 97 and every member, while index 100 has the fewest. Tests that
  // edit a person by its index rely on this.
  for (int i = 0; i < count; ++i) {
    // The comma goes in front of each later person, so it ends up in the text before a member
    // start and the last person has none after it.
    text += i == 0 ? "\n  \"" : ",\n  \"";
    text += std::to_string(i - 2) + "\": " + PersonText(i - 2, i % 3);
  }
  return Crlf(text + "\n}");
}

// Where the member name of each person opens (its quotation mark).
std::vector<std::size_t> MemberStarts(const std::string& text) {
  // A start is a line feed, two spaces and a quotation mark. Members inside a person are indented
  // by four spaces and closing braces carry no quotation mark, so in the written layout only
  // persons match. The CR of a line break is not part of the pattern, so texts with LF alone work
  // as well.
  std::vector<std::size_t> starts;
  for (std::size_t at = text.find("\n  \""); at != std::string::npos; at = text.find("\n  \"", at + 1)) {
    // The match begins at the line feed, and the quotation mark is three characters on. In "{\r\n
    // \"-2\"" the line feed is at 2 and the start is 5.
    starts.push_back(at + 3);
  }
  return starts;
}

// What one reading of a file came to. The default value means accepted with a map present, which
// is what the tests for valid documents compare with. Equality covers all four fields, so two
// refusals match only if both the kind and the whole message agree.
struct Outcome {
  bool Raised = false;
  Platform::ErrorKind Kind = Platform::ErrorKind::Plain;
  std::string Message;
  bool Present = true;
  bool operator==(const Outcome&) const = default;
};

// Shown by the test library when a comparison fails. The kind is not printed, so two outcomes that
// differ in it alone look the same in the output.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << (outcome.Raised ? "raised " + outcome.Message : outcome.Present ? "accepted" : "null");
}

// The reference result. A null callback asks for a check without building persons. Nothing is
// returned here that tells a null document from a map, so Present stays true for both; the test of
// null documents therefore compares the parallel check with a fixed outcome instead.
Outcome Sequential(const fs::path& file) {
  // Binary mode keeps CR LF and every other byte as it was written.
  std::ifstream input(file, std::ios::binary);
  try {
    // The name given here begins the error message, so both readers must get the same one for
    // their messages to compare equal.
    ReadPeople(input, file.string(), nullptr);
    return {};
  } catch (const Platform::Error& error) {
    return {true, error.Kind(), error.Message()};
  }
}

// The result under test, with the size of the pieces chosen by the caller. A document that is null
// returns false rather than raising an error, and that goes into Present.
Outcome Parallel(const fs::path& file, std::size_t pieceBytes) {
  try {
    const bool present = CheckPeopleFile(file, file.string(), pieceBytes);
    return {false, Platform::ErrorKind::Plain, "", present};
  } catch (const Platform::Error& error) {
    return {true, error.Kind(), error.Message()};
  }
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before a
// reader opens the file. Opening it also empties the file, which lets each test use one path for
// all its documents.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

constexpr std::size_t kSmallPieces = 4096;
constexpr std::size_t kDefaultPieces = 256 << 10;

TEST(PeopleJsonCheckTest, EachRefusedDocumentRaisesTheSequentialReadersError) {
  // With 200 persons the text is many times longer than a small piece but still shorter than a
  // default one.
  const std::string good = PeopleText(200);
  const std::vector<std::size_t> starts = MemberStarts(good);
  // The places below index this list, so it must hold one start for each person.
  ASSERT_EQ(starts.size(), 200u);
  // Persons of the first shape, which holds every text the faults look for: at the start, in
  // the middle and near the end of the document.
  const std::size_t places[] = {0, 3, 99, 195};
  const struct {
    const char* what;
    // The first occurrence of `find` at or after the start of the person is replaced. Many
    // replacements put the wrong value first and repeat the member name behind it, so that the old
    // value still has a name: "Id": 5 becomes "Id": 1.5, "Id": 5. The text then stays well-formed
    // JSON and the value alone is refused.
    std::string find, replace;
  } faults[] = {
      {"a comment", "\"Sex\"", "/* x */ \"Sex\""},
      {"a trailing comma in a person", "\r\n  }", ",\r\n  }"},
      {"a trailing comma in a list", "null\r\n      ]", "null,\r\n      ]"},
      {"a missing comma", "\r\n    \"Sex\"", "\r\n    \"Other\": 1\r\n    \"Sex\""},
      {"a member name with a letter", "\": {", "x\": {"},
      {"a member name beyond 64 bits", "\"", "\"9223372036854775808"},
      {"a member name that wraps 64 bits", "\"", "\"18446744073709551617"},
      {"an empty member name", "\"", "\"\": {}, \""},
      {"a member name with a plus sign", "\"", "\"+"},
      {"an Id in quotes", "\"Id\": ", "\"Id\": \"1\", \"Id\": "},
      {"an Id with a fraction", "\"Id\": ", "\"Id\": 1.5, \"Id\": "},
      {"an Id with an exponent", "\"Id\": ", "\"Id\": 1e2, \"Id\": "},
      {"an Id beyond 64 bits", "\"Id\": ", "\"Id\": 9223372036854775808, \"Id\": "},
      {"an Id that wraps 64 bits", "\"Id\": ", "\"Id\": 18446744073709551617, \"Id\": "},
      {"an Id below 64 bits", "\"Id\": ", "\"Id\": -9223372036854775809, \"Id\": "},
      {"an Id of null", "\"Id\": ", "\"Id\": null, \"Id\": "},
      {"an Id with a leading zero", "\"Id\": ", "\"Id\": 01, \"Id\": "},
      {"a Sex of two characters", "\"Sex\": \"M\"", "\"Sex\": \"MF\""},
      {"an empty Sex", "\"Sex\": \"M\"", "\"Sex\": \"\""},
      {"a Sex of two code units", "\"Sex\": \"M\"", "\"Sex\": \"\\uD83D\\uDE00\""},
      {"a Sex of a number", "\"Sex\": \"M\"", "\"Sex\": 1"},
      {"a date with a time of day", "\"1950-03-01\"", "\"1950-03-01T00:00\""},
      {"a date with other separators", "\"1950-03-01\"", "\"1950/03/01\""},
      {"a date that is no day", "\"2000-02-29\"", "\"1900-02-29\""},
      {"a date of year zero", "\"1950-03-01\"", "\"0000-03-01\""},
      {"a date with fewer digits", "\"1950-03-01\"", "\"1950-3-01\""},
      {"an Is given as a string", "\"Is\": false", "\"Is\": \"yes\""},
      {"a number in Lines", "\"Lines\": [", "\"Lines\": [\r\n      1,"},
      {"an object in Continue", "\"Continue\": [", "\"Continue\": [\r\n        {},"},
      {"a Name of a string", "\"Name\": {", "\"Name\": \"x\", \"Nick\": {"},
      {"a Birth of an array", "\"Birth\": {", "\"Birth\": [], \"Change\": {"},
      {"a person of a string", "\": {", "\": \"x\", \"5\": {"},
      {"a person of an array", "\": {", "\": [], \"5\": {"},
      {"a person of a number", "\": {", "\": 5, \"5\": {"},
      {"a byte that is not UTF-8", "\"Sur\": \"", "\"Sur\": \"\xC3("},
      {"an overlong UTF-8 form", "\"Sur\": \"", "\"Sur\": \"\xC0\xAF"},
      {"a UTF-8 surrogate", "\"Sur\": \"", "\"Sur\": \"\xED\xA0\x80"},
      {"a low surrogate alone", "\"Sur\": \"", "\"Sur\": \"\\uDC00"},
      {"a high surrogate alone", "\"Sur\": \"", "\"Sur\": \"\\uD83Dx"},
      {"an unknown escape", "\"Sur\": \"", "\"Sur\": \"\\q"},
      {"a short unicode escape", "\"Sur\": \"", "\"Sur\": \"\\u12\""},
      {"a raw tab in a string", "\"Sur\": \"", "\"Sur\": \"\t"},
      {"an unknown word", "\"Is\": false", "\"Is\": fals"},
  };
  Testing::TempDir folder;
  const fs::path file = folder / "people.json";
  for (const auto& fault : faults) {
    for (const std::size_t place : places) {
      // A search for a lone quotation mark matches at the start itself, which is how text gets to
      // the front of the member name.
      const std::size_t at = good.find(fault.find, starts[place]);
      // The match must lie inside the chosen person; otherwise a later one would be changed and
      // the place would mean nothing. A text that is not found gives npos, the largest value, and
      // fails here too.
      ASSERT_LT(at, place + 1 < starts.size() ? starts[place + 1] : good.size()) << fault.what;
      std::string bad = good;
      bad.replace(at, fault.find.size(), fault.replace);
      Write(file, bad);
      const Outcome expected = Sequential(file);
      // Without this, a change that both readers accept would compare equal and the case would
      // test nothing.
      ASSERT_TRUE(expected.Raised) << fault.what << " in person " << place;
      // Small pieces put the fault in a later piece; pieces of the person's offset make it the
      // first person of the second piece, one byte more the last person of the first.
      for (const std::size_t pieces : {kSmallPieces, kDefaultPieces, starts[place], starts[place] + 1}) {
        EXPECT_EQ(Parallel(file, pieces), expected) << fault.what << " in person " << place << ", pieces " << pieces;
      }
    }
  }
}

TEST(PeopleJsonCheckTest, RefusedDocumentsAsAWholeRaiseTheSequentialReadersError) {
  const std::string good = PeopleText(600);
  // The cut for the trailing comma counts back from the quotation mark of person 300: two spaces,
  // LF and CR make four characters, so the text kept ends with the comma.
  const std::string documents[] = {
      good.substr(0, good.size() - 1),                        // without its closing brace
      good.substr(0, good.size() / 2),                        // cut in the middle
      good.substr(0, MemberStarts(good)[300] - 4) + "\r\n}",  // a trailing comma at the end
      good + "x",                                             // text after the value
      good + "\r\n{}",                                        // a second value
      "[" + good.substr(1, good.size() - 2) + "]",            // an array at the top
      "\xEF\xBB" + good,                                      // half a byte-order mark
      "\xEF\xBB\xBF\xEF\xBB\xBF" + good,                      // two of them
      "// people\r\n" + good,                                 // a comment before the value
      "",                                                     // nothing at all
      "   \r\n",                                              // white space only
      "[]",                                                   // an empty array
      "\"people\"",                                           // a string
      "nul",                                                  // half a null
      "null x",                                               // a null and more
      "{\"1\": {}, }",                                        // a trailing comma
      "{\r\n  \"1\": {}\r\n  \"2\": {}\r\n}",                 // no comma between persons
  };
  Testing::TempDir folder;
  const fs::path file = folder / "people.json";
  for (const std::string& document : documents) {
    Write(file, document);
    const Outcome expected = Sequential(file);
    const std::string shown = document.substr(0, 20);
    ASSERT_TRUE(expected.Raised) << shown;
    EXPECT_EQ(Parallel(file, kSmallPieces), expected) << shown;
    EXPECT_EQ(Parallel(file, kDefaultPieces), expected) << shown;
  }
}

TEST(PeopleJsonCheckTest, ValidDocumentsInAnyLayoutAreAccepted) {
  const std::string good = PeopleText(600);
  // Index 300 is divisible by 3, so this is a full person, with the id 298. The edits below search
  // from here and need its members.
  const std::size_t middle = MemberStarts(good)[300];
  std::string unknownMember = good, escapedName = good, rawSex = good, nullPerson = good;
  // The unknown member has an Id of its own that is a string. It must be passed over whole,
  // without the rules for the Id of a person.
  unknownMember.insert(good.find("\"Sex\"", middle), "\"Other\": {\"Id\": \"x\", \"List\": [1, 2.5e3, true]}, ");
  escapedName.replace(middle, 5, "\"\\u0032\\u0039\\u0038\"");  // the id 298 spelt with escapes
  rawSex.replace(good.find("\"Sex\": \"M\"", middle), 10, "\"Sex\": \"\xC3\xA9\"");
  // Replaces everything from the colon behind the name to the closing brace of the person. That
  // brace is the first one after a line break and exactly two spaces, since inner braces are
  // indented further, and the 5 takes in the break, the spaces and the brace.
  nullPerson.replace(good.find(": {", middle), good.find("\r\n  }", middle) + 5 - good.find(": {", middle), ": null");
  // The last document holds the limits: a member name may have leading zeros, as it is a string,
  // although an Id of 01 is refused as a number. The lowest and the highest 64-bit value are both
  // accepted.
  const std::string documents[] = {
      good,
      ReplaceAll(good, "\r\n", "\n"),                      // line feeds alone
      ReplaceAll(good, "\r\n  ", "\r\n    "),              // deeper indentation: no member starts at all
      ReplaceAll(good, "\r\n    ", "\r\n  "),              // shallower: lines inside persons look like starts
      ReplaceAll(ReplaceAll(good, "\r\n", ""), "  ", ""),  // one line
      "\xEF\xBB\xBF" + good + "\r\n\t ",                   // a byte-order mark and white space around
      unknownMember,
      escapedName,
      rawSex,
      nullPerson,
      "{}",
      " {\r\n}\r\n",
      "{\r\n  \"1\": null\r\n}",
      "{\r\n  \"-0\": {\"Id\": -0},\r\n  \"007\": {\"Id\": -9223372036854775808},\r\n  \"9223372036854775807\": "
      "{}\r\n}",
  };
  Testing::TempDir folder;
  const fs::path file = folder / "people.json";
  for (const std::string& document : documents) {
    Write(file, document);
    const std::string shown = document.substr(0, 20);
    ASSERT_EQ(Sequential(file), Outcome{}) << shown;
    // A piece of one byte is shorter than any person, so the answer must not depend on a piece
    // holding a whole one.
    for (const std::size_t pieces : {std::size_t{1}, std::size_t{100}, kSmallPieces, kDefaultPieces}) {
      EXPECT_EQ(Parallel(file, pieces), Outcome{}) << shown << " in pieces of " << pieces;
    }
  }
}

TEST(PeopleJsonCheckTest, ANullDocumentHoldsNoMap) {
  Testing::TempDir folder;
  const fs::path file = folder / "people.json";
  // Not raised, yet without a map: this differs from the default outcome only in Present.
  const Outcome absent{false, Platform::ErrorKind::Plain, "", false};
  // In the last text the word stands behind 10000 spaces, well past the first small piece of 4096
  // bytes.
  const std::string documents[] = {"null", " \r\nnull\r\n", "\xEF\xBB\xBFnull", std::string(10000, ' ') + "null"};
  for (const std::string& document : documents) {
    Write(file, document);
    EXPECT_EQ(Parallel(file, kSmallPieces), absent) << document.size();
  }
  // A file that cannot be opened raises an error; it is not reported as an absent map.
  EXPECT_THROW(CheckPeopleFile(folder / "missing.json", "missing.json"), Platform::Error);
}

TEST(PeopleJsonCheckTest, TheWrittenLayoutIsCheckedWithoutTheSequentialReader) {
  const std::string good = PeopleText(30);
  // The two flags say whether the piece begins the document and whether it ends it. Asking for
  // Valid matters: a scanner that answered Unknown to everything would pass the test after this
  // one.
  EXPECT_EQ(ScanPeoplePiece(good, true, true), PeoplePieceVerdict::Valid);
  const std::vector<std::size_t> starts = MemberStarts(good);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::string_view text = good;
    // A first piece ends just before a quotation mark, so it takes the comma and the indentation
    // with it. For i = 0 it is only the opening brace, a line break and two spaces.
    EXPECT_EQ(ScanPeoplePiece(text.substr(0, starts[i]), true, false), PeoplePieceVerdict::Valid) << i;
    EXPECT_EQ(ScanPeoplePiece(text.substr(starts[i]), false, true), PeoplePieceVerdict::Valid) << i;
    // A middle piece is one person with the comma behind it. The last person has no next start and
    // is covered by the line above as a final piece.
    if (i + 1 < starts.size()) {
      EXPECT_EQ(ScanPeoplePiece(text.substr(starts[i], starts[i + 1] - starts[i]), false, false),
                PeoplePieceVerdict::Valid)
          << i;
    }
  }
  EXPECT_EQ(ScanPeoplePiece("null", true, true), PeoplePieceVerdict::NullDocument);
  // The same word as a first piece with more to follow is not decided by the scanner.
  EXPECT_EQ(ScanPeoplePiece("null", true, false), PeoplePieceVerdict::Unknown);
}

// Every change of one byte, and every cut into two pieces at a line that looks like a member
// start: whatever the scanner calls valid, the sequential reader accepts.
TEST(PeopleJsonCheckTest, TheScannerCallsNothingValidThatTheSequentialReaderRefuses) {
  // One person of each shape. The text is kept short because every position is tried with 26 bytes
  // and one deletion, and each variant is scanned whole and at each of its cuts.
  const std::string good = PeopleText(3);
  const auto accepted = [](const std::string& text) {
    std::istringstream input(text);
    try {
      ReadPeople(input, "people.json", nullptr);
      return true;
    } catch (const Platform::Error&) {
      return false;
    }
  };
  // Valid means that the whole text passes as one piece or that both halves of some cut pass. The
  // starts are looked up anew for each text, since a changed byte can make or remove one.
  const auto checkCuts = [&](const std::string& text) {
    bool valid = ScanPeoplePiece(text, true, true) == PeoplePieceVerdict::Valid;
    for (const std::size_t start : MemberStarts(text)) {
      const std::string_view view = text;
      valid = valid || (ScanPeoplePiece(view.substr(0, start), true, false) == PeoplePieceVerdict::Valid &&
                        ScanPeoplePiece(view.substr(start), false, true) == PeoplePieceVerdict::Valid);
    }
    // The rule has one direction: a text the scanner does not call valid is not compared. The
    // ASSERT leaves only this lambda, so the loop goes on to the next variant after a failure.
    if (valid) {
      ASSERT_TRUE(accepted(text)) << text;
    }
  };
  const char bytes[] = {'x', ',', '"', '\\', '{', '}', '[',    ']',    ':',    ' ',    '\n',   '0',    '9',
                        '-', '.', 'e', 'u',  'n', 'D', '\x01', '\x7F', '\x80', '\xC3', '\xED', '\xF4', '\xFF'};
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (const char byte : bytes) {
      std::string changed = good;
      // The byte may equal the one already there; the text is then the good one and must pass as
      // well.
      changed[at] = byte;
      checkCuts(changed);
    }
    // Dropping a byte moves all that follows, which no replacement does. At the last position the
    // second part is empty, as substr allows a start equal to the length.
    checkCuts(good.substr(0, at) + good.substr(at + 1));
  }
}

}  // namespace
}  // namespace Vorlinde::Models
