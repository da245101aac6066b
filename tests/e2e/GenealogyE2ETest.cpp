// Key G run as a user runs it: a GEDCOM folder in, the output folder, the JSON tables and the
// folder exports out, compared byte for byte; the errors of bad input; the real-world files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Each line is ended with CR LF, the last one too, so {"a", "b"} gives "a\r\nb\r\n" and an empty
// list gives an empty text. Because of that closing break, results can be set one after another
// and still hold whole lines.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Lines joined with CR LF, no break after the last.
std::string Joined(const std::vector<std::string>& lines) {
  const std::string text = Crlf(lines);
  // Cuts the final CR LF, which is two characters. For an empty list the size minus 2 wraps round
  // to a huge count, which substr limits to the text's end, so the result is empty.
  return text.substr(0, text.size() - 2);
}

// A JSON document written with LF breaks in the test, as the program writes it with CR LF.
std::string Json(std::string_view text) {
  // Puts a CR before each LF without looking at what stands there already. The input must hold
  // bare LF breaks, and a text may pass through here only once, since a second pass would give CR
  // CR LF.
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

const std::vector<std::string> kHeader = {"0 HEAD", "1 CHAR UTF-8"};
// Part of the input file but of no expected output: the rewritten e.ged goes from the header
// straight to the first person. Adding this record to an expected text would break the comparison.
const std::vector<std::string> kSource = {"0 @S1@ SOUR", "1 TITL A source"};
// The birth note is the key that ties John to a singleton folder of the same name and dates his
// export folders. The first continuation line, "^", names the top folder of his destination path,
// the profile line fills the "jsmith" cell of the title table, and the title starts with the "*"
// of the filter in GenealogySettings.
const std::vector<std::string> kJohn = {"0 @I1@ INDI",       "1 NAME John /Smith/",
                                        "2 GIVN John",       "2 SURN Smith",
                                        "1 SEX M",           "1 _UID 0A1B",
                                        "1 TITL *Baron",     "1 BIRT",
                                        "2 DATE 5 MAR 1932", "2 NOTE 1932-03-05_05-00",
                                        "3 CONT ^",          "3 CONT https://www.facebook.com/jsmith/about",
                                        "1 FAMS @F1@"};
// Mary lacks what John has: no SURN, no DATE and no title. Her JSON therefore has no "Sur"
// although the name holds /Jones/, her birth date is null although the note carries one, and she
// has no row in the title table.
const std::vector<std::string> kMary = {"0 @I2@ INDI", "1 NAME Mary /Jones/",     "2 GIVN Mary", "1 SEX F",
                                        "1 BIRT",      "2 NOTE 1935-07-01_04-00", "3 CONT ^",    "1 DEAT Y"};
// Éva tests text outside ASCII and the escaping of "&". The bytes C3 89 are the UTF-8 form of É;
// the hex escape ends before "v" because that is no hex digit. She has no singleton folder, so her
// record must come out as it went in.
const std::vector<std::string> kEva = {"0 @I3@ INDI",
                                       "1 NAME \xC3\x89va /Smith/",
                                       "2 GIVN \xC3\x89va",
                                       "1 SEX F",
                                       "1 BIRT",
                                       "2 DATE 1 JAN 1960",
                                       "2 NOTE 1960-01-01_14-00",
                                       "3 CONT ^",
                                       "3 CONT https://www.facebook.com/profile.php?id=123&x=1",
                                       "1 FAMC @F1@"};
// The _FREL line below the child is what the export writes, without its level number, into Éva's
// text files. The parents have no such line and get empty files.
const std::vector<std::string> kFamily = {"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "2 _FREL Natural"};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// John's and Mary's births gain the values of the singleton folder.
const std::vector<std::string> kJohnAfter = {"0 @I1@ INDI",
                                             "1 NAME John /Smith/",
                                             "2 GIVN John",
                                             "2 SURN Smith",
                                             "1 SEX M",
                                             "1 _UID 0A1B",
                                             "1 TITL *Baron",
                                             "1 BIRT",
                                             "2 DATE 5 MAR 1932",
                                             "2 NOTE 1932-03-05_05-00",
                                             "3 CONT ^",
                                             "3 CONT https://www.facebook.com/jsmith/about",
                                             "3 CONT 1935-07-01_04-00",
                                             "3 CONT Baker",
                                             "1 FAMS @F1@"};
// Each of the two gains the name of the other's singleton folder, not of their own, followed by
// "Baker", the text of the one file there. The new lines close the birth block, so they stand
// before the next level 1 line, here the death.
const std::vector<std::string> kMaryAfter = {
    "0 @I2@ INDI", "1 NAME Mary /Jones/",     "2 GIVN Mary",  "1 SEX F", "1 BIRT", "2 NOTE 1935-07-01_04-00",
    "3 CONT ^",    "3 CONT 1932-03-05_05-00", "3 CONT Baker", "1 DEAT Y"};

constexpr std::string_view kPeople = R"({
  "1": {
    "Id": 1,
    "Name": {
      "ForwardSlashFull": "John /Smith/",
      "Given": "John",
      "Sur": "Smith"
    },
    "Sex": "M",
    "UId": "0A1B",
    "Birth": {
      "Date": "1932-03-05",
      "Note": "1932-03-05_05-00",
      "Continue": [
        "^",
        "https://www.facebook.com/jsmith/about",
        "Baker",
        "1935-07-01_04-00"
      ]
    },
    "Title": "*Baron",
    "Lines": [
      "0 @I1@ INDI",
      "1 NAME John /Smith/",
      "2 GIVN John",
      "2 SURN Smith",
      "1 SEX M",
      "1 _UID 0A1B",
      "1 TITL *Baron",
      "1 BIRT",
      "2 DATE 5 MAR 1932",
      "2 NOTE 1932-03-05_05-00",
      "3 CONT ^",
      "3 CONT https://www.facebook.com/jsmith/about",
      "3 CONT 1935-07-01_04-00",
      "3 CONT Baker",
      "1 FAMS @F1@"
    ]
  },
  "2": {
    "Id": 2,
    "Name": {
      "ForwardSlashFull": "Mary /Jones/",
      "Given": "Mary"
    },
    "Sex": "F",
    "Birth": {
      "Date": null,
      "Note": "1935-07-01_04-00",
      "Continue": [
        "^",
        "Baker",
        "1932-03-05_05-00"
      ]
    },
    "Death": {
      "Is": true,
      "Date": null,
      "Continue": []
    },
    "Lines": [
      "0 @I2@ INDI",
      "1 NAME Mary /Jones/",
      "2 GIVN Mary",
      "1 SEX F",
      "1 BIRT",
      "2 NOTE 1935-07-01_04-00",
      "3 CONT ^",
      "3 CONT 1932-03-05_05-00",
      "3 CONT Baker",
      "1 DEAT Y"
    ]
  },
  "3": {
    "Id": 3,
    "Name": {
      "ForwardSlashFull": "\u00C9va /Smith/",
      "Given": "\u00C9va"
    },
    "Sex": "F",
    "Birth": {
      "Date": "1960-01-01",
      "Note": "1960-01-01_14-00",
      "Continue": [
        "^",
        "https://www.facebook.com/profile.php?id=123\u0026x=1"
      ]
    },
    "Lines": [
      "0 @I3@ INDI",
      "1 NAME \u00C9va /Smith/",
      "2 GIVN \u00C9va",
      "1 SEX F",
      "1 BIRT",
      "2 DATE 1 JAN 1960",
      "2 NOTE 1960-01-01_14-00",
      "3 CONT ^",
      "3 CONT https://www.facebook.com/profile.php?id=123\u0026x=1",
      "1 FAMC @F1@"
    ]
  }
})";

