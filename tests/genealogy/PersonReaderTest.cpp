// Reading individual records into persons, and the singleton folder's continuation values.
#include <gtest/gtest.h>

#include "genealogy/GedcomTestSupport.hpp"
#include "genealogy/SingletonMap.hpp"
#include "platform/Error.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {
namespace {

using namespace std::chrono;
using Lines = std::vector<std::string>;

// Returns a copy, made before the temporary collection is gone. The lines must yield at least one
// person, since front() has no meaning on an empty list.
Models::Person One(const Lines& lines) { return People({lines}).InOrder().front(); }

TEST(PersonReaderTest, SimpleTags) {
  EXPECT_EQ(One({"0 @I1@ INDI", "1 SEX F"}).Sex(), u'F');
  // An empty value and one of two characters both leave Sex without a value and do not stop the
  // reading. The test counts characters, not bytes: the two bytes of \xC3\xA9 are one letter.
  EXPECT_FALSE(One({"0 @I1@ INDI", "1 SEX "}).Sex());
  EXPECT_FALSE(One({"0 @I1@ INDI", "1 SEX FM"}).Sex());
  EXPECT_EQ(One({"0 @I1@ INDI", "1 SEX \xC3\xA9"}).Sex(), u'\u00E9');
  EXPECT_EQ(One({"0 @I1@ INDI", "1 UID 0A1B"}).UId(), "0A1B");
  EXPECT_EQ(One({"0 @I1@ INDI", "1 _UID 0A1B"}).UId(), "0A1B");
  EXPECT_FALSE(One({"0 @I1@ INDI", "1 _UID"}).UId());
  // The space behind the tag decides: without it there is no value, with it the value is an empty
  // text.
  EXPECT_FALSE(One({"0 @I1@ INDI", "1 TITL"}).Title());
  EXPECT_EQ(One({"0 @I1@ INDI", "1 TITL "}).Title(), "");
  // The last TITL wins, and the source line below the first one is passed over along with FAMS.
  EXPECT_EQ(One({"0 @I1@ INDI", "1 TITL Earl", "2 SOUR @S1@", "1 FAMS @F1@", "1 TITL Duke"}).Title(), "Duke");
  EXPECT_EQ(One({"0 @I12@ INDI"}).Id(), 12);
  const auto name =
      One({"0 @I1@ INDI", "1 NAME John /Smith/", "2 GIVN John", "2 SURN Smith", "2 NICK Jo", "2 NSFX Jr"}).Name();
  EXPECT_EQ(*name, Models::Name("John /Smith/", "John", "Smith", "Jo", "Jr"));
  EXPECT_FALSE(One({"0 @I1@ INDI", "1 NAME"}).Name()->ForwardSlashFull());
}

TEST(PersonReaderTest, EventsWithDatesNotesAndContinuationRuns) {
  // The value of DEAT is not interpreted: N gives true just as Y does below, and only a bare DEAT
  // leaves Is open. The place under BIRT is passed over, and month names are read in any case.
  const auto person = One({"0 @I1@ INDI", "1 BIRT", "2 PLAC Town", "2 NOTE K", "3 CONT ^", "3 CONT x", "1 DEAT N",
                           "2 DATE 1 JAN 2000", "1 CHAN", "2 DATE 5 mar 1932", "3 CONT c"});
  EXPECT_EQ(Models::Strings(person.Birth()->Continue()), (Lines{"^", "x"}));
  EXPECT_EQ(person.Birth()->Note(), "K");
  EXPECT_FALSE(person.Birth()->Date());
  EXPECT_EQ(person.Death()->Is(), true);
  EXPECT_EQ(person.Death()->Date(), year{2000} / January / 1);
  EXPECT_EQ(person.Change()->Date(), year{1932} / March / 5);
  EXPECT_EQ(One({"0 @I1@ INDI", "1 BIRT", "2 NOTE K", "3 CONT a", "2 DATE 05 MAR 1932"}).Birth()->Date(),
            year{1932} / March / 5);
  // A later DATE replaces an earlier one even if it cannot be read, so the good date is lost here.
  EXPECT_FALSE(One({"0 @I1@ INDI", "1 BIRT", "2 DATE 5 MAR 1932", "2 DATE ABT 1932"}).Birth()->Date());
  // Only a full day, month and year that exist make a date; a part of one, an impossible day or
  // text behind it gives none, without an error.
  for (const char* date : {"1932", "MAR 1932", "31 FEB 1932", "5 MAR 1932 x"}) {
    EXPECT_FALSE(One({"0 @I1@ INDI", "1 BIRT", std::string("2 DATE ") + date}).Birth()->Date()) << date;
  }
  const auto bare = One({"0 @I1@ INDI", "1 DEAT"});
  EXPECT_FALSE(bare.Death()->Is());
  // The list is there but empty, so it can be dereferenced for a bare event.
  EXPECT_TRUE(bare.Death()->Continue()->empty());
  EXPECT_EQ(One({"0 @I1@ INDI", "1 DEAT Y"}).Death()->Is(), true);
}

TEST(PersonReaderTest, LinesItDoesNotReadStopTheReadingAtTheirLine) {
  const struct {
    // The number in the message counts from the record's first line as 1. What may be passed over
    // depends on the parent: PLAC is skipped under BIRT but stops the reading under DEAT, and SOUR
    // is skipped under TITL but not under NAME.
    Lines record;
    const char* message;
  } cases[] = {
      {{"0 @I1@ INDI", "1 SEX"}, "test.ged line 2: the line is too short: '1 SEX'"},
      {{"0 @I1@ INDI", "1 OCCU x"}, "test.ged line 2: a tag that the genealogy task does not read: '1 OCCU x'"},
      {{"0 @I1@ INDI", "1 NAME A", "2 NPFX Dr"}, "test.ged line 3: a name part"},
      {{"0 @I1@ INDI", "1 NAME A", "2 SOUR @S1@"}, "test.ged line 3: a name part"},
      {{"0 @I1@ INDI", "1 DEAT", "2 PLAC Town"}, "test.ged line 3: a tag that the genealogy task does not read"},
      {{"0 @I1@ INDI", "1 CHAN", "2 DATE 1 JAN 2000", "3 TIME 10:00:00"}, "test.ged line 4: a tag"},
      {{"0 @I1@ INDI", "1 BIRT", ""}, "test.ged line 3: the line is too short"},
      {{"0 @I1@ INDI", "1 SEX M", "0 TRLR"}, "test.ged line 3: a level-0 line inside an individual record"},
  };
  for (const auto& c : cases) {
    try {
      One(c.record);
      ADD_FAILURE() << c.message;
    } catch (const Platform::Error& error) {
      // The kind sets a tag that is not supported apart from other errors.
      EXPECT_EQ(error.Kind(), Platform::ErrorKind::NotImplemented) << c.message;
      EXPECT_EQ(error.Message().rfind(c.message, 0), 0u) << error.Message();
    }
  }
}

TEST(PersonReaderTest, SingletonValuesExtendTheBirthAndItsLines) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "s" / "group" / "K" / "one.txt", "y\n");
  Testing::WriteFile(dir / "s" / "group" / "K" / "two.txt", "two\nlines\n");  // not one line: passed over
  // These folders hold no files; their names alone add values to the group.
  std::filesystem::create_directories(dir / "s" / "group" / "a");
  std::filesystem::create_directories(dir / "s" / "group" / "b");
  Input input;
  input.SingletonDirectory = dir / "s";
  const SingletonMap map = GetTxtFileCollection(input);
  // The folders of "group" in listing order: a, b, K.
  EXPECT_EQ(*map.Find("K"), (Lines{"y", "a", "b", "K"}));
  EXPECT_EQ(*map.Find("a"), (Lines{"y", "a", "b", "K"}));
  const Lines record = {"0 @I1@ INDI", "1 BIRT", "2 NOTE K", "3 CONT a", "2 PLAC P", "1 SEX M"};
  const auto person = People({record}, input).InOrder().front();
  // Of y, a, b and K only y and b are new: a is already in the run and K is the note.
  EXPECT_EQ(Models::Strings(person.Birth()->Continue()), (Lines{"a", "y", "b"}));
  // The new lines go to the end of the birth record, behind PLAC and before the next level-1 line,
  // not directly behind the run. They stand as b, y here, while the list above has y, b.
  EXPECT_EQ(Models::Strings(person.Lines()),
            (Lines{"0 @I1@ INDI", "1 BIRT", "2 NOTE K", "3 CONT a", "2 PLAC P", "3 CONT b", "3 CONT y", "1 SEX M"}));
  // A note after the run, or a birth without a run, gets nothing.
  EXPECT_EQ(
      People({{"0 @I1@ INDI", "1 BIRT", "3 CONT a", "2 NOTE K"}}, input).InOrder().front().Birth()->Continue()->size(),
      1u);
  const auto unchanged = People({{"0 @I1@ INDI", "1 BIRT", "2 NOTE K"}}, input).InOrder().front();
  EXPECT_TRUE(unchanged.Birth()->Continue()->empty());
}

TEST(PersonReaderTest, AnEarlierBirthRecordKeepsItsContinuationLines) {
  // Two births in one record, with the values to add belonging to the second.
  const Lines record = {"0 @I1@ INDI", "1 BIRT", "3 CONT old", "1 BIRT", "2 NOTE K", "3 CONT a", "1 SEX M"};
  const Models::Birth birth(std::nullopt, "K", Models::MakeTextList({"a", "y"}));
  // Only y is missing from the lines and it is added after the second run; the first birth keeps
  // "old", although the given list does not contain it.
  EXPECT_EQ(GetNewLines(Views(record), birth),
            (Lines{"0 @I1@ INDI", "1 BIRT", "3 CONT old", "1 BIRT", "2 NOTE K", "3 CONT a", "3 CONT y", "1 SEX M"}));
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
