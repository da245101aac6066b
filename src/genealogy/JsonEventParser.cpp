#include "genealogy/JsonEventParser.hpp"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/Error.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Models {

namespace {

using Sax = nlohmann::json_sax<nlohmann::json>;
constexpr int kEnd = -1;
constexpr std::size_t kChunk = 1 << 20;

// The text, a chunk at a time when it comes from a stream.
class Source {
 public:
  explicit Source(std::istream& stream) : Stream_(&stream), Buffer_(kChunk, '\0') {}
  explicit Source(std::string_view text) : At_(text.data()), End_(text.data() + text.size()) {}

  int Peek() {
    if (At_ == End_ && !Refill()) return kEnd;
    return static_cast<unsigned char>(*At_);
  }
  int Get() {
    const int c = Peek();
    if (c != kEnd) ++At_;
    return c;
  }
  std::size_t Position() const { return Before_ + static_cast<std::size_t>(At_ - Start_); }

  // The bytes that are read already, for a caller that scans them itself.
  const char*& At() { return At_; }
  const char* End() const { return End_; }
  bool Refill() {
    if (Stream_ == nullptr) return false;
    Before_ += static_cast<std::size_t>(End_ - Start_);
    Stream_->read(Buffer_.data(), static_cast<std::streamsize>(Buffer_.size()));
    const auto count = static_cast<std::size_t>(Stream_->gcount());
    if (Stream_->bad()) throw Platform::Error(Platform::ErrorKind::InputOutput, "The JSON text could not be read");
    Start_ = At_ = Buffer_.data();
    End_ = At_ + count;
    return count > 0;
  }

 private:
  std::istream* Stream_ = nullptr;
  std::string Buffer_;
  const char* At_ = nullptr;
  const char* End_ = nullptr;
  const char* Start_ = At_;
  std::size_t Before_ = 0;
};

class Parser {
 public:
  Parser(Source& source, Sax& handler) : In_(source), Sax_(handler) {}

  JsonEventResult Run() {
    Walk();
    return Result_;
  }

 private:
  bool Walk() {
    if (!SkipByteOrderMark()) return false;
    // Each container on the way down: true for an object.
    std::vector<bool> open;
    SkipWhitespace();
    for (;;) {
      // A value starts here.
      switch (In_.Peek()) {
        case '{':
          In_.Get();
          if (!Sax_.start_object(std::numeric_limits<std::size_t>::max())) return Stopped();
          SkipWhitespace();
          if (In_.Peek() == '}') {
            In_.Get();
            if (!Sax_.end_object()) return Stopped();
            break;
          }
          open.push_back(true);
          if (!Key()) return false;
          continue;
        case '[':
          In_.Get();
          if (!Sax_.start_array(std::numeric_limits<std::size_t>::max())) return Stopped();
          SkipWhitespace();
          if (In_.Peek() == ']') {
            In_.Get();
            if (!Sax_.end_array()) return Stopped();
            break;
          }
          open.push_back(false);
          continue;
        case '"':
          In_.Get();
          if (!String()) return false;
          if (!Sax_.string(Text_)) return Stopped();
          break;
        case 't':
          if (!Literal("true")) return false;
          if (!Sax_.boolean(true)) return Stopped();
          break;
        case 'f':
          if (!Literal("false")) return false;
          if (!Sax_.boolean(false)) return Stopped();
          break;
        case 'n':
          if (!Literal("null")) return false;
          if (!Sax_.null()) return Stopped();
          break;
        default:
          if (!Number()) return false;
          break;
      }
      // After a value: the next member or element, or the end of containers.
      for (;;) {
        SkipWhitespace();
        if (open.empty()) {
          return In_.Peek() == kEnd || Invalid("text after the end of the value");
        }
        const int c = In_.Get();
        if (c == ',') {
          SkipWhitespace();
          if (open.back() && !Key()) return false;
          break;
        }
        if (c == (open.back() ? '}' : ']')) {
          if (!(open.back() ? Sax_.end_object() : Sax_.end_array())) return Stopped();
          open.pop_back();
          continue;
        }
        return Invalid(c == kEnd     ? "the text ends inside a container"
                       : open.back() ? "expected ',' or '}'"
                                     : "expected ',' or ']'");
      }
    }
  }