// Families stay unparsed: one inner array for each family record, holding its lines as they stood
// in the input.
constexpr std::string_view kFamilyJson = R"([
  [
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I2@",
    "1 CHIL @I3@",
    "2 _FREL Natural"
  ]
])";

std::string TableRow(std::initializer_list<const char*> cells) {
  std::string row = "    [";
  bool first = true;
  for (const char* cell : cells) {
    row += first ? "\n      \"" : ",\n      \"";
    row += cell;
    row += '"';
    first = false;
  }
  return row + "\n    ]";
}

std::string TitleTable() {
  // The header has 15 cells and is repeated at the head of each table, so a new column has to be
  // added here and at the same position in both person rows.
  const std::string header = TableRow({"Id", "First-Name", "Last-Name", "Birth-Date", "Sex", "Address", "City", "State",
                                       "Zip", "Phone", "E-mail", "Facebook", "Facebook-Id", "Comment", "U-Id"});
  const std::string john =
      TableRow({"1", "John", "Smith", "03/05/1932", "M", "", "", "NM", "", "", "", "jsmith", "", "", "0A1B"});
  // The empty third cell follows from Éva's missing SURN line. Her profile line carries id=123, so
  // the number fills the Facebook-Id cell, while John's line carries a name and fills the Facebook
  // cell before it.
  const std::string eva =
      TableRow({"3", "\\u00C9va", "", "01/01/1960", "F", "", "", "NM", "", "", "", "", "123", "", ""});
  // The whole text is built with LF and converted once at the end, which also covers the breaks
  // made by TableRow.
  return Json("{\n  \"John\": [\n" + header + ",\n" + john + "\n  ],\n  \"John-Mary-0000\": [\n" + header + ",\n" +
              eva + "\n  ]\n}");
}

