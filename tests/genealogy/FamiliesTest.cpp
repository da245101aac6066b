// Person keys, relations and family rows.
#include <gtest/gtest.h>

#include "genealogy/Families.hpp"
#include "genealogy/FolderExports.hpp"
#include "genealogy/GedcomTestSupport.hpp"
#include "genealogy/PersonKeys.hpp"
#include "genealogy/TitleTables.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {
namespace {

using Lines = std::vector<std::string>;

// The default format ends at the hour, so the birth notes in these tests carry no minutes.
Models::AppSettings Settings(std::string format = "yyyy-MM-dd_HH") {
  return Models::AppSettings("c", "note", {}, {}, std::move(format), {}, {U'*'}, "w");
}

// Builds one individual record line by line. An empty given name leaves out the GIVN line but
// keeps a NAME of " /X/", so such a person still has a name. The "^" line below the note comes
// back as the AgeCollection of the person's export.
Lines Person(int id, const std::string& given, const std::string& title = "",
             const std::string& note = "2000-01-01_05") {
  Lines lines = {"0 @I" + std::to_string(id) + "@ INDI", "1 NAME " + given + " /X/"};
  if (!given.empty()) lines.push_back("2 GIVN " + given);
  if (!title.empty()) lines.push_back("1 TITL " + title);
  lines.insert(lines.end(), {"1 BIRT", "2 NOTE " + note, "3 CONT ^"});
  return lines;
}

struct Built {
  Persons People;
  Collections Keys;
  std::vector<Family> Rows;
};

// Takes the tests through the same steps in the order they depend on each other: persons first,
// then the keys and names taken from them, then the family rows, which need both.
Built Build(const std::vector<Lines>& records, const std::vector<Lines>& blocks) {
  Built built{People(records), {}, {}};
  built.Keys = GetCollections(Settings(), built.People);
  // Static, so that texts the rows take from this store are still there when a test reads the rows
  // after Build has returned.
  static Models::TextStore texts;
  built.Rows = GetFamilyCollection(Blocks(blocks), built.People, texts, built.Keys.IdToPersonKey, built.Keys.IdToName,
                                   built.Keys.IdToGivenName);
  return built;
}

// Each row as "title|id|index|person id|line two", absent parts as "~".
std::vector<std::string> Rows(const Built& built) {
  std::vector<std::string> rows;
  for (const Family& row : built.Rows) {
    // An empty part stays empty between its bars and only an absent one turns into "~", so
    // "~||0000|3|~" means no title but an id that is there and empty.
    rows.push_back(std::string(row.Title.value_or("~")) + "|" + std::string(row.Id.value_or("~")) + "|" +
                   std::string(row.Index.value_or("~")) + "|" + std::to_string(row.Person->Id()) + "|" +
                   std::string(row.LineTwo.value_or("~")));
  }
  return rows;
}

TEST(PersonKeyTest, KeysNamesAndWhyNot) {
  // One underscore stands for each replaced character, and the blank is kept, so the length of a
  // name does not change.
  EXPECT_EQ(FileSafe("John /Smith/"), "John _Smith_");
  EXPECT_EQ(FileSafe("Smith, John"), "Smith_ John");
  EXPECT_EQ(FileSafe("a\\b:c*d?e\"f<g>h|i"), "a_b_c_d_e_f_g_h_i");
  // Only persons 1 and 2 get a key. Person 3 has a one-digit hour, person 4 has a digit too many
  // after the hour, and person 5 has a good note but no name.
  const Persons people = People({Person(1, "G1"),
                                 Person(2, ""),
                                 Person(3, "G3", "", "2000-01-01_5"),
                                 Person(4, "G4", "", "2000-01-01_051"),
                                 {"0 @I5@ INDI", "1 BIRT", "2 NOTE 2000-01-01_05"}});
  const Collections keys = GetCollections(Settings(), people);
  EXPECT_EQ(keys.IdToPersonKey.size(), 2u);
  // Ticks are 100 nanoseconds counted from the start of year 1. Midnight of that day is
  // 630822816000000000, and five hours add 5 * 36000000000 = 180000000000.
  EXPECT_EQ(keys.IdToPersonKey.at(1), 630822996000000000);  // 2000-01-01 05:00
  EXPECT_EQ(keys.IdToGivenName.at(1), "G1");
  EXPECT_EQ(keys.IdToGivenName.at(2), " _X_");  // no given name: the full name
  EXPECT_EQ(keys.PersonExportCollection.front().AgeCollection, "^");
  EXPECT_EQ(keys.PersonExportCollection.front().PersonKeyFormatted, "2000-01-01_05");
  // The index counts persons in file order from zero, so this is person 3. The reason quotes both
  // the note and the format.
  EXPECT_EQ(WhyNoPersonKey(people.InOrder()[2], "yyyy-MM-dd_HH"),
            "the birth note '2000-01-01_5' is no date and time in the form 'yyyy-MM-dd_HH'");
  EXPECT_EQ(WhyNoPersonKey(people.InOrder()[4], "yyyy-MM-dd_HH"), "the person has no name");
  EXPECT_EQ(FromWallClockTicks(630822996000000000).Hour, 5);
}

TEST(FamilyRowsTest, ChildRowsTitledRowsAndRelationRows) {
  const Lines block = {"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "2 _FREL Natural"};
  // Each pointer line in the block gives one relation. The line of level 2 below the child becomes
  // its LineTwo, with the level number taken off.
  const auto relations = GetRelations({Models::MakeTextList(block)});
  ASSERT_EQ(relations.size(), 3u);
  EXPECT_EQ(relations[2].Relation, "CHIL");
  EXPECT_EQ(relations[2].Id, 3);
  EXPECT_EQ(relations[2].LineTwo, "_FREL Natural");
  // The child row comes first: the given names of husband and wife are joined as "G1-G2", and 0000
  // is the position of the block. Then each relation gives a row in file order that has neither
  // title, id nor index.
  EXPECT_EQ(
      Rows(Build({Person(1, "G1"), Person(2, "G2"), Person(3, "G3")}, {block})),
      (std::vector<std::string>{"~|G1-G2|0000|3|_FREL Natural", "~|~|~|1|~", "~|~|~|2|~", "~|~|~|3|_FREL Natural"}));
  // Without a husband or wife the child row is still made, with an id that is empty rather than
  // absent.
  EXPECT_EQ(Rows(Build({Person(1, "G1"), Person(2, "G2"), Person(3, "G3")}, {{"0 @F1@ FAM", "1 CHIL @I3@"}})),
            (std::vector<std::string>{"~||0000|3|~", "~|~|~|3|~"}));
  // A titled husband's title goes to the children after his line; a titled person who is
  // nobody's child gets a row of its own; a pointer of another tag makes a relation row.
  const Lines titled = {"0 @F1@ FAM", "1 CHIL @I3@", "1 HUSB @I1@", "1 CHIL @I4@", "1 SOUR @I2@", "1 CHIL @I9@"};
  // Child 3 stands before the husband and gets no title; child 4 stands after him and gets "*Earl"
  // and "G1". The rows of the titled persons 1 and 2 follow without an index, then the relation
  // rows for 3, 1, 4 and 2 in file order. Pointer 9 matches no person and gives no row.
  EXPECT_EQ(
      Rows(Build({Person(1, "G1", "*Earl"), Person(2, "G2", "*Lady"), Person(3, "G3"), Person(4, "G4")}, {titled})),
      (std::vector<std::string>{"~||0000|3|~", "*Earl|G1|0000|4|~", "*Earl|G1|~|1|~", "*Lady|G2|~|2|~", "~|~|~|3|~",
                                "~|~|~|1|~", "~|~|~|4|~", "~|~|~|2|~"}));
  // Blocks without relations give no rows but still count for the index. It is padded to four
  // digits and not cut when it needs five: position 9 gives "0009", position 10000 gives "10000".
  std::vector<Lines> blocks(10001, Lines{"0 @F@ FAM"});
  blocks[9].push_back("1 CHIL @I3@");
  blocks[10000].push_back("1 CHIL @I3@");
  const auto many = Build({Person(3, "G3")}, blocks);
  EXPECT_EQ(many.Rows[0].Index, "0009");
  EXPECT_EQ(many.Rows[1].Index, "10000");
}

TEST(TitleTableTest, KeysRowsAndProfiles) {
  const Lines block = {"0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I3@", "1 CHIL @I4@"};
  const auto built = Build(
      {Person(1, "G1", "*Earl"), Person(3, "G3"), Person(4, "G4"), Person(5, "G5", "*a"), Person(6, "G6", "duke")},
      {block});
  // The titled husband who is nobody's child has a row of his own, keyed by his given name.
  EXPECT_EQ(GetDistinctSortedKeys(built.Rows, U'*'), (std::vector<std::string>{"G1", "G1-0000", "G5"}));
  const TitleTable table = GetKeyValuePairs(built.Rows, U'*');
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1].second.size(), 3u);  // the header, then persons 3 and 4
  EXPECT_EQ(table[1].second[1][0], "3");
  EXPECT_EQ(table[1].second[2][0], "4");
  // The first character of the title is compared with case: "duke" is found under 'd' but not
  // under 'D'.
  EXPECT_TRUE(GetKeyValuePairs(built.Rows, U'D').empty());
  EXPECT_EQ(GetKeyValuePairs(built.Rows, U'd').size(), 1u);
  // The id ends at the "&", which leaves 42. The name comes from the first link that has one, cut
  // at the next slash, so the third link is not used and "profile.php" is not taken for a name.
  const Models::Person profile(
      1, std::nullopt, std::nullopt, std::nullopt,
      Models::Birth(std::nullopt, std::nullopt,
                    Models::MakeTextList({"https://www.facebook.com/profile.php?id=42&ref=x",
                                          "https://www.facebook.com/ann.b/photos", "https://www.facebook.com/other"})),
      std::nullopt, std::nullopt, std::nullopt, nullptr);
  EXPECT_EQ(GetFaceBook(profile), "ann.b");
  EXPECT_EQ(GetFaceBookId(profile), "42");
  EXPECT_FALSE(GetFaceBook(built.People.InOrder()[0]));
  // A person with hardly any data still gives all 15 values, so the columns of a row do not shift
  // when something is absent.
  EXPECT_EQ(GetObjectCollection(&profile).size(), 15u);
  EXPECT_EQ(GetObjectCollection(&profile)[7], "NM");
}

