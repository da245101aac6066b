#include "genealogy/GedcomCollections.hpp"

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/IntegerText.hpp"
#include "platform/LineReader.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

constexpr std::string_view kRecordStart = "0 @";

bool IsRecordStart(std::string_view line) { return line.starts_with(kRecordStart); }

bool IsDropped(std::string_view line) {
  return line.ends_with("@ SOUR") || line.ends_with("@ SUBM") || line.ends_with("@ OBJE") || line.ends_with("@ REPO");
}

// Family blocks and footer from the family region, each level-0 line starting a group.
void SplitFamilyRegion(std::vector<std::string> region, GenealogicalDataCommunicationCollections& collections) {
  std::vector<std::string>* group = nullptr;
  for (std::string& line : region) {
    if (!line.empty() && line.front() == '0') {
      if (line.ends_with("@ FAM")) {
        group = &collections.FamilyGroupLines.emplace_back();
      } else {
        group = &collections.FooterLines;
      }
    }
    group->push_back(std::move(line));
  }
}

class Splitter {
 public:
  Splitter(const std::filesystem::path& file, GenealogicalDataCommunicationCollections& collections)
      : File_(file), Collections_(collections) {}

  // Takes the file's lines one at a time.
  void Take(std::string line, std::size_t number) {
    switch (State_) {
      case State::Header:
        if (!IsRecordStart(line)) {
          Collections_.HeaderLines.push_back(std::move(line));
          return;
        }
        State_ = State::Records;
        StartRecord(std::move(line), number);
        return;
      case State::Records:
        if (IsRecordStart(line)) {
          CloseRecord();
          StartRecord(std::move(line), number);
        } else if (InIndividual_) {
          Record_.push_back(std::move(line));
        }
        return;
      case State::Families:
        Region_.push_back(std::move(line));
        return;
    }
  }

  void Finish() {
    if (State_ == State::Records) CloseRecord();
    if (State_ == State::Families) SplitFamilyRegion(std::move(Region_), Collections_);
  }

 private:
  enum class State { Header, Records, Families };

  void StartRecord(std::string line, std::size_t number) {
    if (IsDropped(line)) return;
    if (line.ends_with("@ FAM")) {
      State_ = State::Families;
      Region_.push_back(std::move(line));
      return;
    }
    if (!line.ends_with("@ INDI")) {
      ThrowAtLine(Platform::ErrorKind::NotSupported, {File_, number}, 0, line,
                  "a record that is neither an individual, a family nor a source, submitter, object or repository "
                  "record stands before the first family record");
    }
    InIndividual_ = true;
    FirstLine_ = number;
    Record_.push_back(std::move(line));
  }

  void CloseRecord() {
    if (!InIndividual_) return;
    InIndividual_ = false;
    const std::optional<std::int64_t> id = GetId(Record_.front());
    if (!id) {
      throw Platform::Error(File_.string() + " line " + std::to_string(FirstLine_) +
                            ": an individual record without a readable id:\r\n" + Platform::JoinLines(Record_));
    }
    Record_.shrink_to_fit();  // held for the whole run, once per person
    Collections_.Individuals.Add({*id, Models::MakeTextList(std::move(Record_)), {File_, FirstLine_}});
    Record_ = {};
  }

  const std::filesystem::path& File_;
  GenealogicalDataCommunicationCollections& Collections_;
  State State_ = State::Header;
  bool InIndividual_ = false;
  std::size_t FirstLine_ = 0;
  std::vector<std::string> Record_;
  std::vector<std::string> Region_;
};

}  // namespace

void IndividualsToLines::Add(IndividualRecord record) {
  const auto [at, added] = Index_.emplace(record.Id, Records_.size());
  if (!added) {
    ThrowAtLine(Platform::ErrorKind::DuplicateKey, record.Place, 0, record.Lines->front(),
                "an individual record repeats the id " + std::to_string(record.Id) + " of the record at line " +
                    std::to_string(Records_[at->second].Place.FirstLine));
  }
  Records_.push_back(std::move(record));
}

const IndividualRecord* IndividualsToLines::Find(std::int64_t id) const {
  const auto at = Index_.find(id);
  return at == Index_.end() ? nullptr : &Records_[at->second];
}

std::vector<std::string> GetHeaderLines(std::string_view prefix, const std::vector<std::string>& lines) {
  std::vector<std::string> header;
  for (const std::string& line : lines) {
    if (line.starts_with(prefix)) break;
    header.push_back(line);
  }
  return header;
}

std::optional<std::int64_t> GetId(std::string_view line) {
  const std::vector<std::string_view> pieces = Platform::Split(line, "@");
  if (pieces.size() < 2 || CharacterCount(pieces[1]) < 2) return std::nullopt;
  std::string_view number = pieces[1];
  // The first character may be more than one byte.
  std::size_t first = 1;
  while (first < number.size() && (static_cast<unsigned char>(number[first]) & 0xC0) == 0x80) ++first;
  return Platform::ParseInteger(number.substr(first));
}

GenealogicalDataCommunicationCollections GetGenealogicalDataCommunicationCollections(const Input& input) {
  GenealogicalDataCommunicationCollections collections;
  const auto& file = input.GenealogicalDataCommunicationFile;
  std::error_code missing;
  if (!file || file->empty() || !std::filesystem::is_regular_file(*file, missing)) return collections;
  Platform::LineReader reader(*file);
  Splitter splitter(*file, collections);
  std::string line;
  while (reader.Next(line)) {
    // GEDCOM text has no NUL characters; they show a UTF-16 file that lacks its byte-order mark.
    if (line.find('\0') != std::string::npos) {
      throw Platform::Error(file->string() + " line " + std::to_string(reader.LineNumber()) +
                            ": the text holds NUL characters (UTF-16 without a byte-order mark?); save the file as "
                            "UTF-8 (or UTF-16 with a byte-order mark) and run again.");
    }
    splitter.Take(std::move(line), reader.LineNumber());
  }
  splitter.Finish();
  return collections;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