// The fixed date makes the ages in the export paths repeatable. The time has no "x0" after it, so
// the clock runs on from there and tick counts differ between runs. The filter "*B" goes with the
// two table files *.json and B.json in OutputFiles, of which only the first holds rows.
RunOptions GenealogySettings() {
  RunOptions options;
  options.Environment = {{"PersonBirthdayFormat", "yyyy-MM-dd_HH-mm"}, {"PersonTitleFilters", "*B"}};
  options.FakeTime = "2024-01-10 12:00:00";
  return options;
}

// A chosen folder "Fam" with its GEDCOM file, and a singleton folder beside it.
struct Tree {
  // Members are initialised in the order they are declared, and the three paths below are built
  // from this one, so it has to stay first.
  TempDir Root;
  fs::path Folder = Root / "Fam";
  fs::path Singletons = Root / "singletons";
  // Only a path: the constructor does not create it, so the first test can check that a run
  // without -d leaves it missing.
  fs::path Destination = Root / "dest";
  // Kept as a member so that a test can compare the input file after the run with the bytes that
  // were written.
  std::string Gedcom = Crlf(Concat({kHeader, kSource, kJohn, kMary, kEva, kFamily, {"0 TRLR"}}));

  Tree() {
    // The file bears the name of its folder, which is how the program finds it.
    WriteFile(Folder / "Fam.ged", Gedcom);
    WriteFile(Singletons / "people" / "1932-03-05_05-00" / "x.txt", "Baker\n");
    // An empty folder is enough: its name alone becomes a continuation line of John's birth.
    fs::create_directories(Singletons / "people" / "1935-07-01_04-00");
  }
};

// The output folder has the name of the chosen folder and lies inside it. The four .pged files are
// the pieces of e.ged: header, persons, families and trailer, put together in this order, give its
// bytes. The map is compared as a whole, so an unexpected file fails a test just as a missing one
// does.
Files OutputFiles() {
  return {
      {"Fam.ged", ""},  // replaced below: the input, unchanged
      {"Fam/a.pged", Crlf(kHeader)},
      {"Fam/b.pged", Crlf(Concat({kJohnAfter, kMaryAfter, kEva}))},
      {"Fam/c.pged", Crlf(kFamily)},
      {"Fam/d.pged", Crlf({"0 TRLR"})},
      {"Fam/e.ged", Crlf(Concat({kHeader, kJohnAfter, kMaryAfter, kEva, kFamily, {"0 TRLR"}}))},
      {"Fam/people.json", Json(kPeople)},
      {"Fam/family.json", Json(kFamilyJson)},
      {"Fam/*.json", TitleTable()},
      {"Fam/B.json", "{}"},
  };
}

// Reads the number from the first task line by skipping the six characters of "info: ".
// EXPECT_FALSE records a failure but does not leave the function, so the return line checks again
// before it calls front().
std::int64_t LoggedTicks(const RunResult& result) {
  const std::vector<std::string> lines = TaskLines(result);
  EXPECT_FALSE(lines.empty());
  return lines.empty() ? 0 : std::stoll(lines.front().substr(6));
}

