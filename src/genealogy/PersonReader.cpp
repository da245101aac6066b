/*
 * Builds persons from the lines of individual records. GetPeople splits the records into runs that
 * are read in parallel; ReadPerson walks one record and hands its name, birth, death and change
 * lines to their readers, which take the sub-lines up to the next level-1 line and return the
 * index of the last one used. A birth note that is found in the text collection can bring in
 * further continuation values, and GetNewLines then rebuilds the record's lines to show them. A
 * level-1 tag that is not read raises an error naming the line.
 */
#include "genealogy/PersonReader.hpp"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/Collation.hpp"
#include "platform/DateParse.hpp"
#include "platform/Error.hpp"
#include "platform/ParallelRuns.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

using Platform::ErrorKind;
using Lines = RecordLines;

constexpr std::string_view kContinue = "3 CONT ";

// An empty line is not level one, so the sub-line walks do not stop at it but run into SubLine,
// which raises.
bool IsLevelOne(std::string_view line) { return !line.empty() && line.front() == '1'; }

// The sub-line at `index`, checked to be long enough for its tag to be read.
std::string_view SubLine(const Lines& lines, std::size_t index, const RecordPlace& place) {
  const std::string_view line = lines[index];
  // Seven characters are a level, a four-letter tag and the spaces after both: "2 GIVN " passes
  // with an empty value, "2 GIVN" is refused. The callers can then cut at 7 without a check of
  // their own.
  if (CharacterCount(line) < 7) ThrowAtLine(ErrorKind::NotImplemented, place, index, line, "the line is too short");
  return line;
}

// Only a full day, month and year gives a date. Text such as "1900" gives no date and raises
// nothing.
Models::Date ParseGedcomDate(std::string_view text) {
  const auto time = Platform::ParseExactDateTime(text, "d MMM yyyy");
  if (!time) return std::nullopt;
  return time->Date;
}

struct EventParts {
  Models::Date Date;
  Models::Text Note;
  std::vector<std::string_view> Continue;
};

// The common walk of the birth, death and change readers. `afterRun` is called after each run
// of continuation lines; `other` gets every other sub-line and says whether it accepts it.
template <typename AfterRun>
std::size_t ReadEvent(const Lines& lines, std::size_t index, const RecordPlace& place, EventParts& parts,
                      bool skipOthers, AfterRun afterRun) {
  // `index` is the event's own line. With the event at 4 and sub-lines at 5 to 7 the result is 7,
  // and the caller's loop steps on to 8; without sub-lines the result is `index` itself.
  std::size_t at = index + 1;
  while (at < lines.size() && !IsLevelOne(lines[at])) {
    const std::string_view line = SubLine(lines, at, place);
    if (line.starts_with(kContinue)) {
      // The prefix alone is seven characters long, so the further lines of the run need no length
      // check.
      while (at < lines.size() && lines[at].starts_with(kContinue)) {
        parts.Continue.push_back(lines[at].substr(kContinue.size()));
        ++at;
      }
      afterRun();
      // `at` already stands behind the run; stepping on once more would lose a line.
      continue;
    }
    if (line.starts_with("2 DATE ")) {
      // A repeated DATE or NOTE replaces the earlier one, even when the new date cannot be parsed
      // and leaves none.
      parts.Date = ParseGedcomDate(line.substr(7));
    } else if (line.starts_with("2 NOTE ")) {
      parts.Note = line.substr(7);
    } else if (!skipOthers) {
      ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "a tag that the genealogy task does not read");
    }
    ++at;
  }
  return at - 1;
}

// Copies the sub-lines of a birth record unchanged and leaves `at` on the next level-1 line or at
// the end. They go through SubLine, so the same minimum length holds here as in the birth record
// that is rebuilt.
void PassBirthRecord(const Lines& lines, std::size_t& at, const RecordPlace& place, std::vector<std::string>& result) {
  while (at < lines.size() && !IsLevelOne(lines[at])) {
    SubLine(lines, at, place);
    result.emplace_back(lines[at]);
    ++at;
  }
}

// Gives the number of lines, which is no valid index, when there is no birth record. The last one
// counts because ReadPerson lets each birth record replace the one before.
std::size_t LastBirthIndex(const Lines& lines) {
  std::size_t last = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("1 BIRT")) last = i;
  }
  return last;
}

// One sex character: most often a single ASCII letter.
char16_t SexUnit(std::string_view text) {
  if (text.size() == 1) return static_cast<unsigned char>(text.front());
  // The caller passes exactly one character, so there is a first unit to take.
  return Platform::ToUtf16(text).front();
}