  bool SkipByteOrderMark() {
    if (In_.Peek() != 0xEF) return true;
    In_.Get();
    if (In_.Get() == 0xBB && In_.Get() == 0xBF) return true;
    return Invalid("an incomplete byte-order mark");
  }

  void SkipWhitespace() {
    for (;;) {
      const char*& at = In_.At();
      const char* end = In_.End();
      while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) ++at;
      if (at != end || !In_.Refill()) return;
    }
  }

  // A member name and its colon; the value follows.
  bool Key() {
    if (In_.Get() != '"') {
      return Invalid("expected a member name");
    }
    if (!String()) return false;
    if (!Sax_.key(Text_)) return Stopped();
    SkipWhitespace();
    if (In_.Get() != ':') return Invalid("expected ':'");
    SkipWhitespace();
    return In_.Peek() != kEnd || Invalid("the text ends before a value");
  }

  bool Literal(std::string_view word) {
    for (const char expected : word) {
      if (In_.Get() != expected) return Invalid("an unknown word");
    }
    return true;
  }

  bool Digits(std::string& text) {
    const std::size_t before = text.size();
    for (int c = In_.Peek(); c >= '0' && c <= '9'; c = In_.Peek()) text.push_back(static_cast<char>(In_.Get()));
    return text.size() > before;
  }

  bool Number() {
    std::string text;
    if (In_.Peek() == '-') text.push_back(static_cast<char>(In_.Get()));
    const int lead = In_.Peek();
    if (lead == '0') {
      text.push_back(static_cast<char>(In_.Get()));
    } else if (lead < '1' || lead > '9') {
      return Invalid(lead == kEnd ? "the text ends before a value" : "an unexpected character");
    } else {
      Digits(text);
    }
    bool whole = true;
    if (In_.Peek() == '.') {
      text.push_back(static_cast<char>(In_.Get()));
      whole = false;
      if (!Digits(text)) return Invalid("a fraction without digits");
    }
    if (In_.Peek() == 'e' || In_.Peek() == 'E') {
      text.push_back(static_cast<char>(In_.Get()));
      whole = false;
      if (In_.Peek() == '+' || In_.Peek() == '-') text.push_back(static_cast<char>(In_.Get()));
      if (!Digits(text)) return Invalid("an exponent without digits");
    }
    if (whole && !WholeNumber(text)) return false;
    if (!whole && !Sax_.number_float(std::strtod(text.c_str(), nullptr), text)) return Stopped();
    return true;
  }

