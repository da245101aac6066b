/*
 * Reads persons back from the events of a JSON parser, without building a document tree. Reader
 * keeps a stack of the objects and lists it is inside of, gathers values in scratch members and
 * builds a record when its object ends; a finished person goes to the callback at once. A member
 * of unknown name is passed over with all it holds, while a known one with a value of the wrong
 * kind stops the parse. With an empty callback the same checks run, but no person is handed out.
 * Parse turns a failure into a thrown Platform::Error.
 */
#include "genealogy/PersonJsonReader.hpp"

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "genealogy/JsonEventParser.hpp"
#include "genealogy/TextStore.hpp"
#include "platform/Error.hpp"
#include "platform/IntegerText.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Models {

namespace {

using Json = nlohmann::json;

// What the reader is inside of.
enum class Frame { People, Person, Name, Birth, Death, Change, List, Skip };

// Scratch for the birth, death or change being read; one is enough, since these records cannot
// nest.
struct EventParts {
  Models::Date Date;
  Text Note;
  TextList Continue;
};

// Person takes all its values in its constructor, so they are gathered here in whatever order the
// document gives them. A person without an Id member keeps the id 0.
struct PersonParts {
  std::int64_t Id = 0;
  std::optional<Models::Name> Name;
  std::optional<char16_t> Sex;
  Text UId, Title;
  std::optional<Models::Birth> Birth;
  std::optional<Models::Death> Death;
  std::optional<Models::Change> Change;
  TextList Lines;
};

// Gives no date for a text that does not fit. "2024-2-3" fails by its length, which is tested
// before the fixed places are read; "0000-01-01" fails because the year is below 1, and
// "2024-02-30" passes the digits but not ok(). A character that is no digit makes `digits` return
// -1, which the test for values below 1 catches too.
Models::Date ParseDate(const std::string& text) {
  auto digits = [&](std::size_t at, std::size_t count) {
    int number = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      number = number * 10 + (text[i] - '0');
    }
    return number;
  };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
  if (y < 1 || m < 1 || d < 1) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                         std::chrono::day{static_cast<unsigned>(d)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

// The character test refuses "+5" and " 5" whatever ParseInteger would make of them; a misplaced
// sign, as in "5-3", is left to ParseInteger.
bool IsDecimal(const std::string& text) {
  return !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos &&
         Platform::ParseInteger(text).has_value();
}

// The parser's events turned into persons, member by member.
class Reader : public nlohmann::json_sax<Json> {
 public:
  using OnPerson = std::function<void(std::int64_t, std::optional<Person>)>;

  // The callback is kept by reference and must outlive the reader. An empty one turns Build_ off,
  // and then Store_ is never created, so code that uses the store has to test Build_ first.
  Reader(bool people, std::string source, const OnPerson& onPerson)
      : People_(people), Build_(static_cast<bool>(onPerson)), Source_(std::move(source)), OnPerson_(onPerson) {}

  const std::string& Failure() const { return Failure_; }

  // A null clears its member instead of being ignored, so the last of two members with the same
  // name wins: a Title "x" followed by a Title null ends as absent. Id alone refuses null, as it
  // has no absent state.
  bool null() override {
    if (Skipping()) return true;
    switch (Top()) {
      case Frame::People:
        if (Build_) OnPerson_(PersonId_, std::nullopt);
        return true;
      case Frame::List:
        // The element keeps its place as an empty text, so the list has as many entries as the
        // array.
        if (Build_) List_.emplace_back();  // a null element has no text of its own
        return true;
      case Frame::Person:
        if (Member_ == "Id") return Unfit("not a number");
        if (Member_ == "Name") Person_.Name.reset();
        if (Member_ == "Sex") Person_.Sex.reset();
        if (Member_ == "UId") Person_.UId.reset();
        if (Member_ == "Title") Person_.Title.reset();
        if (Member_ == "Birth") Person_.Birth.reset();
        if (Member_ == "Death") Person_.Death.reset();
        if (Member_ == "Change") Person_.Change.reset();
        if (Member_ == "Lines") Person_.Lines = nullptr;
        return true;
      case Frame::Name:
        if (NameIndex() >= 0) Name_[NameIndex()].reset();
        return true;
      case Frame::Birth:
      case Frame::Death:
      case Frame::Change:
        if (Member_ == "Date") Event_.Date.reset();
        if (Member_ == "Note") Event_.Note.reset();
        if (Member_ == "Continue") Event_.Continue = nullptr;
        if (Member_ == "Is" && Top() == Frame::Death) Is_.reset();
        return true;
      // Reached only when the stack is empty, since values inside a Skip level have returned
      // above.
      default:
        if (!People_ && Build_) OnPerson_(0, std::nullopt);  // a document that is null holds no person
        return People_ ? Fail("the document is not an object") : true;
    }
  }

  bool boolean(bool value) override {
    if (Skipping()) return true;
    if (Top() == Frame::Death && Member_ == "Is") {
      Is_ = value;
      return true;
    }
    return Scalar("a boolean");
  }

  bool number_integer(number_integer_t value) override { return Number(value, true); }
  bool number_unsigned(number_unsigned_t value) override {
    // A value above INT64_MAX, such as 9223372036854775808, is cast all the same but marked as not
    // fitting, so Number does not store it.
    return Number(static_cast<std::int64_t>(value), value <= static_cast<number_unsigned_t>(INT64_MAX));
  }
  // Numbers with a fraction or exponent arrive here, and whole numbers too large for 64 bits, so
  // an Id of 5.0 is refused even though its value is whole.
  bool number_float(number_float_t, const string_t&) override { return Number(0, false); }
  bool binary(binary_t&) override { return Scalar("binary"); }

  bool string(string_t& value) override {
    if (Skipping()) return true;
    switch (Top()) {
      case Frame::List:
        if (Build_) List_.push_back(std::move(value));
        return true;
      case Frame::Person:
        if (Member_ == "Sex") {
          // The length is counted in UTF-16 units: an empty string has none and a character above
          // U+FFFF has two, so both are refused.
          const std::u16string units = Platform::ToUtf16(value);
          if (units.size() != 1) return Unfit("not exactly one character");
          Person_.Sex = units[0];
        } else if (Member_ == "UId") {
          Person_.UId = Take(value);
        } else if (Member_ == "Title") {
          Person_.Title = Take(value);
        } else if (IsPersonMember()) {
          return Unfit("a string does not fit");
        }
        return true;
      case Frame::Name:
        if (NameIndex() >= 0) Name_[NameIndex()] = Take(value);
        return true;
      case Frame::Birth:
      case Frame::Death:
      case Frame::Change:
        if (Member_ == "Date") {
          Event_.Date = ParseDate(value);
          if (!Event_.Date) return Unfit("'" + value + "' is not a date of the form yyyy-MM-dd");
        } else if (Member_ == "Note") {
          Event_.Note = Take(value);
        } else if (Member_ == "Continue" || (Member_ == "Is" && Top() == Frame::Death)) {
          return Unfit("a string does not fit");
        }
        return true;
      default:
        return Scalar("a string");
    }
  }

  bool start_object(std::size_t) override {
    if (Skipping()) return Enter(Frame::Skip);
    switch (Top()) {
      case Frame::Skip:  // the document itself
        if (People_) return Enter(Frame::People);
        return StartPerson();
      case Frame::People:
        return StartPerson();
      case Frame::Person:
        if (Member_ == "Name") {
          // Parts left from an earlier Name would otherwise show up here: a Nick read for one
          // person would pass to the next one that has none.
          for (Text& part : Name_) part.reset();
          return Enter(Frame::Name);
        }
        if (Member_ == "Birth" || Member_ == "Death" || Member_ == "Change") {
          Event_ = {};
          Is_.reset();
          return Enter(Member_ == "Birth" ? Frame::Birth : Member_ == "Death" ? Frame::Death : Frame::Change);
        }
        return IsPersonMember() ? Unfit("an object does not fit") : Enter(Frame::Skip);
      case Frame::Name:
        return NameIndex() >= 0 ? Unfit("an object does not fit") : Enter(Frame::Skip);
      case Frame::Birth:
      case Frame::Death:
      case Frame::Change:
        return IsEventMember() ? Unfit("an object does not fit") : Enter(Frame::Skip);
      default:
        return Unfit("an object does not fit");
    }
  }

  bool end_object() override {
    const Frame done = Leave();
    switch (done) {
      case Frame::Person:
        if (!Build_) break;
        // The id handed out is the member name in the people map, or 0 for a single person, while
        // the record carries its own Id member. The store goes along because the person's texts
        // only view it; Store_ is then empty until StartPerson makes the next one.
        OnPerson_(PersonId_, Person(Person_.Id, std::move(Person_.Name), Person_.Sex, std::move(Person_.UId),
                                    std::move(Person_.Birth), std::move(Person_.Title), std::move(Person_.Death),
                                    std::move(Person_.Change), std::move(Person_.Lines), std::move(Store_)));
        break;
      case Frame::Name:
        Person_.Name = Models::Name(std::move(Name_[0]), std::move(Name_[1]), std::move(Name_[2]), std::move(Name_[3]),
                                    std::move(Name_[4]));
        break;
      case Frame::Birth:
        Person_.Birth = Models::Birth(Event_.Date, std::move(Event_.Note), std::move(Event_.Continue));
        break;
      case Frame::Death:
        Person_.Death = Models::Death(Is_, Event_.Date, std::move(Event_.Note), std::move(Event_.Continue));
        break;
      case Frame::Change:
        Person_.Change = Models::Change(Event_.Date, std::move(Event_.Note), std::move(Event_.Continue));
        break;
      default:
        break;
    }
    RestoreMember();
    return true;
  }

  bool start_array(std::size_t) override {
    if (Skipping()) return Enter(Frame::Skip);
    const bool list =
        (Top() == Frame::Person && Member_ == "Lines") ||
        ((Top() == Frame::Birth || Top() == Frame::Death || Top() == Frame::Change) && Member_ == "Continue");
    if (list) {
      List_.clear();
      return Enter(Frame::List);
    }
    // An array under an unknown name is skipped like any other value. What remains after this is
    // an array as the document itself, or one where a known member, a person or a list element
    // should stand.
    const bool unknown =
        (Top() == Frame::Person && !IsPersonMember()) || (Top() == Frame::Name && NameIndex() < 0) ||
        ((Top() == Frame::Birth || Top() == Frame::Death || Top() == Frame::Change) && !IsEventMember());
    if (unknown) return Enter(Frame::Skip);
    if (Stack_.empty()) return Fail("the document is not an object or null");
    return Unfit("an array does not fit");
  }

  bool end_array() override {
    if (Leave() == Frame::List) {
      // The elements were gathered as strings of their own, so the store gets the whole list in
      // one call.
      TextList list = Build_ ? Store_->AddListOf(List_) : nullptr;
      List_ = {};
      RestoreMember();
      // Leave has already taken the list off the stack, so Top() is now the record that holds it:
      // a person for Lines, otherwise an event for Continue.
      if (Top() == Frame::Person) {
        Person_.Lines = std::move(list);
      } else {
        Event_.Continue = std::move(list);
      }
      return true;
    }
    RestoreMember();
    return true;
  }

  bool key(string_t& name) override {
    if (Skipping()) return true;
    // Only names directly in the people map are ids; deeper down the top of the stack is another
    // frame.
    if (Top() == Frame::People) {
      if (!IsDecimal(name)) return Fail("the member name '" + name + "' is no person id");
      // Taken without a test, because IsDecimal has just got a value from the same text.
      PersonId_ = *Platform::ParseInteger(name);
    }
    Member_ = std::move(name);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override {
    return Fail("invalid JSON at byte " + std::to_string(position) + ": " + error.what());
  }

 private:
  // The text of a value that is kept; a check-only reading leaves the parser its buffer.
  Text Take(const std::string& value) const { return Build_ ? Text(Store_->AddText(value)) : Text(); }

  // An empty stack reads as Skip here but not in Skipping(). That difference lets the document's
  // own first value reach the switches instead of being passed over.
  Frame Top() const { return Stack_.empty() ? Frame::Skip : Stack_.back().Kind; }
  // Inside the value of a member that is none of the record's, at any depth.
  bool Skipping() const { return !Stack_.empty() && Stack_.back().Kind == Frame::Skip; }

  // The member's name is kept with the new level, so that it can come back when the level ends. It
  // is cleared explicitly because a moved-from string has no promised content. Skipped values push
  // a level for each nested object or array too, which keeps every end event matched to its start.
  bool Enter(Frame kind) {
    Stack_.push_back({kind, std::move(Member_)});
    Member_.clear();
    return true;
  }
  // The name of the member that held the level goes into Saved_, a single slot, so RestoreMember
  // has to run before the next Leave. The stack must not be empty.
  Frame Leave() {
    const Frame kind = Stack_.back().Kind;
    Saved_ = std::move(Stack_.back().Member);
    Stack_.pop_back();
    return kind;
  }
  // The member whose value just ended is again the one being read.
  void RestoreMember() { Member_ = std::move(Saved_); }

  bool StartPerson() {
    // Without this reset, members that this person lacks would keep the values of the one before.
    Person_ = {};
    // Each person read keeps its own texts: the persons may be kept apart.
    if (Build_) Store_ = std::make_shared<TextStore>();
    return Enter(Frame::Person);
  }

  // `fits` matters for Id alone; under another known member a number is refused whatever its
  // value, and under an unknown one it is ignored.
  bool Number(std::int64_t value, bool fits) {
    if (Skipping()) return true;
    if (Top() == Frame::Person && Member_ == "Id") {
      if (!fits) return Unfit("not a whole number within the 64-bit range");
      Person_.Id = value;
      return true;
    }
    return Scalar("a number");
  }

  // A scalar where the member's kind is another; skipped for a member of another name.
  bool Scalar(const char* what) {
    switch (Top()) {
      case Frame::Person:
        return IsPersonMember() ? Unfit(std::string(what) + " does not fit") : true;
      case Frame::Name:
        return NameIndex() >= 0 ? Unfit(std::string(what) + " does not fit") : true;
      case Frame::Birth:
      case Frame::Death:
      case Frame::Change:
        return IsEventMember() ? Unfit(std::string(what) + " does not fit") : true;
      case Frame::List:
        return Unfit(std::string("an element is ") + what);
      default:
        return Fail("the document is not an object or null");
    }
  }

  bool IsPersonMember() const {
    for (const char* name : {"Id", "Name", "Sex", "UId", "Birth", "Title", "Death", "Change", "Lines"}) {
      if (Member_ == name) return true;
    }
    return false;
  }
  // Is belongs to a death only; in a birth or change it counts as an unknown name and is skipped.
  bool IsEventMember() const {
    return Member_ == "Date" || Member_ == "Note" || Member_ == "Continue" ||
           (Member_ == "Is" && Top() == Frame::Death);
  }
  int NameIndex() const {
    static constexpr std::string_view kNames[5] = {"ForwardSlashFull", "Given", "Sur", "Nick", "Suffix"};
    for (int i = 0; i < 5; ++i) {
      if (Member_ == kNames[i]) return i;
    }
    return -1;
  }

  // Builds the path to the value from the stack. For a bad date in the birth of person 7, the
  // Birth level gives ".Birth" and the current member ".Date", so the message starts with "person
  // 7.Birth.Date: ".
  bool Unfit(const std::string& what) {
    std::string where = People_ ? "person " + std::to_string(PersonId_) : std::string("Person");
    for (const auto& frame : Stack_) {
      if (frame.Kind == Frame::Name || frame.Kind == Frame::Birth || frame.Kind == Frame::Death ||
          frame.Kind == Frame::Change) {
        where += "." + frame.Member;
      }
    }
    return Fail(where + "." + Member_ + ": " + what);
  }
  // The first message is kept, as it is nearest to the cause. The false that comes back is passed
  // on by the event methods and tells the parser to stop.
  bool Fail(std::string message) {
    if (Failure_.empty()) Failure_ = std::move(message);
    return false;
  }

  struct Level {
    Frame Kind;
    std::string Member;  // the member of the enclosing object whose value this is
  };

  bool People_;
  bool Build_;  // false when the persons are only checked
  std::string Source_;
  const OnPerson& OnPerson_;
  std::vector<Level> Stack_;
  std::string Member_, Saved_;
  std::int64_t PersonId_ = 0;
  PersonParts Person_;
  Text Name_[5];
  EventParts Event_;
  std::optional<bool> Is_;
  std::vector<std::string> List_;
  std::shared_ptr<TextStore> Store_;
  std::string Failure_;
};

// Broken JSON is reported with the byte and reason from the result, a stop by the reader with the
// reader's own message. A source of "people.json" puts "people.json: " before either one; an empty
// source adds nothing.
template <typename Input>
void Parse(Input&& input, Reader& reader, std::string_view source) {
  const JsonEventResult result = ParseJsonEvents(std::forward<Input>(input), reader);
  if (result.Result == JsonEventResult::Outcome::Parsed) return;
  const std::string prefix = source.empty() ? std::string() : std::string(source) + ": ";
  if (result.Result == JsonEventResult::Outcome::Invalid) {
    throw Platform::Error(prefix + "invalid JSON at byte " + std::to_string(result.Byte) + ": " + result.Why);
  }
  throw Platform::Error(prefix + (reader.Failure().empty() ? "invalid JSON" : reader.Failure()));
}

}  // namespace

// A document that is null gives no person; one that is neither null nor an object throws.
std::optional<Person> ReadPerson(std::string_view json) {
  std::optional<Person> result;
  const Reader::OnPerson keep = [&](std::int64_t, std::optional<Person> person) { result = std::move(person); };
  Reader reader(false, "", keep);
  Parse(json, reader, "");
  return result;
}

// Persons are handed over while the parse still runs: when the third is malformed, the first two
// have already reached `onPerson` before the error is thrown. An id that occurs twice is handed
// over twice, and a null person arrives as an empty optional.
void ReadPeople(std::istream& input, std::string_view source,
                const std::function<void(std::int64_t id, std::optional<Person> person)>& onPerson) {
  Reader reader(true, std::string(source), onPerson);
  Parse(input, reader, source);
}

}  // namespace Vorlinde::Models