TEST(GenealogyTest, AGedcomFolderBecomesItsOutputFolder) {
  Tree tree;
  const RunResult result =
      RunProgram({tree.Folder.string(), "G", "s", "-s", tree.Singletons.string()}, GenealogySettings());
  const std::vector<std::string> lines = TaskLines(result);
  // An assertion that ends the test, because the lines are read by index below. The count also
  // shows that Éva, whose record gains nothing, gets no "has been changed" line.
  ASSERT_EQ(lines.size(), 4u) << result.Output;
  // The clock runs during the test, so only the leading digits are fixed: noon of 2024-01-10 is
  // 638404848000000000, which is 6384 and fourteen more digits.
  EXPECT_THAT(lines[0], ::testing::MatchesRegex("info: 6384[0-9]{14}"));
  // This line does not depend on the clock, so its full text can be compared.
  EXPECT_EQ(lines[1], "info: 638258293638438812 4 day(s) => 638261749724838811");
  EXPECT_EQ(lines[2], "info: John /Smith/ has been changed");
  EXPECT_EQ(lines[3], "info: Mary /Jones/ has been changed");
  Files expected = OutputFiles();
  // OutputFiles holds an empty placeholder for the input; without this replacement the comparison
  // would fail.
  expected["Fam.ged"] = tree.Gedcom;
  EXPECT_EQ(ReadFiles(tree.Folder), expected);
  EXPECT_FALSE(fs::exists(tree.Destination));

  // A second run settles: the same files with the same bytes.
  RunProgram({tree.Folder.string(), "G", "s", "-s", tree.Singletons.string()}, GenealogySettings());
  EXPECT_EQ(ReadFiles(tree.Folder), expected);
}

TEST(GenealogyTest, WithADestinationFamiliesAndPersonsAreExportedToo) {
  Tree tree;
  const RunResult result =
      RunProgram({tree.Folder.string(), "G", "s", "-s", tree.Singletons.string(), "-d", tree.Destination.string()},
                 GenealogySettings());
  EXPECT_THAT(result.Output, Not(HasSubstr("fail:")));
  // The export file names are counted up from the tick count that the run logs, so the expected
  // names must be built from this run's own log.
  const std::int64_t t = LoggedTicks(result);
  // Names an export file by its distance from the logged count. The persons take steps 2 and 3, 5
  // and 6, 8 and 9, so each person starts three after the one before. With 638404848000000000
  // logged, John's first file is 638404848000000002-A.pged.
  const auto n = [&](int step, const char* suffix) { return std::to_string(t + step) + suffix; };
  // A single exported person has no break after the last line, unlike the same record inside
  // b.pged, hence Joined and not Crlf.
  const std::string john = Joined(kJohnAfter);
  const std::string mary = Joined(kMaryAfter);
  const std::string eva = Joined(kEva);
  Files expected = OutputFiles();
  expected["Fam.ged"] = tree.Gedcom;
  // The "*" of the title and the slashes of the name cannot stay in a path and come out as "_".
  // The first folder joins the title with the name of the table in *.json that holds the person,
  // here "John-Mary-0000".
  expected["_Baron-John-Mary-0000/\xC3\x89va _Smith_/1960-01-01_14-00/\xC3\x89va _Smith_.txt"] = "_FREL Natural";
  expected["_Baron-John/John _Smith_/1932-03-05_05-00/John _Smith_.txt"] = "";
  expected["A-A-0000/John _Smith_/1932-03-05_05-00/John _Smith_.txt"] = "";
  expected["A-A-0000/Mary _Jones_/1935-07-01_04-00/Mary _Jones_.txt"] = "";
  expected["A-A-0000/\xC3\x89va _Smith_/1960-01-01_14-00/\xC3\x89va _Smith_.txt"] = "_FREL Natural";
  // The group folder goes with the hour of the birth note: 05 for Alive-Male-Yes, 04 for
  // Alive-Female-Yes, 14 for Dead-Female-Yes. The death tag does not decide it: Mary has "1 DEAT
  // Y" and is under Alive, Éva has no death tag and is under Dead.
  expected["Fam/19--/Alive-Male-Yes/John _Smith_/1932-03-05_05-00/" + n(2, "-A.pged")] = john;
  expected["Fam/19--/Alive-Male-Yes/John _Smith_/1932-03-05_05-00/" + n(3, "-B.pged")] = john;
  expected["Fam/19--/Alive-Female-Yes/Mary _Jones_/1935-07-01_04-00/" + n(5, "-A.pged")] = mary;
  expected["Fam/19--/Alive-Female-Yes/Mary _Jones_/1935-07-01_04-00/" + n(6, "-B.pged")] = mary;
  expected["Fam/19++/Dead-Female-Yes/\xC3\x89va _Smith_/1960-01-01_14-00/" + n(8, "-A.pged")] = eva;
  expected["Fam/19++/Dead-Female-Yes/\xC3\x89va _Smith_/1960-01-01_14-00/" + n(9, "-B.pged")] = eva;
  EXPECT_EQ(ReadFiles(tree.Folder), expected);
  // With "^" as first continuation line, the age on the faked date follows the name. On 2024-01-10
  // John, born 1932-03-05, is still 91, Mary, born 1935-07-01, is 88, and Éva, born 1960-01-01,
  // has turned 64. Changing the date in GenealogySettings changes these folder names.
  EXPECT_EQ(ReadFiles(tree.Destination),
            (Files{{"^/Alive-Male-Yes/John _Smith_^91/1932-03-05_05-00/1932-03-05_05-00.pged", john},
                   {"^/Alive-Female-Yes/Mary _Jones_^88/1935-07-01_04-00/1935-07-01_04-00.pged", mary},
                   {"^/Dead-Female-Yes/\xC3\x89va _Smith_^64/1960-01-01_14-00/1960-01-01_14-00.pged", eva}}));
}

