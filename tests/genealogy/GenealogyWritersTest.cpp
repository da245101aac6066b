// The output files of key G written side by side: "people.json" in chunks, the same bytes as
// its value form across chunk borders, and the files put in place strictly in their order,
// however a write, flush, close or rename fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "genealogy/GedcomTestSupport.hpp"
#include "genealogy/HelperGenealogicalDataCommunication.hpp"
#include "genealogy/JsonOutputs.hpp"
#include "genealogy/PersonJson.hpp"
#include "platform/Error.hpp"
#include "platform/JsonWriter.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"
#include "support/CapturedLog.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {
namespace {

namespace fs = std::filesystem;
namespace Injection = Platform::FaultInjection;
using Lines = std::vector<std::string>;
using Testing::TempDir;

// The two title characters give the files "*.json" and "B.json" in kOrder. The format runs to the
// minutes because the birth notes below carry them.
Models::AppSettings Settings() {
  return Models::AppSettings("c", "note", {}, {}, "yyyy-MM-dd_HH-mm", {}, {U'*', U'B'}, "w");
}

// Person `i` of a large tree: every member of the record form by turns, texts with escapes and
// characters beyond ASCII, so that the chunk borders fall between persons of every shape.
Lines VariedPerson(int i) {
  // The different divisors make the shapes mix. Person 12, for example, gets the accented name, a
  // given name, a sex and a _UID but no birth, while person 7 has no name and no given name but a
  // birth with a date and links.
  const std::string n = std::to_string(i);
  Lines lines = {"0 @I" + n + "@ INDI"};
  if (i % 7 != 0) lines.push_back("1 NAME G" + n + (i % 3 == 0 ? " \xC3\x89\"&" : "") + " /S" + n + "/");
  if (i % 7 != 0 && i % 2 == 0) lines.push_back("2 GIVN G" + n);
  if (i % 5 != 0) lines.push_back(i % 2 == 0 ? "1 SEX F" : "1 SEX M");
  if (i % 4 == 0) lines.push_back("1 _UID U<" + n + ">");
  if (i % 11 == 0) lines.push_back("1 TITL *T\xF0\x9F\x98\x80" + n);
  if (i % 6 != 0) {
    lines.push_back("1 BIRT");
    // The day stays within 1 to 28, and the minutes in the note within 10 to 59, so each is valid
    // and the minutes have two digits for any i.
    if (i % 3 != 0) lines.push_back("2 DATE " + std::to_string(1 + i % 28) + " MAR " + std::to_string(1800 + i % 200));
    lines.push_back("2 NOTE 1932-03-05_05-" + std::to_string(10 + i % 50));
    if (i % 2 == 1) lines.insert(lines.end(), {"3 CONT ^", "3 CONT https://www.facebook.com/p" + n + "/x"});
  }
  if (i % 9 == 0) lines.push_back(i % 2 == 0 ? "1 DEAT Y" : "1 DEAT");
  return lines;
}

// The expected text, made the plain way: one object with all the persons in memory, keyed by id in
// file order and written in one go.
std::string ValueForm(const Persons& persons) {
  Platform::JsonValue object = Platform::JsonValue::Object();
  for (const Models::Person& person : persons.InOrder()) object.Set(std::to_string(person.Id()), ToJson(person));
  return Platform::WriteJson(object);
}

TEST(PeopleJsonTest, ManyPersonsAcrossChunkBordersAreWrittenAsTheirValueForm) {
  // The counts lie just below, at and just above 512, and 2600 is five times 512 and 40 more, so
  // both full and partly filled groups of that size come up.
  for (const int count : {1, 511, 512, 513, 2600}) {
    std::vector<Lines> records;
    for (int i = 1; i <= count; ++i) records.push_back(VariedPerson(i));
    const GenealogicalDataCommunicationCollections collections = Records(records);
    const Persons persons = People(records);
    TempDir temp;
    Input input;
    input.GenealogicalDataCommunicationDirectory = temp.Path();
    WriteJsonFiles(Settings(), input, collections, persons, {});
    EXPECT_EQ(Testing::ReadFile(temp / "people.json"), ValueForm(persons)) << count << " persons";
  }
}

// The files of a run in the order they are put in place.
const std::vector<std::string> kOrder = {"people.json", "family.json", "*.json", "B.json", "a.pged",
                                         "b.pged",      "c.pged",      "d.pged", "e.ged"};

// Writes a small tree that is just enough for the nine files of kOrder: three titled persons whose
// birth notes differ in the minute, and one family that joins them.
void WriteTree(const fs::path& folder) {
  Lines gedcom = {"0 HEAD", "1 CHAR UTF-8"};
  for (int i = 1; i <= 3; ++i) {
    const Lines person = {"0 @I" + std::to_string(i) + "@ INDI",
                          "1 NAME P" + std::to_string(i) + " /X/",
                          "2 GIVN P" + std::to_string(i),
                          "1 TITL *Baron",
                          "1 BIRT",
                          "2 NOTE 1932-03-05_05-0" + std::to_string(i),
                          "3 CONT ^"};
    gedcom.insert(gedcom.end(), person.begin(), person.end());
  }
  gedcom.insert(gedcom.end(), {"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "0 TRLR"});
  std::string text;
  for (const std::string& line : gedcom) text += line + "\r\n";
  Testing::WriteFile(folder / "Fam.ged", text);
}

// The files in place, which must be the first ones of the order, and no temporary file.
std::size_t FilesInPlace(const fs::path& output, const std::string& step) {
  std::size_t inPlace = 0;
  for (const auto& [name, content] : Testing::ReadFiles(output)) {
    EXPECT_FALSE(Platform::IsTemporaryName(name)) << step << ": " << name;
  }
  while (inPlace < kOrder.size() && fs::exists(output / kOrder[inPlace])) ++inPlace;
  for (std::size_t i = inPlace; i < kOrder.size(); ++i) {
    EXPECT_FALSE(fs::exists(output / kOrder[i])) << step << ": " << kOrder[i] << " is there, an earlier file is not";
  }
  return inPlace;
}

TEST(GenealogyWritersTest, AFailedFileLeavesTheEarlierInPlaceAndNoLaterOne) {
  const std::pair<Injection::Call, const char*> calls[] = {{Injection::Call::Write, "write"},
                                                           {Injection::Call::Fsync, "fsync"},
                                                           {Injection::Call::Close, "close"},
                                                           {Injection::Call::Rename, "rename"}};
  for (const auto& [call, callName] : calls) {
    int failed = 0;
    // Each round starts from a fresh folder and lets the n-th call of one kind fail. The loop ends
    // with the first round that makes fewer than n such calls; that run must succeed and leave all
    // the files. The limit of 100 only keeps the loop finite.
    for (int n = 1; n < 100; ++n) {
      TempDir temp;
      WriteTree(temp / "Fam");
      Testing::CapturedLog log;
      // Comes after the tree is written, so that the count covers the calls of the task alone.
      Injection::Reset();
      Injection::FailNth(call, n);
      std::string failure;
      try {
        FileSystemToGenealogicalDataCommunication(Settings(), log.Logger(), {(temp / "Fam").string()});
      } catch (const Platform::Error& error) {
        failure = error.Message();
      }
      // Has to be read before the Reset below, which starts the count again. It tells a run that
      // met the failure from one that ended without reaching it.
      const bool reached = Injection::Count(call) >= n;
      Injection::Reset();
      const std::string step = std::string(callName) + " #" + std::to_string(n);
      const std::size_t inPlace = FilesInPlace(temp / "Fam" / "Fam", step);
      if (!reached) {
        EXPECT_TRUE(failure.empty()) << step << ": " << failure;
        EXPECT_EQ(inPlace, kOrder.size()) << step;
        break;
      }
      ++failed;
      // The error must name a path in the output folder, so that the user can tell which output
      // was not written.
      EXPECT_NE(failure.find((temp / "Fam" / "Fam").string()), std::string::npos) << step << ": " << failure;
      EXPECT_LT(inPlace, kOrder.size()) << step;
      // Each rename puts one file in place, so when the third fails exactly two are there. For the
      // other calls no exact number is expected, because the files are written side by side and
      // the n-th write need not belong to the n-th file.
      if (call == Injection::Call::Rename) {
        EXPECT_EQ(inPlace, static_cast<std::size_t>(n - 1)) << step;
      }
    }
    // At least one call of each kind per file must have been made to fail; otherwise the loop
    // could end early and prove little.
    EXPECT_GE(failed, static_cast<int>(kOrder.size())) << callName;
  }
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
