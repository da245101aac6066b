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

// A list being read line by line, laid out as the store keeps it.
struct PendingList {
  std::string Layout;
  std::uint32_t Count = 0;

  void Add(std::string_view line) {
    Models::AppendListEntry(Layout, line);
    ++Count;
  }
  std::string_view Front() const {
    return Count == 0 ? std::string_view() : *Models::TextList::Iterator(Layout.data());
  }
  Models::TextList Keep(Models::TextStore& store) {
    Models::TextList list = store.AddLayout(Layout, Count);
    Layout.clear();
    Count = 0;
    return list;
  }
};

class Splitter {
 public:
  Splitter(const std::filesystem::path& file, GenealogicalDataCommunicationCollections& collections)
      : File_(file), Collections_(collections) {}

  // Takes the file's lines one at a time.
  void Take(std::string_view line, std::size_t number) {
    switch (State_) {
      case State::Header:
        if (!IsRecordStart(line)) {
          Header_.Add(line);
          return;
        }
        State_ = State::Records;
        StartRecord(line, number);
        return;
      case State::Records:
        if (IsRecordStart(line)) {
          CloseRecord();
          StartRecord(line, number);
        } else if (InIndividual_) {
          Record_.Add(line);
        }
        return;
      case State::Families:
        TakeFamilyLine(line);
        return;
    }
  }

  void Finish() {
    if (State_ == State::Records) CloseRecord();
    CloseFamily();
    Collections_.HeaderLines = Header_.Keep(Store());
    Collections_.FooterLines = Footer_.Keep(Store());
  }

 private:
  enum class State { Header, Records, Families };

  Models::TextStore& Store() { return *Collections_.Store; }

  // In the family region each level-0 line starts a group: a family block, or more footer.
  void TakeFamilyLine(std::string_view line) {
    if (!line.empty() && line.front() == '0') {
      CloseFamily();
      InFamily_ = line.ends_with("@ FAM");
    }
    (InFamily_ ? Family_ : Footer_).Add(line);
  }

  void CloseFamily() {
    if (InFamily_) Collections_.FamilyGroupLines.push_back(Family_.Keep(Store()));
    InFamily_ = false;
  }

  void StartRecord(std::string_view line, std::size_t number) {
    if (IsDropped(line)) return;
    if (line.ends_with("@ FAM")) {
      State_ = State::Families;
      TakeFamilyLine(line);
      return;
    }
    if (!line.ends_with("@ INDI")) {
      ThrowAtLine(Platform::ErrorKind::NotSupported, {&File_, number}, 0, line,
                  "a record that is neither an individual, a family nor a source, submitter, object or repository "
                  "record stands before the first family record");
    }
    InIndividual_ = true;
    FirstLine_ = number;
    Record_.Add(line);
  }

  void CloseRecord() {
    if (!InIndividual_) return;
    InIndividual_ = false;
    const std::optional<std::int64_t> id = GetId(Record_.Front());
    if (!id) {
      const Models::TextList lines = Record_.Keep(Store());
      throw Platform::Error(File_.string() + " line " + std::to_string(FirstLine_) +
                            ": an individual record without a readable id:\r\n" +
                            Platform::JoinLineViews(lines.Views()));
    }
    Collections_.Individuals.Add({*id, Record_.Keep(Store()), {&File_, FirstLine_}});
  }

  const std::filesystem::path& File_;
  GenealogicalDataCommunicationCollections& Collections_;
  State State_ = State::Header;
  bool InIndividual_ = false;
  bool InFamily_ = false;
  std::size_t FirstLine_ = 0;
  PendingList Header_, Record_, Family_, Footer_;
};

}  // namespace

void IndividualsToLines::Add(IndividualRecord record) {
  if (!Index_.emplace(record.Id, Records_.size())) {
    ThrowAtLine(Platform::ErrorKind::DuplicateKey, record.Place, 0, record.Lines.front(),
                "an individual record repeats the id " + std::to_string(record.Id) + " of the record at line " +
                    std::to_string(Records_[*Index_.Find(record.Id)].Place.FirstLine));
  }
  Records_.push_back(std::move(record));
}

const IndividualRecord* IndividualsToLines::Find(std::int64_t id) const {
  const std::size_t* at = Index_.Find(id);
  return at == nullptr ? nullptr : &Records_[*at];
}

std::vector<std::string_view> GetHeaderLines(std::string_view prefix, const Models::TextList& lines) {
  std::vector<std::string_view> header;
  for (const std::string_view line : lines) {
    if (line.starts_with(prefix)) break;
    header.push_back(line);
  }
  return header;
}

std::optional<std::int64_t> GetId(std::string_view line) {
  // The second of the pieces between "@" signs.
  const std::size_t first = line.find('@');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find('@', first + 1);
  std::string_view number =
      line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  if (CharacterCount(number) < 2) return std::nullopt;
  // The first character may be more than one byte.
  std::size_t digits = 1;
  while (digits < number.size() && (static_cast<unsigned char>(number[digits]) & 0xC0) == 0x80) ++digits;
  return Platform::ParseInteger(number.substr(digits));
}

GenealogicalDataCommunicationCollections GetGenealogicalDataCommunicationCollections(const Input& input) {
  GenealogicalDataCommunicationCollections collections;
  const auto& file = input.GenealogicalDataCommunicationFile;
  std::error_code missing;
  if (!file || file->empty() || !std::filesystem::is_regular_file(*file, missing)) return collections;
  Platform::LineReader reader(*file);
  Splitter splitter(*file, collections);
  std::string_view line;
  while (reader.Next(line)) {
    // GEDCOM text has no NUL characters; they show a UTF-16 file that lacks its byte-order mark.
    if (line.find('\0') != std::string::npos) {
      throw Platform::Error(file->string() + " line " + std::to_string(reader.LineNumber()) +
                            ": the text holds NUL characters (UTF-16 without a byte-order mark?); save the file as "
                            "UTF-8 (or UTF-16 with a byte-order mark) and run again.");
    }
    splitter.Take(line, reader.LineNumber());
  }
  splitter.Finish();
  return collections;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
