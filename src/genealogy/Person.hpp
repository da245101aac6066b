// The records that hold what the genealogy task reads of one GEDCOM individual. Each is built
// once through its constructor and never changes. Lists compare by identity: two records are
// equal only when they hold the very same list (or both none).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vorlinde::Models {

using Text = std::optional<std::string>;
using Date = std::optional<std::chrono::year_month_day>;
// A shared, unchangeable list of texts; absent when null.
using TextList = std::shared_ptr<const std::vector<std::string>>;

inline TextList MakeTextList(std::vector<std::string> texts) {
  return std::make_shared<const std::vector<std::string>>(std::move(texts));
}

class Name {
 public:
  Name(Text forwardSlashFull, Text given, Text sur, Text nick, Text suffix)
      : ForwardSlashFull_(std::move(forwardSlashFull)),
        Given_(std::move(given)),
        Sur_(std::move(sur)),
        Nick_(std::move(nick)),
        Suffix_(std::move(suffix)) {}

  const Text& ForwardSlashFull() const { return ForwardSlashFull_; }
  const Text& Given() const { return Given_; }
  const Text& Sur() const { return Sur_; }
  const Text& Nick() const { return Nick_; }
  const Text& Suffix() const { return Suffix_; }

  bool operator==(const Name&) const = default;

 private:
  Text ForwardSlashFull_, Given_, Sur_, Nick_, Suffix_;
};

// A birth or a change: the event's date, note and continuation lines.
class Event {
 public:
  Event(Models::Date date, Text note, TextList continuation)
      : Date_(date), Note_(std::move(note)), Continue_(std::move(continuation)) {}

  const Models::Date& Date() const { return Date_; }
  const Text& Note() const { return Note_; }
  const TextList& Continue() const { return Continue_; }

  bool operator==(const Event&) const = default;

 private:
  Models::Date Date_;
  Text Note_;
  TextList Continue_;
};

class Birth : public Event {
 public:
  using Event::Event;
  bool operator==(const Birth&) const = default;
};

class Change : public Event {
 public:
  using Event::Event;
  bool operator==(const Change&) const = default;
};

class Death {
 public:
  Death(std::optional<bool> is, Models::Date date, Text note, TextList continuation)
      : Is_(is), Date_(date), Note_(std::move(note)), Continue_(std::move(continuation)) {}

  const std::optional<bool>& Is() const { return Is_; }
  const Models::Date& Date() const { return Date_; }
  const Text& Note() const { return Note_; }
  const TextList& Continue() const { return Continue_; }

  bool operator==(const Death&) const = default;

 private:
  std::optional<bool> Is_;
  Models::Date Date_;
  Text Note_;
  TextList Continue_;
};

class Person {
 public:
  Person(std::int64_t id, std::optional<Models::Name> name, std::optional<char16_t> sex, Text uId,
         std::optional<Models::Birth> birth, Text title, std::optional<Models::Death> death,
         std::optional<Models::Change> change, TextList lines)
      : Id_(id),
        Name_(std::move(name)),
        Sex_(sex),
        UId_(std::move(uId)),
        Birth_(std::move(birth)),
        Title_(std::move(title)),
        Death_(std::move(death)),
        Change_(std::move(change)),
        Lines_(std::move(lines)) {}

  std::int64_t Id() const { return Id_; }
  const std::optional<Models::Name>& Name() const { return Name_; }
  const std::optional<char16_t>& Sex() const { return Sex_; }
  const Text& UId() const { return UId_; }
  const std::optional<Models::Birth>& Birth() const { return Birth_; }
  const Text& Title() const { return Title_; }
  const std::optional<Models::Death>& Death() const { return Death_; }
  const std::optional<Models::Change>& Change() const { return Change_; }
  const TextList& Lines() const { return Lines_; }

  bool operator==(const Person&) const = default;

 private:
  std::int64_t Id_;
  std::optional<Models::Name> Name_;
  std::optional<char16_t> Sex_;
  Text UId_;
  std::optional<Models::Birth> Birth_;
  Text Title_;
  std::optional<Models::Death> Death_;
  std::optional<Models::Change> Change_;
  TextList Lines_;
};

}  // namespace Vorlinde::Models
