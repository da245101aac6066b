// The records that hold what the genealogy task reads of one GEDCOM individual. Each is built
// once through its constructor and never changes. Lists compare by identity: two records are
// equal only when they hold the very same list (or both none).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlinde::Models {

// A text that may be absent. It views characters that its person's store, the GEDCOM file's
// lines or the singleton map own, so a person of a large tree costs no allocation per text.
class Text {
 public:
  Text() = default;
  Text(std::nullopt_t) {}
  Text(std::string_view text) : View_(text.data() == nullptr ? std::string_view("") : text) {}
  Text(const char* text) : Text(std::string_view(text)) {}
  // Views `text`, which must outlive the record that holds the view.
  Text(const std::string& text) : Text(std::string_view(text)) {}

  bool has_value() const { return View_.data() != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string_view& operator*() const { return View_; }
  const std::string_view* operator->() const { return &View_; }
  std::string_view value_or(std::string_view otherwise) const { return has_value() ? View_ : otherwise; }
  void reset() { View_ = {}; }

  friend bool operator==(const Text& a, const Text& b) {
    return a.has_value() == b.has_value() && (!a.has_value() || a.View_ == b.View_);
  }
  friend bool operator==(const Text& a, std::nullopt_t) { return !a.has_value(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.has_value() && a.View_ == b; }
  friend bool operator==(const Text& a, const char* b) { return a == std::string_view(b); }
  friend bool operator==(const Text& a, const std::string& b) { return a == std::string_view(b); }

 private:
  std::string_view View_;
};

using Date = std::optional<std::chrono::year_month_day>;

// A list of texts, or none. It views texts owned elsewhere, laid out one after another in one
// block, each after its length; a list of the GEDCOM file is the very block it was read into.
// A length takes seven bits a byte, the high bit set on all but its last byte, so that the
// length of a GEDCOM line, mostly below 128, costs one byte.
class TextList {
 public:
  class Iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(const char* at) : At_(at) {}
    std::string_view operator*() const {
      std::size_t length = 0;
      const char* text = ReadLength(At_, length);
      return {text, length};
    }
    Iterator& operator++() {
      std::size_t length = 0;
      At_ = ReadLength(At_, length) + length;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator&) const = default;
    // Where the entry it stands at starts.
    const char* Position() const { return At_; }

   private:
    // The length that starts at `at` into `length`; where the text after it starts.
    static const char* ReadLength(const char* at, std::size_t& length) {
      unsigned shift = 0;
      for (;;) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return at;
        shift += 7;
      }
    }
    const char* At_ = nullptr;
  };

  // The block laid out by `TextStore::AddList` or `AppendListEntry`: `count` texts in `bytes`.
  struct Block {
    const char* Data = nullptr;
    std::uint32_t Bytes = 0;
    std::uint32_t Count = 0;
  };

  TextList() = default;
  TextList(std::nullptr_t) {}
  TextList(std::nullopt_t) {}
  explicit TextList(Block block) : Block_(block.Data == nullptr ? Block{"", 0, 0} : block) {}

  bool has_value() const { return Block_.Data != nullptr; }
  explicit operator bool() const { return has_value(); }
  // The list itself, for `*list` and `list->` as with a pointer to a list.
  const TextList& operator*() const { return *this; }
  const TextList* operator->() const { return this; }

  Iterator begin() const { return Iterator(Block_.Data); }
  Iterator end() const { return Iterator(Block_.Data + Block_.Bytes); }
  std::size_t size() const { return Block_.Count; }
  bool empty() const { return Block_.Count == 0; }
  std::string_view front() const { return *begin(); }
  std::vector<std::string_view> Views() const { return {begin(), end()}; }
  const Block& Layout() const { return Block_; }

  // Lists compare by identity: equal only when they view the very same block (or both none).
  friend bool operator==(const TextList& a, const TextList& b) {
    return a.Block_.Data == b.Block_.Data && a.Block_.Bytes == b.Block_.Bytes;
  }
  friend bool operator==(const TextList& a, std::nullptr_t) { return !a.has_value(); }

 private:
  Block Block_;
};

// The bytes that the length of `text` takes in a list.
inline std::size_t ListEntryHead(std::string_view text) {
  std::size_t bytes = 1;
  for (std::size_t length = text.size(); length >= 0x80; length >>= 7) ++bytes;
  return bytes;
}

// Writes one list entry, its length then its bytes, at `at`; where the next entry starts.
inline char* WriteListEntry(char* at, std::string_view text) {
  std::size_t length = text.size();
  for (; length >= 0x80; length >>= 7) *at++ = static_cast<char>((length & 0x7F) | 0x80);
  *at++ = static_cast<char>(length);
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Appends one list entry to a block being laid out in `out`.
inline void AppendListEntry(std::string& out, std::string_view text) {
  std::size_t length = text.size();
  for (; length >= 0x80; length >>= 7) out.push_back(static_cast<char>((length & 0x7F) | 0x80));
  out.push_back(static_cast<char>(length));
  out.append(text);
}

class TextStore;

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
  // No person yet: the id 0 and nothing else, room that a read person is moved into.
  Person()
      : Person(0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
               nullptr) {}
  Person(std::int64_t id, std::optional<Models::Name> name, std::optional<char16_t> sex, Text uId,
         std::optional<Models::Birth> birth, Text title, std::optional<Models::Death> death,
         std::optional<Models::Change> change, TextList lines, std::shared_ptr<const TextStore> store = nullptr)
      : Id_(id),
        Name_(std::move(name)),
        Sex_(sex),
        UId_(std::move(uId)),
        Birth_(std::move(birth)),
        Title_(std::move(title)),
        Death_(std::move(death)),
        Change_(std::move(change)),
        Lines_(std::move(lines)),
        Store_(std::move(store)) {}

  std::int64_t Id() const { return Id_; }
  const std::optional<Models::Name>& Name() const { return Name_; }
  const std::optional<char16_t>& Sex() const { return Sex_; }
  const Text& UId() const { return UId_; }
  const std::optional<Models::Birth>& Birth() const { return Birth_; }
  const Text& Title() const { return Title_; }
  const std::optional<Models::Death>& Death() const { return Death_; }
  const std::optional<Models::Change>& Change() const { return Change_; }
  const TextList& Lines() const { return Lines_; }

  // Equal when every member is; the store that keeps a read person's texts does not count.
  bool operator==(const Person& other) const {
    return Id_ == other.Id_ && Name_ == other.Name_ && Sex_ == other.Sex_ && UId_ == other.UId_ &&
           Birth_ == other.Birth_ && Title_ == other.Title_ && Death_ == other.Death_ && Change_ == other.Change_ &&
           Lines_ == other.Lines_;
  }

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
  std::shared_ptr<const TextStore> Store_;  // what its texts view, when nothing else keeps them
};

}  // namespace Vorlinde::Models
