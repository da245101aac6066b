#include "genealogy/PersonReader.hpp"

#include <algorithm>

#include "platform/Collation.hpp"
#include "platform/DateParse.hpp"
#include "platform/Error.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

using Platform::ErrorKind;
using Lines = std::vector<std::string>;

constexpr std::string_view kContinue = "3 CONT ";

bool IsLevelOne(std::string_view line) { return !line.empty() && line.front() == '1'; }

// The sub-line at `index`, checked to be long enough for its tag to be read.
std::string_view SubLine(const Lines& lines, std::size_t index, const RecordPlace& place) {
  const std::string& line = lines[index];
  if (CharacterCount(line) < 7) ThrowAtLine(ErrorKind::NotImplemented, place, index, line, "the line is too short");
  return line;
}

Models::Date ParseGedcomDate(std::string_view text) {
  const auto time = Platform::ParseExactDateTime(text, "d MMM yyyy");
  if (!time) return std::nullopt;
  return time->Date;
}

struct EventParts {
  Models::Date Date;
  Models::Text Note;
  Lines Continue;
};

// The common walk of the birth, death and change readers. `afterRun` is called after each run
// of continuation lines; `other` gets every other sub-line and says whether it accepts it.
template <typename AfterRun>
std::size_t ReadEvent(const Lines& lines, std::size_t index, const RecordPlace& place, EventParts& parts,
                      bool skipOthers, AfterRun afterRun) {
  std::size_t at = index + 1;
  while (at < lines.size() && !IsLevelOne(lines[at])) {
    const std::string_view line = SubLine(lines, at, place);
    if (line.starts_with(kContinue)) {
      while (at < lines.size() && std::string_view(lines[at]).starts_with(kContinue)) {
        parts.Continue.emplace_back(std::string_view(lines[at]).substr(kContinue.size()));
        ++at;
      }
      afterRun();
      continue;
    }
    if (line.starts_with("2 DATE ")) {
      parts.Date = ParseGedcomDate(line.substr(7));
    } else if (line.starts_with("2 NOTE ")) {
      parts.Note = std::string(line.substr(7));
    } else if (!skipOthers) {
      ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "a tag that the genealogy task does not read");
    }
    ++at;
  }
  return at - 1;
}

void PassBirthRecord(const Lines& lines, std::size_t& at, const RecordPlace& place, Lines& result) {
  while (at < lines.size() && !IsLevelOne(lines[at])) {
    SubLine(lines, at, place);
    result.push_back(lines[at]);
    ++at;
  }
}

std::size_t LastBirthIndex(const Lines& lines) {
  std::size_t last = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("1 BIRT")) last = i;
  }
  return last;
}

// One person from its record's lines.
Models::Person ReadPerson(const SingletonMap& singletons, const IndividualRecord& record) {
  const Lines& lines = *record.Lines;
  const RecordPlace& place = record.Place;
  std::optional<std::int64_t> id;
  std::optional<Models::Name> name;
  std::optional<char16_t> sex;
  Models::Text uId, title;
  std::optional<Models::Birth> birth;
  bool extended = false;
  std::optional<Models::Death> death;
  std::optional<Models::Change> change;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string_view line = lines[at];
    const std::size_t length = CharacterCount(line);
    if (length < 6) ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "the line is too short");
    if (line.front() == '0') {
      if (!line.ends_with("@ INDI")) {
        ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "a level-0 line inside an individual record");
      }
      id = GetId(line);
      continue;
    }
    if (line.front() != '1') continue;
    const std::string_view tag = line.substr(0, 6);
    if (tag == "1 NAME") {
      auto read = GetName(lines, at, place);
      name = std::move(read.Value);
      at = read.Last;
    } else if (tag == "1 SEX ") {
      const std::u16string units = Platform::ToUtf16(line.substr(6));
      sex = length == 7 ? std::optional<char16_t>(units.front()) : std::nullopt;
    } else if (tag == "1 UID ") {
      uId = length == 6 ? Models::Text() : Models::Text(std::string(line.substr(6)));
    } else if (tag == "1 _UID" || tag == "1 TITL") {
      Models::Text text = length == 6 ? Models::Text() : Models::Text(std::string(line.substr(7)));
      (tag == "1 _UID" ? uId : title) = std::move(text);
    } else if (tag == "1 BIRT") {
      auto read = GetBirth(singletons, lines, at, place);
      birth = std::move(read.Value);
      extended = read.Extended;
      at = read.Last;
    } else if (tag == "1 DEAT") {
      auto read = GetDeath(lines, at, place);
      death = std::move(read.Value);
      at = read.Last;
    } else if (tag == "1 CHAN") {
      auto read = GetChange(lines, at, place);
      change = std::move(read.Value);
      at = read.Last;
    } else if (tag != "1 FAMC" && tag != "1 FAMS") {
      ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "a tag that the genealogy task does not read");
    }
  }
  if (!id) {
    throw Platform::Error(place.File.string() + " line " + std::to_string(place.FirstLine) +
                          ": an individual record without a readable id:\r\n" + Platform::JoinLines(lines));
  }
  Models::TextList personLines = extended ? Models::MakeTextList(GetNewLines(lines, *birth, place)) : record.Lines;
  return Models::Person(*id, std::move(name), sex, std::move(uId), std::move(birth), std::move(title), std::move(death),
                        std::move(change), std::move(personLines));
}

}  // namespace

