/*
 * Turns family rows and person records into folder trees whose names are made from the data. The
 * code that builds a path also refuses a bad name, so checking and writing share one route:
 * ExportFamilies runs CheckFamilyExport over its rows first, and Export walks ExportPersons twice,
 * first with writing off. Both walks must derive the same names in the same order for the check to
 * hold. Nothing is kept between calls; the running number and the set of seen names start afresh
 * in each walk.
 */
#include "genealogy/FolderExports.hpp"

#include <fmt/format.h>

#include <unordered_set>

#include "genealogy/GedcomError.hpp"
#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/IntegerText.hpp"
#include "platform/LocalTime.hpp"
#include "platform/ReplacingFile.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace fs = std::filesystem;

namespace {

// A folder or file name made from data; one that would not stay inside its folder is refused.
const std::string& Component(const std::string& name, std::string_view what) {
  if (name.empty() || name == "." || name == "..") {
    throw Platform::Error(Platform::ErrorKind::NotSupported,
                          fmt::format("The {} '{}' cannot name a folder or file; nothing was exported", what, name));
  }
  // This hands back the argument itself, often a temporary, so callers must use or copy it within
  // the same full expression; binding the result to a reference would leave it dangling.
  return name;
}

void WriteWhole(const fs::path& file, std::string_view text) {
  Platform::ReplacingFile writer(file);
  writer.Append(text);
  writer.Commit();
}

struct FamilyTarget {
  fs::path Folder;
  std::string FileName;
};

// Without a title, "Ann" with index "0007" gives "O-Ann-0007". An empty title would leave
// "-Ann-0007", and a missing index "O-Ann-", which is why the dashes at the ends are trimmed. Rows
// without an Id share the folder "A-A-0000".
FamilyTarget FamilyTargetOf(const Models::AppSettings& settings, const fs::path& root, const Family& family) {
  const std::string familyName =
      family.Id ? TrimDashes(std::string(family.Title.value_or("O")) + "-" + std::string(*family.Id) + "-" +
                             std::string(family.Index.value_or("")))
                : std::string("A-A-0000");
  const std::string date =
      FileSafe(Platform::FormatDateTime(FromWallClockTicks(family.PersonKey), settings.PersonBirthdayFormat()));
  const std::string person = FileSafe(family.PersonName);
  return {root / Component(FileSafe(familyName), "family folder name") / Component(person, "person name") /
              Component(date, "person key date"),
          person + ".txt"};
}

std::string FirstCharacter(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so "é" (C3 A9) is taken as two bytes
  // and never cut in half.
  std::size_t end = 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return std::string(text.substr(0, end));
}

// The person export in one walk; with `write` false it only checks every name it would write,
// so that a refusal comes before the first file.
void ExportPersons(const Input& input, std::int64_t startTicks, const IdMap<std::string_view>& idToName,
                   const std::vector<PersonExport>& exports, std::int64_t now, bool write) {
  std::int64_t running = startTicks;
  std::unordered_set<std::string> seen;
  std::vector<std::string> repeated;
  for (const PersonExport& person : exports) {
    const std::string_view* named = idToName.Find(person.Id);
    // A person without an entry in the name map is passed over and uses up no running number.
    if (named == nullptr) continue;
    const std::string name = Component(std::string(*named), "person name");
    const std::string hourGroup = GetHourGroup(name, person.DateTime.Hour);
    const int age = GetAge(now, person.PersonKey);
    // The first character of this text becomes a folder level below, so an empty text is refused
    // in the checking walk, before anything is written.
    if (person.AgeCollection.empty()) {
      throw Platform::Error(Platform::ErrorKind::NotSupported,
                            "The person '" + name +
                                "' has no birth continuation line, which names its folder under the destination; "
                                "nothing was exported");
    }
    const std::string first = FirstCharacter(person.AgeCollection);
    // A text that starts with "^" is replaced whole by the computed age: at age 42 it becomes
    // "^42". Any other text is used as it stands.
    const std::string ageText = first == "^" ? "^" + std::to_string(age) : std::string(person.AgeCollection);
    const std::string exportKey = name + ageText;
    const std::string keyFolder = Component(FileSafe(person.PersonKeyFormatted), "person key");
    const std::string record = person.Lines ? Platform::JoinLineViews(person.Lines.Views()) : std::string();
    // Only the first person with a given name and age text gets a folder under the destination. A
    // repeated one is noted for the error at the end and still goes on to the output folder.
    if (!seen.insert(exportKey).second) {
      repeated.push_back(exportKey);
    } else {
      const fs::path folder = *input.Destination / Component(FileSafe(first), "first birth continuation character") /
                              hourGroup / Component(FileSafe(exportKey), "name and age") / keyFolder;
      if (write) Platform::CreateDirectories(folder);
      if (!record.empty()) {
        // The number advances here although this file's name does not show it. Starting from 100,
        // a first person with a record and a year group takes 101 here, then writes "102-A.pged"
        // and "103-B.pged". It advances in the checking walk too, where it has no effect.
        ++running;
        if (write) WriteWhole(folder / (keyFolder + ".pged"), record);
      }
    }
    const std::optional<std::string> yearGroup =
        GetYearGroup(std::to_string(static_cast<int>(person.DateTime.Date.year())));
    // Without a year group the person has no place in the output folder and keeps just what was
    // written under the destination.
    if (!yearGroup) continue;
    const fs::path folder = input.GenealogicalDataCommunicationDirectory / *yearGroup / hourGroup / name / keyFolder;
    if (write) Platform::CreateDirectories(folder);
    ++running;
    // The "-A" file is written even for an empty record, unlike the "-B" file and the one under
    // the destination.
    if (write) WriteWhole(folder / (std::to_string(running) + "-A.pged"), record);
    if (!record.empty()) {
      ++running;
      if (write) WriteWhole(folder / (std::to_string(running) + "-B.pged"), record);
    }
  }
  // Repeats do not make the checking walk fail; they are reported once the writing walk has
  // exported everybody.
  if (write && !repeated.empty()) {
    std::string names;
    for (const std::string& key : repeated) names += (names.empty() ? "'" : ", '") + key + "'";
    throw Platform::Error(Platform::ErrorKind::NotSupported,
                          "These names with their age text came more than once and were exported for the first "
                          "person only: " +
                              names);
  }
}

}  // namespace