  // A number of digits only: an integer when it fits, as the library hands it, else a float.
  bool WholeNumber(const std::string& text) {
    const bool negative = text.front() == '-';
    std::uint64_t value = 0;
    bool fits = true;
    for (std::size_t i = negative ? 1 : 0; i < text.size() && fits; ++i) {
      const auto digit = static_cast<std::uint64_t>(text[i] - '0');
      if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) fits = false;
      value = value * 10 + digit;
    }
    bool going;
    if (negative && fits && value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
      going = Sax_.number_integer(static_cast<std::int64_t>(0 - value));
    } else if (!negative && fits) {
      going = Sax_.number_unsigned(value);
    } else {
      going = Sax_.number_float(std::strtod(text.c_str(), nullptr), text);
    }
    return going || Stopped();
  }

  // The rest of a string after its opening quote, into Text_.
  bool String() {
    Text_.clear();
    for (;;) {
      const char*& at = In_.At();
      const char* start = at;
      const char* end = In_.End();
      while (at != end) {
        const auto c = static_cast<unsigned char>(*at);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++at;
      }
      Text_.append(start, at);
      const int c = In_.Peek();
      if (c == kEnd) return Invalid("the text ends inside a string");
      if (c == '"') {
        In_.Get();
        return true;
      }
      if (c == '\\') {
        In_.Get();
        if (!Escape()) return false;
      } else if (c < 0x80 && c >= 0x20) {
        continue;  // the chunk ended; the scan goes on in the next one
      } else if (c < 0x20) {
        return Invalid("a control character in a string must be escaped");
      } else if (!Utf8Sequence()) {
        return false;
      }
    }
  }

  bool Utf8Sequence() {
    const int lead = In_.Get();
    const std::optional<Platform::Utf8Continuation> rest =
        lead < 0 ? std::nullopt : Platform::Utf8ContinuationOf(static_cast<unsigned char>(lead));
    if (!rest) return Invalid("a byte that is not UTF-8");
    int low = rest->Low, high = rest->High;  // the range of the first continuation byte
    Text_.push_back(static_cast<char>(lead));
    for (int i = 0; i < rest->Count; ++i) {
      const int c = In_.Peek();
      if (c < low || c > high) return Invalid("a byte that is not UTF-8");
      Text_.push_back(static_cast<char>(In_.Get()));
      low = 0x80;
      high = 0xBF;
    }
    return true;
  }

  bool Escape() {
    const int c = In_.Get();
    switch (c) {
      case '"':
      case '\\':
      case '/':
        Text_.push_back(static_cast<char>(c));
        return true;
      case 'b':
        Text_.push_back('\b');
        return true;
      case 'f':
        Text_.push_back('\f');
        return true;
      case 'n':
        Text_.push_back('\n');
        return true;
      case 'r':
        Text_.push_back('\r');
        return true;
      case 't':
        Text_.push_back('\t');
        return true;
      case 'u':
        return UnicodeEscape();
      default:
        return Invalid("an unknown escape");
    }
  }

  int HexUnit() {
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int c = In_.Get();
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return -1;
      }
      unit = unit * 16 + digit;
    }
    return unit;
  }

  bool UnicodeEscape() {
    const int unit = HexUnit();
    if (unit < 0) return Invalid("a \\u escape without four hexadecimal digits");
    char32_t code = static_cast<char32_t>(unit);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return Invalid("a low surrogate without its high one");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (In_.Get() != '\\' || In_.Get() != 'u') return Invalid("a high surrogate without its low one");
      const int second = HexUnit();
      if (second < 0xDC00 || second > 0xDFFF) return Invalid("a high surrogate without its low one");
      code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(second) - 0xDC00);
    }
    AppendUtf8(code);
    return true;
  }

  void AppendUtf8(char32_t code) {
    if (code < 0x80) {
      Text_.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      Text_.push_back(static_cast<char>(0xC0 | (code >> 6)));
      Text_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      Text_.push_back(static_cast<char>(0xE0 | (code >> 12)));
      Text_.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      Text_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      Text_.push_back(static_cast<char>(0xF0 | (code >> 18)));
      Text_.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      Text_.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      Text_.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // Both give false, to end the walk.
  bool Stopped() {
    Result_.Result = JsonEventResult::Outcome::Stopped;
    return false;
  }
  bool Invalid(std::string why) {
    Result_.Result = JsonEventResult::Outcome::Invalid;
    Result_.Byte = In_.Position();
    Result_.Why = std::move(why);
    return false;
  }

  Source& In_;
  Sax& Sax_;
  std::string Text_;
  JsonEventResult Result_;
};

}  // namespace

JsonEventResult ParseJsonEvents(std::istream& input, Sax& handler) {
  Source source(input);
  return Parser(source, handler).Run();
}

JsonEventResult ParseJsonEvents(std::string_view text, Sax& handler) {
  Source source(text);
  return Parser(source, handler).Run();
}

}  // namespace Vorlinde::Models