ReaderResult<Models::Name> GetName(const Lines& lines, std::size_t index, const RecordPlace& place) {
  const std::string_view head = lines[index];
  Models::Text full = head.starts_with("1 NAME ") ? Models::Text(std::string(head.substr(7))) : Models::Text();
  Models::Text given, sur, nick, suffix;
  std::size_t at = index + 1;
  for (; at < lines.size() && !IsLevelOne(lines[at]); ++at) {
    const std::string_view line = SubLine(lines, at, place);
    const std::string_view tag = line.substr(0, 7);
    Models::Text value(std::string(line.substr(7)));
    if (tag == "2 GIVN ") {
      given = std::move(value);
    } else if (tag == "2 SURN ") {
      sur = std::move(value);
    } else if (tag == "2 NICK ") {
      nick = std::move(value);
    } else if (tag == "2 NSFX ") {
      suffix = std::move(value);
    } else {
      ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "a name part that the genealogy task does not read");
    }
  }
  return {Models::Name(std::move(full), std::move(given), std::move(sur), std::move(nick), std::move(suffix)), at - 1};
}

BirthResult GetBirth(const SingletonMap& singletons, const Lines& lines, std::size_t index, const RecordPlace& place) {
  EventParts parts;
  bool extended = false;
  const std::size_t last = ReadEvent(lines, index, place, parts, true, [&] {
    if (!parts.Note) return;
    const std::vector<std::string>* values = singletons.Find(*parts.Note);
    if (values == nullptr) return;
    for (const std::string& value : *values) {
      if (value == *parts.Note ||
          std::find(parts.Continue.begin(), parts.Continue.end(), value) != parts.Continue.end()) {
        continue;
      }
      parts.Continue.push_back(value);
      extended = true;
    }
  });
  return {Models::Birth(parts.Date, std::move(parts.Note), Models::MakeTextList(std::move(parts.Continue))), last,
          extended};
}

ReaderResult<Models::Death> GetDeath(const Lines& lines, std::size_t index, const RecordPlace& place) {
  EventParts parts;
  const std::optional<bool> said = lines[index] == "1 DEAT Y"   ? std::optional<bool>(true)
                                   : lines[index] == "1 DEAT N" ? std::optional<bool>(false)
                                                                : std::nullopt;
  const std::size_t last = ReadEvent(lines, index, place, parts, false, [] {});
  const std::optional<bool> is = parts.Date ? std::optional<bool>(true) : said;
  return {Models::Death(is, parts.Date, std::move(parts.Note), Models::MakeTextList(std::move(parts.Continue))), last};
}

ReaderResult<Models::Change> GetChange(const Lines& lines, std::size_t index, const RecordPlace& place) {
  EventParts parts;
  const std::size_t last = ReadEvent(lines, index, place, parts, false, [] {});
  return {Models::Change(parts.Date, std::move(parts.Note), Models::MakeTextList(std::move(parts.Continue))), last};
}

std::vector<std::string> GetNewLines(const Lines& lines, const Models::Birth& birth, const RecordPlace& place) {
  std::vector<std::string> pending = birth.Continue() ? *birth.Continue() : std::vector<std::string>();
  const std::size_t lastBirth = LastBirthIndex(lines);
  Lines result;
  result.reserve(lines.size() + pending.size());
  for (std::size_t at = 0; at < lines.size();) {
    const std::string& line = lines[at];
    if (CharacterCount(line) < 6) ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "the line is too short");
    result.push_back(line);
    ++at;
    if (!line.starts_with("1 BIRT")) continue;
    // The values were read from the last birth record; an earlier one keeps all its lines.
    if (at - 1 != lastBirth) {
      PassBirthRecord(lines, at, place, result);
      continue;
    }
    while (at < lines.size() && !IsLevelOne(lines[at])) {
      const std::string_view sub = SubLine(lines, at, place);
      if (sub.starts_with(kContinue)) {
        const auto found = std::find(pending.begin(), pending.end(), sub.substr(kContinue.size()));
        if (found != pending.end()) {
          pending.erase(found);
          result.push_back(lines[at]);
        }
      } else {
        result.push_back(lines[at]);
      }
      ++at;
    }
    std::vector<std::string> added = pending;
    std::stable_sort(added.begin(), added.end(),
                     [](const std::string& a, const std::string& b) { return Platform::CultureCompare(a, b) < 0; });
    for (const std::string& value : added) result.push_back(std::string(kContinue) + value);
  }
  return result;
}

Persons GetPeople(const Input& input, const GenealogicalDataCommunicationCollections& collections) {
  const SingletonMap singletons = GetTxtFileCollection(input);
  Persons persons;
  persons.Reserve(collections.Individuals.size());
  for (const IndividualRecord& record : collections.Individuals.InOrder()) {
    Models::Person person = ReadPerson(singletons, record);
    const std::int64_t id = person.Id();
    if (!persons.Add(std::move(person))) {
      ThrowAtLine(ErrorKind::DuplicateKey, record.Place, 0, record.Lines->front(),
                  "a second individual record with the id " + std::to_string(id));
    }
  }
  return persons;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