// The chosen folder exists but is empty, and the run uses the default settings. The run logs the
// path it looked for and writes an empty e.ged and empty JSON, an object for people and an array
// for families; none of the .pged pieces appears.
TEST(GenealogyTest, AFolderWithoutItsGedcomFileGetsTheEmptyOutputs) {
  TempDir root;
  fs::create_directories(root / "Fam");
  const RunResult result = RunProgram({(root / "Fam").string(), "G", "s", "-d", (root / "dest").string()});
  EXPECT_THAT(TaskLines(result).back(), "info: " + (root / "Fam" / "Fam").string() + " is null?");
  EXPECT_EQ(ReadFiles(root / "Fam"),
            (Files{{"Fam/e.ged", ""}, {"Fam/people.json", "{}"}, {"Fam/family.json", "[]"}, {"Fam/*.json", "{}"}}));
  EXPECT_TRUE(ReadFiles(root / "dest").empty());
}

// The GEDCOM file of each case stops the task: the error names the file and the line, and
// nothing is written beside the untouched input.
TEST(GenealogyTest, BadInputStopsTheTaskBeforeAnythingIsWritten) {
  using namespace std::string_literals;
  const std::vector<std::string> person = {"0 @I1@ INDI", "1 NAME A /B/", "1 BIRT", "2 NOTE 1932-03-05_05-00",
                                           "3 CONT ^"};
  const struct {
    std::string name;
    // Must be a std::string: the UTF-16 case holds NUL characters, and a plain C string would end
    // after its first character. The s suffix on that literal keeps them for the same reason.
    std::string gedcom;
    // Begins with the file name, since the check below puts the folder path before it. It is
    // searched for as a part of the output, so it may stop before the end of the message, as the
    // "note record" case does.
    std::string message;
  } cases[] = {
      {"unknown tag", Crlf(Concat({person, {"1 OCCU Baker"}, kFamily})),
       "Fam.ged line 6: a tag that the genealogy task does not read: '1 OCCU Baker'"},
      {"unknown name part", Crlf(Concat({{"0 @I1@ INDI", "1 NAME A /B/", "2 NPFX Dr"}, kFamily})),
       "Fam.ged line 3: a name part that the genealogy task does not read: '2 NPFX Dr'"},
      {"place under a death", Crlf(Concat({person, {"1 DEAT", "2 PLAC Town"}, kFamily})),
       "Fam.ged line 7: a tag that the genealogy task does not read: '2 PLAC Town'"},
      {"time of a change", Crlf(Concat({person, {"1 CHAN", "2 DATE 1 JAN 2000", "3 TIME 10:00:00"}, kFamily})),
       "Fam.ged line 8: a tag that the genealogy task does not read: '3 TIME 10:00:00'"},
      {"short line", Crlf(Concat({person, {"1 SEX"}, kFamily})), "Fam.ged line 6: the line is too short: '1 SEX'"},
      {"note record", Crlf(Concat({kHeader, {"0 @N1@ NOTE x"}, person, kFamily})),
       "Fam.ged line 3: a record that is neither an individual"},
      // The log shows the record's line breaks escaped, so they cannot start a line of their own.
      {"no id", Crlf(Concat({{"0 @I@ INDI", "1 NAME A /B/"}, kFamily})),
       "Fam.ged line 1: an individual record without a readable id:\\r\\n0 @I@ INDI\\r\\n1 NAME A /B/"},
      {"repeated id", Crlf(Concat({person, person, kFamily})),
       "Fam.ged line 6: an individual record repeats the id 1 of the record at line 1: '0 @I1@ INDI'"},
      {"not UTF-8", Crlf(Concat({person, {"1 TITL Caf\xE9"}, kFamily})), "Fam.ged line 6: the text is not valid UTF-8"},
      {"UTF-16 without its mark", "0\0 \0H\0E\0A\0D\0\r\0\n\0"s, "Fam.ged line 1: the text holds NUL characters"},
      {"no family record: the trailer", Crlf(Concat({person, {"0 TRLR"}})),
       "Fam.ged line 6: the line is too short: '0 TRLR'"},
      {"birth note that is no key",
       Crlf(Concat({{"0 @I1@ INDI", "1 NAME A /B/", "1 BIRT", "2 NOTE 1932-03-05"}, kFamily})),
       "Fam.ged line 1: the birth note '1932-03-05' is no date and time in the form 'yyyy-MM-dd_HH-mm'"},
      {"no name", Crlf(Concat({{"0 @I1@ INDI", "1 BIRT", "2 NOTE 1932-03-05_05-00"}, kFamily})),
       "Fam.ged line 1: the person has no name"},
  };
  // Each case gets its own temporary folder, so files left by one case cannot hide or cause a
  // failure in another.
  for (const auto& c : cases) {
    TempDir root;
    WriteFile(root / "Fam" / "Fam.ged", c.gedcom);
    const RunResult result =
        RunProgram({(root / "Fam").string(), "G", "s", "-d", (root / "dest").string()}, GenealogySettings());
    EXPECT_THAT(result.Output, HasSubstr("fail: " + (root / "Fam").string() + "/" + c.message)) << c.name;
    // Comparing the whole folder proves two things at once: the input kept its bytes and no output
    // folder was made beside it.
    EXPECT_EQ(ReadFiles(root / "Fam"), (Files{{"Fam.ged", c.gedcom}})) << c.name;
    EXPECT_TRUE(ReadFiles(root / "dest").empty()) << c.name;
  }
}