TEST(PersonExportNamesTest, HourGroupsAgesAndYearGroups) {
  EXPECT_EQ(GetHourGroup("n", 0), "Unknown-Unknown-Unknown");
  EXPECT_EQ(GetHourGroup("n", 5), "Alive-Male-Yes");
  EXPECT_EQ(GetHourGroup("n", 17), "Dead-Male-No");
  // These hours belong to no group and are refused with an error instead of being put into the
  // unknown one.
  for (const int hour : {8, 12, 18, 23}) EXPECT_THROW(GetHourGroup("n", hour), Platform::Error) << hour;
  Platform::LocalDateTime born;
  // Someone born on 29 February turns one on 28 February of a year without a leap day: the 28th
  // gives 1, the 27th still 0. A day before the birth gives 0, not a negative age.
  born.Date = std::chrono::year{2000} / std::chrono::February / 29;
  Platform::LocalDateTime day = born;
  day.Date = std::chrono::year{2001} / std::chrono::February / 28;
  EXPECT_EQ(GetAge(WallClockTicks(day), WallClockTicks(born)), 1);
  day.Date = std::chrono::year{2001} / std::chrono::February / 27;
  EXPECT_EQ(GetAge(WallClockTicks(day), WallClockTicks(born)), 0);
  EXPECT_EQ(GetAge(WallClockTicks(born), WallClockTicks(day)), 0);
  // The last two digits pick the sign, "++" from 50 on and "--" below, and the digits before them
  // stay: 1950 gives "19++", 1849 gives "18--", 123 gives "1--". With no digit left in front, as
  // in "5" and "10", there is no group.
  const struct {
    const char* year;
    std::optional<std::string> group;
  } cases[] = {{"1975", "19++"}, {"1925", "19--"},    {"1950", "19++"},     {"2000", "20--"},
               {"1849", "18--"}, {"5", std::nullopt}, {"10", std::nullopt}, {"123", "1--"}};
  for (const auto& c : cases) EXPECT_EQ(GetYearGroup(c.year), c.group) << c.year;
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
