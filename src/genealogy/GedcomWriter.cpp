#include "genealogy/GedcomWriter.hpp"

#include "platform/Error.hpp"
#include "platform/ReplacingFile.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

void WriteLines(Platform::ReplacingFile& part, Platform::ReplacingFile& joined, const Models::TextList& lines) {
  for (const std::string_view line : lines) {
    part.Append(line);
    part.Append("\r\n");
    joined.Append(line);
    joined.Append("\r\n");
  }
}

}  // namespace

void WriteGenealogicalDataCommunicationCollections(Platform::Logger& logger, const Input& input,
                                                   const GenealogicalDataCommunicationCollections& collections,
                                                   const Persons& persons) {
  const std::filesystem::path& folder = input.GenealogicalDataCommunicationDirectory;
  Platform::ReplacingFile joined(folder / "e.ged");
  if (!collections.HeaderLines.empty()) {
    Platform::ReplacingFile part(folder / "a.pged");
    WriteLines(part, joined, collections.HeaderLines);
    part.Commit();
  }
  if (persons.size() > 0) {
    Platform::ReplacingFile part(folder / "b.pged");
    for (const Models::Person& person : persons.InOrder()) {
      const IndividualRecord* record = collections.Individuals.Find(person.Id());
      if (record == nullptr) {
        throw Platform::Error(Platform::ErrorKind::NotSupported,
                              "The person " + std::to_string(person.Id()) + " has no individual record");
      }
      const std::size_t count = person.Lines() ? person.Lines()->size() : 0;
      if (count != record->Lines.size()) {
        const auto& name = person.Name();
        logger.Information("{name} has been changed",
                           name && name->ForwardSlashFull() ? *name->ForwardSlashFull() : "");
      }
      if (person.Lines()) WriteLines(part, joined, *person.Lines());
    }
    part.Commit();
  }
  if (!collections.FamilyGroupLines.empty()) {
    Platform::ReplacingFile part(folder / "c.pged");
    for (const auto& block : collections.FamilyGroupLines) WriteLines(part, joined, block);
    part.Commit();
  }
  if (!collections.FooterLines.empty()) {
    Platform::ReplacingFile part(folder / "d.pged");
    WriteLines(part, joined, collections.FooterLines);
    part.Commit();
  }
  joined.Commit();
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