// These persons can be read but not exported. The tables inside the output folder may therefore be
// there already, but no export folder may be, neither in the chosen folder nor in the destination.
TEST(GenealogyTest, ExportErrorsComeBeforeTheFirstExportFile) {
  const struct {
    std::string name;
    std::vector<std::string> person;
    // The first case ends with a line break, so the error must be the name and nothing more. The
    // hour 12 has no group folder, ".." would point to the parent folder, and without a
    // continuation line the destination path has no first folder.
    std::string message;
  } cases[] = {
      {"hour without a group",
       {"0 @I1@ INDI", "1 NAME A /B/", "1 BIRT", "2 NOTE 1932-03-05_12-00", "3 CONT ^"},
       "fail: A _B_\n"},
      {"name that is no folder name",
       {"0 @I1@ INDI", "1 NAME ..", "1 BIRT", "2 NOTE 1932-03-05_05-00", "3 CONT ^"},
       "fail: The person name '..' cannot name a folder or file"},
      {"no first continuation line",
       {"0 @I1@ INDI", "1 NAME A /B/", "1 BIRT", "2 NOTE 1932-03-05_05-00"},
       "fail: The person 'A _B_' has no birth continuation line"},
  };
  for (const auto& c : cases) {
    TempDir root;
    // The family record marks the end of the persons. Without one, a trailer would be read as a
    // line of the last person, as the trailer case of the test above shows.
    WriteFile(root / "Fam" / "Fam.ged", Crlf(Concat({c.person, {"0 @F1@ FAM", "1 HUSB @I1@"}})));
    const RunResult result =
        RunProgram({(root / "Fam").string(), "G", "s", "-d", (root / "dest").string()}, GenealogySettings());
    EXPECT_THAT(result.Output, HasSubstr(c.message)) << c.name;
    EXPECT_TRUE(ReadFiles(root / "dest").empty()) << c.name;
    for (const auto& [name, content] : ReadFiles(root / "Fam")) {
      // "Fam/" is four characters long, so the search for another slash starts behind it.
      // "Fam/e.ged" passes, while a path such as "Fam/19--/x" has a second slash and fails, as
      // does an export folder beside "Fam".
      EXPECT_TRUE(name == "Fam.ged" || (name.starts_with("Fam/") && name.find('/', 4) == std::string::npos))
          << c.name << ": " << name;
    }
  }
}

