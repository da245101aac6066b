#include "genealogy/HelperGenealogicalDataCommunication.hpp"

#include <future>

#include "genealogy/Families.hpp"
#include "genealogy/FolderExports.hpp"
#include "genealogy/GedcomCollections.hpp"
#include "genealogy/GedcomWriter.hpp"
#include "genealogy/GenealogyInput.hpp"
#include "genealogy/JsonOutputs.hpp"
#include "genealogy/PersonKeys.hpp"
#include "genealogy/PersonReader.hpp"
#include "genealogy/Persons.hpp"
#include "platform/Error.hpp"
#include "platform/LocalTime.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

// The old and new tick values of the fixed line: old plus 4.0001 days.
constexpr long long kOldTicks = 638258293638438812;
constexpr int kDays = 4;
constexpr long long kNewTicks = 638261749724838811;

// Every person needs a key, a name and a given name; the first one without names its record.
void CheckEveryPersonKeyed(const Models::AppSettings& settings, const GenealogicalDataCommunicationCollections& split,
                           const Persons& persons, const Collections& collections) {
  if (collections.IdToPersonKey.size() == persons.size() &&
      collections.IdToPersonKey.size() == collections.IdToName.size() &&
      collections.IdToPersonKey.size() == collections.IdToGivenName.size()) {
    return;
  }
  for (const Models::Person& person : persons.InOrder()) {
    if (collections.IdToPersonKey.contains(person.Id())) continue;
    const IndividualRecord* record = split.Individuals.Find(person.Id());
    ThrowAtLine(Platform::ErrorKind::NotSupported, record->Place, 0, record->Lines.front(),
                WhyNoPersonKey(person, settings.PersonBirthdayFormat()) +
                    ", and every person needs a name and a birth note that is its person key; nothing was written");
  }
  throw Platform::Error(Platform::ErrorKind::NotSupported,
                        "Not every person has a person key, a name and a given name");
}

}  // namespace

void FileSystemToGenealogicalDataCommunication(const Models::AppSettings& settings, Platform::Logger& logger,
                                               const std::vector<std::string>& args) {
  const Input input = GetInput(args);
  const std::int64_t ticks = Platform::Ticks(Platform::Now());
  logger.Information("{ticks}", ticks);
  logger.Information("{old} {days} day(s) => {new}", kOldTicks, kDays, kNewTicks);
  const GenealogicalDataCommunicationCollections split = GetGenealogicalDataCommunicationCollections(input);
  const Persons persons = GetPeople(input, split);
  // The GEDCOM parts need only the records and the persons: they are written ahead while the
  // keys, the families and the JSON files are made, and put in place after the JSON files.
  auto preparing = std::async(std::launch::async, [&] {
    return PrepareGenealogicalDataCommunicationCollections(logger, input, split, persons);
  });
  const Collections collections = GetCollections(settings, persons, input.Destination.has_value());
  CheckEveryPersonKeyed(settings, split, persons, collections);
  Models::TextStore familyTexts;
  const std::vector<Family> families =
      GetFamilyCollection(split.FamilyGroupLines, persons, familyTexts, collections.IdToPersonKey, collections.IdToName,
                          collections.IdToGivenName);
  Platform::PreparedFiles gedcomParts;
  WriteJsonFiles(settings, input, split, persons, families, [&] {
    gedcomParts = preparing.get();
    gedcomParts.Settle();
  });
  gedcomParts.CommitInOrder();
  if (input.Destination) {
    CheckFamilyExport(settings, input, families);
    CheckPersonExport(input, ticks, collections.IdToName, collections.PersonExportCollection);
    ExportFamilies(settings, input, families);
    Export(input, ticks, collections.IdToName, collections.PersonExportCollection);
  }
  if (!input.GenealogicalDataCommunicationFile || input.GenealogicalDataCommunicationFile->empty()) {
    logger.Information("{file} is null?", input.GenealogicalDataCommunicationDirectory);
  }
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
