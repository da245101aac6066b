// Splitting a GEDCOM file into header, individual records, family blocks and footer.
#include <gtest/gtest.h>

#include <string>

#include "genealogy/GedcomCollections.hpp"
#include "genealogy/GedcomTestSupport.hpp"
#include "platform/Error.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {
namespace {

using Lines = std::vector<std::string>;

// One character after the "@" is skipped whatever it is, so "@12@" gives 2 and not 12. Blanks
// around the number are allowed. A number one above the largest 64-bit value gives no id instead
// of wrapping round to a negative one.
TEST(GedcomIdTest, TheNumberAfterTheFirstCharacter) {
  const struct {
    const char* line;
    std::optional<std::int64_t> id;
  } cases[] = {
      {"0 @I12@ INDI", 12},
      {"0 @I-3@ INDI", -3},
      {"0 @12@ INDI", 2},
      {"0 @I@ INDI", std::nullopt},
      {"0 HEAD", std::nullopt},
      {"0 @Ix@ INDI", std::nullopt},
      {"0 @I 7 @ INDI", 7},
      {"0 @I9223372036854775807@ INDI", INT64_MAX},
      {"0 @I9223372036854775808@ INDI", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GetId(c.line), c.id) << c.line;
  // The header ends before the first line that starts with the given prefix. The trailer comes
  // later and is not picked up again, although it does not have that prefix.
  EXPECT_EQ(Models::Strings(GetHeaderLines("0 @", Models::MakeTextList({"0 HEAD", "1 X", "0 @I1@ INDI", "0 TRLR"}))),
            (Lines{"0 HEAD", "1 X"}));
}

// Holds copies of all the lines as strings, so a result can be compared after the collections it
// came from are gone.
struct Split {
  Lines Header;
  std::vector<std::pair<std::int64_t, Lines>> Individuals;
  std::vector<Lines> Families;
  Lines Footer;
  bool operator==(const Split&) const = default;
};

// How a test file is written and read: its line break, whether it is UTF-16, and the size of
// the runs it is read in (small ones put run and piece borders inside records).
struct Reading {
  const char* Break = "\r\n";
  bool Utf16 = false;
  std::size_t RunBytes = 8 << 20;
};

// The first entry reads each of these small files in a single run. The others cut it at every
// byte, or at 5, 16 or 7 bytes; the odd size with UTF-16 splits two-byte units between runs.
const Reading kReadings[] = {{}, {"\n", false, 1}, {"\r", false, 5}, {"\r\n", false, 16}, {"\r\n", true, 7}};

std::string FileText(const Lines& lines, const Reading& reading) {
  std::string text;
  // Breaks go only between lines, so the last line ends with the file and has to be taken without
  // one.
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? reading.Break : "") + lines[i];
  if (!reading.Utf16) return text;
  // The byte order mark for little-endian UTF-16, which is why the low byte of each unit is
  // written first below.
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : Platform::ToUtf16(text)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Sends the lines through a real file, so that reading, decoding and splitting are tested
// together, and then copies each part out of the collections before they go.
Split SplitOf(const Lines& lines, const Reading& reading = {}) {
  Testing::TempDir dir;
  Testing::WriteFile(dir / "t.ged", FileText(lines, reading));
  Input input;
  input.GenealogicalDataCommunicationFile = dir / "t.ged";
  const auto collections = GetGenealogicalDataCommunicationCollections(input, reading.RunBytes);
  Split split{Models::Strings(collections.HeaderLines), {}, {}, Models::Strings(collections.FooterLines)};
  for (const auto& block : collections.FamilyGroupLines) split.Families.push_back(Models::Strings(block));
  for (const auto& record : collections.Individuals.InOrder()) {
    split.Individuals.push_back({record.Id, Models::Strings(record.Lines)});
  }
  return split;
}

TEST(GedcomSplitTest, PartsOfTheFile) {
  // Up to the first family, individuals are kept and other records such as SOUR are dropped with
  // the lines below them. From the first family on, a line that starts something other than a
  // family begins the footer, which takes all the rest, even an individual like @I3@. An empty
  // line stays in the block it stands in.
  const struct {
    const char* name;
    Lines file;
    Split split;
  } cases[] = {
      {"no record start", {"0 HEAD", "1 X", "0 TRLR"}, {{"0 HEAD", "1 X", "0 TRLR"}, {}, {}, {}}},
      {"no family: the trailer stays in the last record",
       {"0 HEAD", "0 @I1@ INDI", "1 SEX M", "0 TRLR"},
       {{"0 HEAD"}, {{1, {"0 @I1@ INDI", "1 SEX M", "0 TRLR"}}}, {}, {}}},
      {"a dropped record before the families, kept after them",
       {"0 @S1@ SOUR", "1 TITL x", "0 @I2@ INDI", "0 @F1@ FAM", "1 HUSB @I2@", "0 @S2@ SOUR", "1 TITL y", "0 @I3@ INDI",
        "0 TRLR"},
       {{},
        {{2, {"0 @I2@ INDI"}}},
        {{"0 @F1@ FAM", "1 HUSB @I2@"}},
        {"0 @S2@ SOUR", "1 TITL y", "0 @I3@ INDI", "0 TRLR"}}},
      {"a trailer after a dropped record goes with it",
       {"0 @I1@ INDI", "0 @R1@ REPO", "0 TRLR"},
       {{}, {{1, {"0 @I1@ INDI"}}}, {}, {}}},
      {"two family blocks",
       {"0 @F1@ FAM", "1 HUSB @I1@", "0 @F2@ FAM", "1 WIFE @I2@", "", "0 TRLR"},
       {{}, {}, {{"0 @F1@ FAM", "1 HUSB @I1@"}, {"0 @F2@ FAM", "1 WIFE @I2@", ""}}, {"0 TRLR"}}},
  };
  for (const auto& c : cases) {
    for (const Reading& reading : kReadings) {
      EXPECT_EQ(SplitOf(c.file, reading), c.split) << c.name << " read in runs of " << reading.RunBytes;
    }
  }
}

TEST(GedcomSplitTest, RecordsItCannotTakeNameTheirLine) {
  // The line numbers count from 1 over the whole file, header included. The quoted record is
  // joined with "\r\n" whatever break the file itself uses. Texts with a NUL are given their
  // length of 10, because the literal alone would end at the NUL.
  const struct {
    Lines file;
    Platform::ErrorKind kind;
    const char* message;
  } cases[] = {
      {{"0 HEAD", "0 @N1@ NOTE x"}, Platform::ErrorKind::NotSupported, "t.ged line 2: a record that is neither"},
      {{"0 @I@ INDI", "1 SEX M"},
       Platform::ErrorKind::Plain,
       "t.ged line 1: an individual record without a readable id:\r\n0 @I@ INDI\r\n1 SEX M"},
      {{"0 @I1@ INDI", "0 @I1@ INDI"},
       Platform::ErrorKind::DuplicateKey,
       "t.ged line 2: an individual record repeats the id 1 of the record at line 1"},
      // The first line that fails in file order is the one named, whatever fails later.
      {{"0 @I1@ INDI", "1 SEX M", std::string("1 NAME a\0b", 10), "0 @N1@ NOTE x"},
       Platform::ErrorKind::Plain,
       "t.ged line 3: the text holds NUL characters"},
      {{"0 @I1@ INDI", "0 @N1@ NOTE x", std::string("1 NAME a\0b", 10)},
       Platform::ErrorKind::NotSupported,
       "t.ged line 2: a record that is neither"},
  };
  for (const auto& c : cases) {
    for (const Reading& reading : kReadings) {
      try {
        SplitOf(c.file, reading);
        // Reached only when nothing was thrown, so a file that is accepted by mistake does not
        // pass unnoticed.
        ADD_FAILURE() << c.message;
      } catch (const Platform::Error& error) {
        EXPECT_EQ(error.Kind(), c.kind) << c.message;
        EXPECT_NE(error.Message().find(c.message), std::string::npos)
            << error.Message() << " runs of " << reading.RunBytes;
      }
    }
  }
}

TEST(GedcomSplitTest, IllFormedTextIsNamedAtItsLineAfterEverythingBeforeIt) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"0 @I1@ INDI\r\n1 SEX M\r\n1 NAME caf\xE9\r\n0 @N1@ NOTE x", "t.ged line 3: the text is not valid UTF-8"},
      {"0 @I1@ INDI\n0 @N1@ NOTE x\n1 NAME caf\xE9", "t.ged line 2: a record that is neither"},
      {"0 @I1@ INDI\r1 SEX M\r\xC3", "t.ged line 3: the text is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    // The run size decides how much has been read and split when the bad byte turns up, yet the
    // line named must stay the same.
    for (const std::size_t runBytes : {1, 6, 8 << 20}) {
      Testing::TempDir dir;
      Testing::WriteFile(dir / "t.ged", c.text);
      Input input;
      input.GenealogicalDataCommunicationFile = dir / "t.ged";
      try {
        GetGenealogicalDataCommunicationCollections(input, runBytes);
        ADD_FAILURE() << c.message;
      } catch (const Platform::Error& error) {
        EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message() << " runs of " << runBytes;
      }
    }
  }
}

// A missing file is no error here: the call returns empty collections instead of throwing.
TEST(GedcomSplitTest, NoFileGivesNoLines) {
  Testing::TempDir dir;
  Input input;
  input.GenealogicalDataCommunicationFile = dir / "missing.ged";
  const auto collections = GetGenealogicalDataCommunicationCollections(input);
  EXPECT_TRUE(collections.HeaderLines.empty());
  EXPECT_EQ(collections.Individuals.size(), 0u);
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
