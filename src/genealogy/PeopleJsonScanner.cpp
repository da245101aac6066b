#include "genealogy/PeopleJsonScanner.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/Unicode.hpp"

namespace Vorlinde::Models {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// The bytes of a word that are below `limit` (at most 0x80); exact for the lowest such byte,
// which is all that is asked of it.
constexpr std::uint64_t Below(std::uint64_t word, unsigned char limit) {
  return (word - kOnes * limit) & ~word & kHighs;
}

constexpr std::uint64_t Equal(std::uint64_t word, unsigned char byte) { return Below(word ^ (kOnes * byte), 1); }

bool IsSpecial(unsigned char c) { return c == '"' || c == '\\' || c < 0x20 || c >= 0x80; }

// The first byte from `at` on that ends a run of plain string text: a quotation mark, a
// backslash, a control character or a byte outside ASCII; `end` when there is none.
const char* PlainEnd(const char* at, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      const std::uint64_t hits = Equal(word, '"') | Equal(word, '\\') | Below(word, 0x20) | (word & kHighs);
      if (hits != 0) return at + std::countr_zero(hits) / 8;
      at += 8;
    }
  }
  while (at != end && !IsSpecial(static_cast<unsigned char>(*at))) ++at;
  return at;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Walks one piece; each step gives false at the first thing it does not know to be valid.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : At_(text.data()), End_(text.data() + text.size()) {}

  PeoplePieceVerdict Piece(bool first, bool last) {
    if (first) {
      if (!ByteOrderMark()) return PeoplePieceVerdict::Unknown;
      Whitespace();
      if (Word("null")) {
        Whitespace();
        return last && At_ == End_ ? PeoplePieceVerdict::NullDocument : PeoplePieceVerdict::Unknown;
      }
      if (!Take('{')) return PeoplePieceVerdict::Unknown;
      Whitespace();
      if (At_ == End_) return last ? PeoplePieceVerdict::Unknown : PeoplePieceVerdict::Valid;
      if (Take('}')) return Verdict(last && DocumentEnds());
    }
    return Verdict(Members(last));
  }

 private:
  static PeoplePieceVerdict Verdict(bool valid) {
    return valid ? PeoplePieceVerdict::Valid : PeoplePieceVerdict::Unknown;
  }

  // Members of the people map up to the piece's end: after a comma, or after "}" in the last.
  bool Members(bool last) {
    for (;;) {
      if (!PersonId() || !Colon() || !PersonOrNull()) return false;
      Whitespace();
      if (Take(',')) {
        Whitespace();
        if (At_ == End_) return !last;
        continue;
      }
      return last && Take('}') && DocumentEnds();
    }
  }

  bool DocumentEnds() {
    Whitespace();
    return At_ == End_;
  }

  bool ByteOrderMark() {
    if (At_ == End_ || static_cast<unsigned char>(*At_) != 0xEF) return true;
    if (End_ - At_ < 3 || static_cast<unsigned char>(At_[1]) != 0xBB || static_cast<unsigned char>(At_[2]) != 0xBF) {
      return false;
    }
    At_ += 3;
    return true;
  }

  void Whitespace() {
    while (At_ != End_ && (*At_ == ' ' || *At_ == '\r' || *At_ == '\n' || *At_ == '\t')) ++At_;
  }

  bool Take(char c) {
    if (At_ == End_ || *At_ != c) return false;
    ++At_;
    return true;
  }

  bool Word(std::string_view word) {
    if (static_cast<std::size_t>(End_ - At_) < word.size() || std::memcmp(At_, word.data(), word.size()) != 0) {
      return false;
    }
    At_ += word.size();
    return true;
  }

  bool Colon() {
    Whitespace();
    if (!Take(':')) return false;
    Whitespace();
    return true;
  }

  // A member name of plain ASCII, without escapes.
  bool Name(std::string_view& name) {
    if (!Take('"')) return false;
    const char* start = At_;
    At_ = PlainEnd(At_, End_);
    if (At_ == End_ || *At_ != '"') return false;
    name = std::string_view(start, static_cast<std::size_t>(At_ - start));
    ++At_;
    return true;
  }

  // A name that spells a 64-bit integer: an optional minus sign and digits, leading zeros
  // allowed.
  bool PersonId() {
    std::string_view name;
    if (!Name(name)) return false;
    const bool negative = !name.empty() && name.front() == '-';
    if (negative) name.remove_prefix(1);
    if (name.empty()) return false;
    std::uint64_t value = 0;
    for (const char c : name) {
      if (c < '0' || c > '9') return false;
      if (value > (UINT64_MAX - 9) / 10) return false;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0);
  }

  // A whole number within the 64-bit range, the way a person's Id is written.
  bool Integer() {
    const bool negative = Take('-');
    if (At_ == End_ || *At_ < '0' || *At_ > '9') return false;
    std::uint64_t value = 0;
    if (*At_ == '0') {
      ++At_;
    } else {
      int digits = 0;
      while (At_ != End_ && *At_ >= '0' && *At_ <= '9') {
        if (++digits > 19) return false;
        value = value * 10 + static_cast<std::uint64_t>(*At_++ - '0');
      }
    }
    if (value > static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0)) return false;
    // A fraction or an exponent makes it no whole number.
    return At_ == End_ || (*At_ != '.' && *At_ != 'e' && *At_ != 'E');
  }

  bool String() {
    if (!Take('"')) return false;
    for (;;) {
      At_ = PlainEnd(At_, End_);
      if (At_ == End_) return false;
      const auto c = static_cast<unsigned char>(*At_);
      if (c == '"') {
        ++At_;
        return true;
      }
      if (c == '\\') {
        if (!Escape()) return false;
      } else if (c < 0x20 || !Utf8Sequence()) {
        return false;
      }
    }
  }

  bool StringOrNull() { return Word("null") || String(); }

  bool Escape() {
    ++At_;
    if (At_ == End_) return false;
    switch (*At_++) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        return true;
      case 'u':
        return UnicodeEscape();
      default:
        return false;
    }
  }

  // The code unit of four hexadecimal digits, or -1.
  int HexUnit() {
    if (End_ - At_ < 4) return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexDigit(*At_++);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  }

  // After "\u": a code unit that is no surrogate, or a high surrogate and its low one.
  bool UnicodeEscape() {
    const int unit = HexUnit();
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
    if (unit < 0xD800 || unit > 0xDBFF) return true;
    if (!Word("\\u")) return false;
    const int second = HexUnit();
    return second >= 0xDC00 && second <= 0xDFFF;
  }

  // A well-formed UTF-8 sequence of two to four bytes: no overlong form, no surrogate, nothing
  // beyond U+10FFFF.
  bool Utf8Sequence() {
    const std::optional<Platform::Utf8Continuation> rest =
        Platform::Utf8ContinuationOf(static_cast<unsigned char>(*At_++));
    if (!rest) return false;
    unsigned char low = rest->Low, high = rest->High;
    for (int i = 0; i < rest->Count; ++i) {
      if (At_ == End_) return false;
      const auto c = static_cast<unsigned char>(*At_);
      if (c < low || c > high) return false;
      ++At_;
      low = 0x80;
      high = 0xBF;
    }
    return true;
  }

  // One UTF-16 code unit: a printable ASCII character, a short escape, or a "\u" escape that is
  // no surrogate. Raw text outside ASCII is left to the sequential reader.
  bool OneUnit() {
    if (Word("null")) return true;
    if (!Take('"') || At_ == End_) return false;
    const auto c = static_cast<unsigned char>(*At_);
    if (c == '\\') {
      if (End_ - At_ < 2) return false;
      const char kind = At_[1];
      if (kind == 'u') {
        At_ += 2;
        const int unit = HexUnit();
        if (unit < 0 || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
      } else if (!Escape()) {
        return false;
      }
    } else if (IsSpecial(c)) {
      return false;
    } else {
      ++At_;
    }
    return Take('"');
  }

  // "yyyy-MM-dd" of a real calendar day from year 1 on, or null.
  bool DateOrNull() {
    if (Word("null")) return true;
    if (End_ - At_ < 12 || At_[0] != '"' || At_[5] != '-' || At_[8] != '-' || At_[11] != '"') return false;
    int fields[3] = {0, 0, 0};
    const int starts[3] = {1, 6, 9}, lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
      for (int i = 0; i < lengths[f]; ++i) {
        const char c = At_[starts[f] + i];
        if (c < '0' || c > '9') return false;
        fields[f] = fields[f] * 10 + (c - '0');
      }
    }
    const int year = fields[0], month = fields[1], day = fields[2];
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    At_ += 12;
    return true;
  }

  bool BooleanOrNull() { return Word("true") || Word("false") || Word("null"); }

  // An array of strings and nulls, or null.
  bool TextListOrNull() {
    if (Word("null")) return true;
    if (!Take('[')) return false;
    Whitespace();
    if (Take(']')) return true;
    for (;;) {
      if (!StringOrNull()) return false;
      Whitespace();
      if (Take(']')) return true;
      if (!Take(',')) return false;
      Whitespace();
    }
  }

  // An object whose members `Member` checks by name, or null.
  template <bool (Scanner::*Member)(std::string_view)>
  bool ObjectOrNull() {
    if (Word("null")) return true;
    if (!Take('{')) return false;
    Whitespace();
    if (Take('}')) return true;
    for (;;) {
      std::string_view name;
      if (!Name(name) || !Colon() || !(this->*Member)(name)) return false;
      Whitespace();
      if (Take('}')) return true;
      if (!Take(',')) return false;
      Whitespace();
    }
  }

  bool PersonOrNull() { return ObjectOrNull<&Scanner::PersonMember>(); }

  // Dispatched on the name's length first: this runs for every member of every person.
  bool PersonMember(std::string_view name) {
    switch (name.size()) {
      case 2:
        return name == "Id" && Integer();
      case 3:
        if (name == "Sex") return OneUnit();
        return name == "UId" && StringOrNull();
      case 4:
        return name == "Name" && ObjectOrNull<&Scanner::NameMember>();
      case 5:
        if (name == "Lines") return TextListOrNull();
        if (name == "Birth") return ObjectOrNull<&Scanner::EventMember>();
        if (name == "Death") return ObjectOrNull<&Scanner::DeathMember>();
        return name == "Title" && StringOrNull();
      case 6:
        return name == "Change" && ObjectOrNull<&Scanner::EventMember>();
      default:
        return false;
    }
  }

  bool NameMember(std::string_view name) {
    const bool known =
        name == "ForwardSlashFull" || name == "Given" || name == "Sur" || name == "Nick" || name == "Suffix";
    return known && StringOrNull();
  }

  bool EventMember(std::string_view name) {
    if (name == "Date") return DateOrNull();
    if (name == "Note") return StringOrNull();
    if (name == "Continue") return TextListOrNull();
    return false;
  }

  bool DeathMember(std::string_view name) { return name == "Is" ? BooleanOrNull() : EventMember(name); }

  const char* At_;
  const char* End_;
};

}  // namespace

PeoplePieceVerdict ScanPeoplePiece(std::string_view text, bool first, bool last) {
  return Scanner(text).Piece(first, last);
}

}  // namespace Vorlinde::Models