// Both persons give the text "A _B_x", the name followed by the first continuation line. Their
// birth keys differ, and the hours 05 and 04 belong to different group folders, so their paths
// would not collide: the text alone makes the repeat.
TEST(GenealogyTest, ARepeatedNameAndAgeIsExportedOnceAndThenReported) {
  TempDir root;
  const std::vector<std::string> first = {"0 @I1@ INDI", "1 NAME A /B/", "1 BIRT", "2 NOTE 1932-03-05_05-00",
                                          "3 CONT x"};
  const std::vector<std::string> second = {"0 @I2@ INDI", "1 NAME A /B/", "1 BIRT", "2 NOTE 1940-03-05_04-00",
                                           "3 CONT x"};
  WriteFile(root / "Fam" / "Fam.ged", Crlf(Concat({first, second, {"0 @F1@ FAM", "1 HUSB @I1@"}})));
  const RunResult result =
      RunProgram({(root / "Fam").string(), "G", "s", "-d", (root / "dest").string()}, GenealogySettings());
  EXPECT_THAT(result.Output, HasSubstr("fail: These names with their age text came more than once"));
  EXPECT_THAT(result.Output, HasSubstr("'A _B_x'"));
  EXPECT_EQ(ReadFiles(root / "dest"),
            (Files{{"x/Alive-Male-Yes/A _B_x/1932-03-05_05-00/1932-03-05_05-00.pged", Joined(first)}}));
  // The repeat is held back only from the destination. Inside the output folder both persons have
  // their file, so the count of names ending in "-A.pged" is 2.
  int outputFiles = 0;
  for (const auto& [name, content] : ReadFiles(root / "Fam" / "Fam")) outputFiles += name.ends_with("-A.pged");
  EXPECT_EQ(outputFiles, 2);
}

// Every real-world file either converts or stops with an error that names it and a line, and
// then nothing is written; the copy of the input is never changed.
TEST(GenealogyTest, EveryCorpusFileConvertsOrNamesItsLine) {
  // The build supplies the corpus folder through this macro.
  const fs::path corpus = fs::path(VORLINDE_CORPUS_DIR) / "gedcom";
  std::set<std::string> converted;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    const std::string extension = entry.path().extension().string();
    // Only these two spellings count, so a file ending in ".Ged" would be passed over and missing
    // from the total.
    if (extension != ".ged" && extension != ".GED") continue;
    ++files;
    TempDir root;
    const std::string stem = entry.path().stem().string();
    // The folder takes the file's stem as its name because the program looks for a file named like
    // its folder. Working on a copy also keeps the corpus unchanged.
    const fs::path folder = root / stem;
    fs::create_directories(folder);
    fs::copy_file(entry.path(), folder / entry.path().filename());
    const std::string original = ReadFile(entry.path());
    const RunResult result = RunProgram({folder.string(), "G", "s"});
    const Files written = ReadFiles(folder);
    EXPECT_EQ(written.at(entry.path().filename().string()), original) << stem;
    // The log decides which set of checks applies: without a "fail: " line the outputs must exist,
    // with one the message must name the file and a line.
    if (result.Output.find("fail: ") == std::string::npos) {
      converted.insert(stem);
      EXPECT_TRUE(written.contains(stem + "/e.ged")) << stem;
      EXPECT_TRUE(written.contains(stem + "/people.json")) << stem;
    } else {
      EXPECT_THAT(result.Output, HasSubstr("fail: " + (folder / entry.path().filename()).string() + " line ")) << stem;
      // The one file is the input copy, so a failed conversion has left nothing behind.
      EXPECT_EQ(written.size(), 1u) << stem;
    }
  }
  // Guards against a corpus that is missing files, where the loop would check too little and still
  // pass. Adding a file to the corpus means raising this number.
  EXPECT_EQ(files, 47);
  // These hold no individual record before their first family record, or none at all.
  EXPECT_EQ(converted, (std::set<std::string>{"gedcom-7.0_maximal70", "issue102_100levels", "minimal55",
                                              "minimal55indented", "utf16be"}));
}

}  // namespace
}  // namespace Vorlinde::Testing