// One person from its record's lines, `views` being room for them that the caller reuses.
Models::Person ReadPerson(const SingletonMap& singletons, Models::TextStore& store, const IndividualRecord& record,
                          std::vector<std::string_view>& views) {
  views.assign(record.Lines.begin(), record.Lines.end());
  const Lines lines(views);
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
    // Six characters cover the level and tag compared below, as in "1 NAME", so the first
    // character and the tag can be read without further checks.
    if (length < 6) ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "the line is too short");
    if (line.front() == '0') {
      if (!line.ends_with("@ INDI")) {
        ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "a level-0 line inside an individual record");
      }
      id = GetId(line);
      continue;
    }
    // Deeper lines that arrive here belong to tags without a reader of their own, such as "1
    // FAMS", and are passed over. Those of names and events were already consumed through `at =
    // read.Last`.
    if (line.front() != '1') continue;
    const std::string_view tag = line.substr(0, 6);
    if (tag == "1 NAME") {
      auto read = GetName(lines, at, place);
      name = std::move(read.Value);
      at = read.Last;
    } else if (tag == "1 SEX ") {
      // "1 SEX M" has 7 characters and gives 'M'; an empty or longer value gives no sex.
      sex = length == 7 ? std::optional<char16_t>(SexUnit(line.substr(6))) : std::nullopt;
    } else if (tag == "1 UID ") {
      // This tag includes its space, so the value starts at 6; for "1 _UID" and "1 TITL" the space
      // follows the tag and the value starts at 7. Both UID forms fill the same field, and the
      // later line wins.
      uId = length == 6 ? Models::Text() : Models::Text(line.substr(6));
    } else if (tag == "1 _UID" || tag == "1 TITL") {
      Models::Text text = length == 6 ? Models::Text() : Models::Text(line.substr(7));
      (tag == "1 _UID" ? uId : title) = std::move(text);
    } else if (tag == "1 BIRT") {
      auto read = GetBirth(singletons, store, lines, at, place);
      birth = std::move(read.Value);
      // Replaced together with `birth`, so it speaks of the last birth record only, the one that
      // GetNewLines rebuilds.
      extended = read.Extended;
      at = read.Last;
    } else if (tag == "1 DEAT") {
      auto read = GetDeath(store, lines, at, place);
      death = std::move(read.Value);
      at = read.Last;
    } else if (tag == "1 CHAN") {
      auto read = GetChange(store, lines, at, place);
      change = std::move(read.Value);
      at = read.Last;
    } else if (tag != "1 FAMC" && tag != "1 FAMS") {
      ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "a tag that the genealogy task does not read");
    }
  }
  if (!id) {
    throw Platform::Error((place.File != nullptr ? place.File->string() : std::string("GEDCOM record")) + " line " +
                          std::to_string(place.FirstLine) + ": an individual record without a readable id:\r\n" +
                          Platform::JoinLineViews(views));
  }
  // `extended` is set only along with `birth`, so the birth is present here. Otherwise the
  // record's own list is passed on, not `lines`, because `views` is overwritten for the next
  // record.
  const Models::TextList personLines = extended ? store.AddListOf(GetNewLines(lines, *birth, place)) : record.Lines;
  return Models::Person(*id, std::move(name), sex, std::move(uId), std::move(birth), std::move(title), std::move(death),
                        std::move(change), personLines);
}

}  // namespace

ReaderResult<Models::Name> GetName(Lines lines, std::size_t index, const RecordPlace& place) {
  const std::string_view head = lines[index];
  // "1 NAME" without a trailing space leaves the full name missing, while "1 NAME " gives an empty
  // one.
  Models::Text full = head.starts_with("1 NAME ") ? Models::Text(head.substr(7)) : Models::Text();
  Models::Text given, sur, nick, suffix;
  std::size_t at = index + 1;
  for (; at < lines.size() && !IsLevelOne(lines[at]); ++at) {
    const std::string_view line = SubLine(lines, at, place);
    const std::string_view tag = line.substr(0, 7);
    const Models::Text value(line.substr(7));
    if (tag == "2 GIVN ") {
      given = value;
    } else if (tag == "2 SURN ") {
      sur = value;
    } else if (tag == "2 NICK ") {
      nick = value;
    } else if (tag == "2 NSFX ") {
      suffix = value;
    } else {
      ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "a name part that the genealogy task does not read");
    }
  }
  return {Models::Name(std::move(full), std::move(given), std::move(sur), std::move(nick), std::move(suffix)), at - 1};
}

BirthResult GetBirth(const SingletonMap& singletons, Models::TextStore& store, Lines lines, std::size_t index,
                     const RecordPlace& place) {
  EventParts parts;
  bool extended = false;
  // The values are looked up after each run of continuation lines, so the note must stand before
  // the run; a birth record without continuation lines gains nothing. With note "A", values A, B
  // and C and a line "3 CONT B", only C is added. Other sub-lines are skipped here, where death
  // and change records raise.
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
  return {Models::Birth(parts.Date, parts.Note, store.AddList(parts.Continue)), last, extended};
}

