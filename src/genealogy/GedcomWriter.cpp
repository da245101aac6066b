#include "genealogy/GedcomWriter.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.hpp"
#include "platform/ReplacingFile.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFlushSize = 1 << 18;

// One part and the joined file, written alike: lines are gathered and handed to both a
// quarter of a megabyte at a time, so a failure of either stops the part where it arises.
class PartWriter {
 public:
  PartWriter(const fs::path& file, Platform::ReplacingFile& joined)
      : Part_(std::make_unique<Platform::ReplacingFile>(file)), Joined_(joined) {
    Out_.reserve(kFlushSize + (1 << 12));
  }

  template <typename Lines>
  void WriteLines(const Lines& lines) {
    for (const auto& line : lines) {
      Out_ += std::string_view(line);
      Out_ += "\r\n";
      if (Out_.size() >= kFlushSize) Flush();
    }
  }

  // The whole part, ready to be put in place.
  std::unique_ptr<Platform::ReplacingFile> Finish() {
    Flush();
    return std::move(Part_);
  }

 private:
  void Flush() {
    Part_->Append(Out_);
    Joined_.Append(Out_);
    Out_.clear();
  }

  std::unique_ptr<Platform::ReplacingFile> Part_;
  Platform::ReplacingFile& Joined_;
  std::string Out_;
};

// The names of the changed persons, logged in the turn of their part.
void AddChangedStep(Platform::PreparedFiles& prepared, Platform::Logger& logger, std::vector<std::string>& names) {
  if (names.empty()) return;
  prepared.AddStep([&logger, names = std::move(names)] {
    for (const std::string& name : names) logger.Information("{name} has been changed", name);
  });
  names.clear();
}

void WritePersons(PartWriter& part, std::vector<std::string>& changed,
                  const GenealogicalDataCommunicationCollections& collections, const Persons& persons) {
  for (const Models::Person& person : persons.InOrder()) {
    const IndividualRecord* record = collections.Individuals.Find(person.Id());
    if (record == nullptr) {
      throw Platform::Error(Platform::ErrorKind::NotSupported,
                            "The person " + std::to_string(person.Id()) + " has no individual record");
    }
    const std::size_t count = person.Lines() ? person.Lines()->size() : 0;
    if (count != record->Lines.size()) {
      const auto& name = person.Name();
      changed.emplace_back(name && name->ForwardSlashFull() ? std::string_view(*name->ForwardSlashFull())
                                                            : std::string_view());
    }
    if (person.Lines()) part.WriteLines(*person.Lines());
  }
}

}  // namespace

Platform::PreparedFiles PrepareGenealogicalDataCommunicationCollections(
    Platform::Logger& logger, const Input& input, const GenealogicalDataCommunicationCollections& collections,
    const Persons& persons) {
  const fs::path& folder = input.GenealogicalDataCommunicationDirectory;
  Platform::PreparedFiles prepared;
  std::vector<std::string> changed;  // of the persons written so far and not yet logged
  try {
    auto joined = std::make_unique<Platform::ReplacingFile>(folder / "e.ged");
    if (!collections.HeaderLines.empty()) {
      PartWriter part(folder / "a.pged", *joined);
      part.WriteLines(collections.HeaderLines);
      prepared.AddFile(part.Finish());
    }
    if (persons.size() > 0) {
      PartWriter part(folder / "b.pged", *joined);
      WritePersons(part, changed, collections, persons);
      std::unique_ptr<Platform::ReplacingFile> file = part.Finish();
      AddChangedStep(prepared, logger, changed);
      prepared.AddFile(std::move(file));
    }
    if (!collections.FamilyGroupLines.empty()) {
      PartWriter part(folder / "c.pged", *joined);
      for (const auto& block : collections.FamilyGroupLines) part.WriteLines(block);
      prepared.AddFile(part.Finish());
    }
    if (!collections.FooterLines.empty()) {
      PartWriter part(folder / "d.pged", *joined);
      part.WriteLines(collections.FooterLines);
      prepared.AddFile(part.Finish());
    }
    prepared.AddFile(std::move(joined));
  } catch (...) {
    AddChangedStep(prepared, logger, changed);
    prepared.Fail(std::current_exception());
  }
  return prepared;
}

void WriteGenealogicalDataCommunicationCollections(Platform::Logger& logger, const Input& input,
                                                   const GenealogicalDataCommunicationCollections& collections,
                                                   const Persons& persons) {
  PrepareGenealogicalDataCommunicationCollections(logger, input, collections, persons).CommitInOrder();
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