void CheckFamilyExport(const Models::AppSettings& settings, const Input& input, const std::vector<Family>& families) {
  if (!input.GenealogicalDataCommunicationFile) return;
  const fs::path root = input.GenealogicalDataCommunicationFile->parent_path();
  // The target is thrown away; the call is made for the error it raises on a bad name.
  for (const Family& family : families) FamilyTargetOf(settings, root, family);
}

void CheckPersonExport(const Input& input, std::int64_t startTicks, const IdMap<std::string_view>& idToName,
                       const std::vector<PersonExport>& personExportCollection) {
  // ExportPersons dereferences the destination even when it only checks, so this test has to come
  // first.
  if (!input.Destination) throw Platform::Error(Platform::ErrorKind::NullReference, "Destination");
  ExportPersons(input, startTicks, idToName, personExportCollection, Platform::Ticks(Platform::Now()), false);
}

void ExportFamilies(const Models::AppSettings& settings, const Input& input, const std::vector<Family>& families) {
  // All rows are checked before the loop, so a bad name in the last row stops the first file from
  // being written.
  CheckFamilyExport(settings, input, families);
  if (!input.GenealogicalDataCommunicationFile) return;
  const fs::path root = input.GenealogicalDataCommunicationFile->parent_path();
  for (const Family& family : families) {
    const FamilyTarget target = FamilyTargetOf(settings, root, family);
    Platform::CreateDirectories(target.Folder);
    // A row without a second line still gets its file, an empty one.
    WriteWhole(target.Folder / target.FileName, family.LineTwo.value_or(""));
  }
}

void Export(const Input& input, std::int64_t startTicks, const IdMap<std::string_view>& idToName,
            const std::vector<PersonExport>& personExportCollection) {
  if (!input.Destination) throw Platform::Error(Platform::ErrorKind::NullReference, "Destination");
  // One instant serves both walks. The age is part of folder names and of the repeat test, so a
  // birthday passing between two clock readings would make the walks differ.
  const std::int64_t now = Platform::Ticks(Platform::Now());
  ExportPersons(input, startTicks, idToName, personExportCollection, now, false);
  ExportPersons(input, startTicks, idToName, personExportCollection, now, true);
}

std::string GetHourGroup(std::string_view name, int hour) {
  // The hour is a code for a state, not a time of day. Hours 13 to 17 mirror 3 to 7 with "Dead"
  // for "Alive", ten apart: 5 is "Alive-Male-Yes" and 15 "Dead-Male-Yes".
  switch (hour) {
    case 0:
    case 1:
    case 2:
      return "Unknown-Unknown-Unknown";
    case 3:
      return "Alive-Unknown-Yes";
    case 4:
      return "Alive-Female-Yes";
    case 5:
      return "Alive-Male-Yes";
    case 6:
      return "Alive-Female-No";
    case 7:
      return "Alive-Male-No";
    case 13:
      return "Dead-Unknown-Yes";
    case 14:
      return "Dead-Female-Yes";
    case 15:
      return "Dead-Male-Yes";
    case 16:
      return "Dead-Female-No";
    case 17:
      return "Dead-Male-No";
    default:
      throw Platform::Error(Platform::ErrorKind::NotImplemented, std::string(name));
  }
}

int GetAge(std::int64_t now, std::int64_t personKey) {
  // 86,400 seconds of 10,000,000 ticks each.
  constexpr std::int64_t kTicksPerDay = 864'000'000'000;
  const Platform::LocalDateTime start = FromWallClockTicks(personKey);
  const std::int64_t timeOfDay = personKey % kTicksPerDay;
  std::chrono::year_month_day date = start.Date;
  int age = 0;
  // Steps from anniversary to anniversary and counts those reached; the year limit ends the walk
  // however late `now` is.
  while (static_cast<int>(date.year()) < 9999) {
    std::chrono::year_month_day next = (date.year() + std::chrono::years{1}) / date.month() / date.day();
    // 29 February 2000 has no match in 2001, so the anniversary falls on 28 February and the walk
    // goes on from that day.
    if (!next.ok()) next = next.year() / next.month() / std::chrono::last;
    Platform::LocalDateTime at;
    at.Date = next;
    // The key's time of day counts: for a key at 06:00 the year is complete at 06:00 on the
    // anniversary, not at midnight. An anniversary exactly equal to `now` is counted.
    if (WallClockTicks(at) + timeOfDay > now) break;
    date = next;
    ++age;
  }
  return age;
}

std::optional<std::string> GetYearGroup(std::string_view year) {
  // Shorter texts have nothing from the third character on, and the subtraction below would wrap
  // around for fewer than two characters.
  if (year.size() < 3) return std::nullopt;
  const std::optional<std::int64_t> number = Platform::ParseInteger(year.substr(2));
  if (!number) return std::nullopt;
  // The upper half starts at 50: "1950" gives "19++" and "1949" gives "19--".
  return std::string(year.substr(0, year.size() - 2)) + (*number >= 50 ? "++" : "--");
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