ReaderResult<Models::Death> GetDeath(Models::TextStore& store, Lines lines, std::size_t index,
                                     const RecordPlace& place) {
  EventParts parts;
  // What the death line itself says: "Y", "N" or nothing.
  const int said = lines[index] == "1 DEAT Y" ? 1 : lines[index] == "1 DEAT N" ? 0 : -1;
  const std::size_t last = ReadEvent(lines, index, place, parts, false, [] {});
  std::optional<bool> is;
  // A date outweighs the death line: "1 DEAT N" with a readable date gives true, without one
  // false. A plain "1 DEAT" without a readable date leaves the answer open.
  if (parts.Date || said >= 0) is = parts.Date || said == 1;
  return {Models::Death(is, parts.Date, parts.Note, store.AddList(parts.Continue)), last};
}

ReaderResult<Models::Change> GetChange(Models::TextStore& store, Lines lines, std::size_t index,
                                       const RecordPlace& place) {
  EventParts parts;
  const std::size_t last = ReadEvent(lines, index, place, parts, false, [] {});
  return {Models::Change(parts.Date, parts.Note, store.AddList(parts.Continue)), last};
}

// Rebuilds the record so that the last birth record carries each value of `birth` once per entry.
// With values B and C and the line "3 CONT B", that line stays and "3 CONT C" is added at the end
// of the birth record.
std::vector<std::string> GetNewLines(Lines lines, const Models::Birth& birth, const RecordPlace& place) {
  std::vector<std::string_view> pending = birth.Continue() ? birth.Continue().Views() : std::vector<std::string_view>();
  const std::size_t lastBirth = LastBirthIndex(lines);
  std::vector<std::string> result;
  result.reserve(lines.size() + pending.size());
  for (std::size_t at = 0; at < lines.size();) {
    const std::string_view line = lines[at];
    if (CharacterCount(line) < 6) ThrowAtLine(ErrorKind::NotImplemented, place, at, line, "the line is too short");
    result.emplace_back(line);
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
          // Each entry accounts for one line; a line whose value has no entry left is dropped.
          pending.erase(found);
          result.emplace_back(lines[at]);
        }
      } else {
        result.emplace_back(lines[at]);
      }
      ++at;
    }
    // What is still pending had no line of its own and goes in sorted by culture order, not in the
    // order it was found.
    std::vector<std::string_view> added = pending;
    std::stable_sort(added.begin(), added.end(),
                     [](std::string_view a, std::string_view b) { return Platform::CultureCompare(a, b) < 0; });
    for (const std::string_view value : added) result.push_back(std::string(kContinue) + std::string(value));
  }
  return result;
}

Persons GetPeople(const Input& input, const GenealogicalDataCommunicationCollections& collections) {
  const SingletonMap singletons = GetTxtFileCollection(input);
  const std::vector<IndividualRecord>& records = collections.Individuals.InOrder();
  // Records are read independently, a run of them per worker, each with a store of its own, and
  // every person goes straight to its place among the persons.
  struct Run {
    std::unique_ptr<Models::TextStore> Store = std::make_unique<Models::TextStore>();
    std::exception_ptr Failure;
  };
  // Sized up front so that each worker assigns to its own elements and the list never moves while
  // they run.
  std::vector<Models::Person> read(records.size());
  std::vector<Run> runs(Platform::WorkerCount(records.size(), 2000));
  Platform::ForEachRun(records.size(), runs.size(), [&](std::size_t run, std::size_t begin, std::size_t end) {
    Run& mine = runs[run];
    std::vector<std::string_view> views;
    try {
      for (std::size_t at = begin; at < end; ++at) read[at] = ReadPerson(singletons, *mine.Store, records[at], views);
    } catch (...) {
      // The failure is kept for the calling thread to raise. The run ends at its first bad record,
      // so it holds its earliest failure.
      mine.Failure = std::current_exception();
    }
  });
  // The first failure in file order is the one a reading record by record meets first.
  for (const Run& run : runs) {
    if (run.Failure) std::rethrow_exception(run.Failure);
  }
  Persons persons(collections.Store);
  // The persons refer to texts in the runs' stores, so the stores have to be handed over before
  // `runs` goes away.
  for (Run& run : runs) persons.Keep(std::move(run.Store));
  // Persons and records share their positions, so the index leads back to the record to name.
  // Repeated ids are looked for only after all records were read, so a faulty line anywhere is
  // reported ahead of them.
  if (const std::optional<std::size_t> repeated = persons.AddAll(std::move(read))) {
    const IndividualRecord& record = records[*repeated];
    ThrowAtLine(ErrorKind::DuplicateKey, record.Place, 0, record.Lines.front(),
                "a second individual record with the id " + std::to_string(record.Id));
  }
  return persons;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
