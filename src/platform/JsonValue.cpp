#include "platform/JsonValue.hpp"

#include <fmt/format.h>

#include <cmath>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"

namespace Vorlinde::Platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number grammar of JSON: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool IsNumberText(std::string_view text) {
  std::size_t at = 0;
  // Moves `at` past a run of digits and tells whether there was at least one, which rejects "1."
  // and "1e".
  auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at > start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  // A leading zero ends the integer part: for "01" the position stays on the 1, and the final
  // length test fails.
  if (at < text.size() && text[at] == '0') {
    ++at;
  } else if (!digits()) {
    return false;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

// Works in units of 100 ns and drops any remainder: 120,000,000 ns gives "1200000", which is
// trimmed to ".12". A zero fraction is trimmed away entirely, and the point with it.
std::string FractionOfSecond(std::int64_t nanosecond) {
  std::string digits = fmt::format("{:07}", nanosecond / 100);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits.empty() ? std::string() : "." + digits;
}

std::string Offset(int offsetSeconds) {
  // The sign is taken from the seconds and the rest computed on the absolute value: -12600 becomes
  // '-' and 210 minutes, so "-03:30".
  const char sign = offsetSeconds < 0 ? '-' : '+';
  const int minutes = std::abs(offsetSeconds) / 60;
  return fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60);
}

}  // namespace

JsonValue JsonValue::Boolean(bool value) {
  JsonValue result;
  result.Kind_ = Kind::Boolean;
  result.Boolean_ = value;
  return result;
}

JsonValue JsonValue::Number(std::int64_t value) { return NumberText(std::to_string(value)); }

JsonValue JsonValue::Number(double value) {
  if (!std::isfinite(value)) throw Error(ErrorKind::NotSupported, "JSON has no number for " + fmt::format("{}", value));
  std::string text = fmt::format("{}", value);
  // fmt writes the exponent with a small e; 1e+20 becomes "1E+20" here.
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return NumberText(std::move(text));
}

JsonValue JsonValue::NumberText(std::string text) {
  // Everything that becomes a Number passes this check, so its text can be written into a document
  // as it stands.
  if (!IsNumberText(text)) throw Error(ErrorKind::NotSupported, "Not a JSON number: " + text);
  JsonValue result;
  result.Kind_ = Kind::Number;
  result.Text_ = std::move(text);
  return result;
}

JsonValue JsonValue::String(std::string utf8) {
  JsonValue result;
  result.Kind_ = Kind::String;
  result.Text_ = std::move(utf8);
  return result;
}

JsonValue JsonValue::LocalDateTime(Timestamp time) {
  const Platform::LocalDateTime local = ToLocal(time);
  return String(fmt::format("{}T{:02}:{:02}:{:02}{}{}", FormatDate(local.Date), local.Hour, local.Minute, local.Second,
                            FractionOfSecond(local.Nanosecond), Offset(local.OffsetSeconds)));
}

JsonValue JsonValue::Date(const std::chrono::year_month_day& date) { return String(FormatDate(date)); }

JsonValue JsonValue::Array() {
  JsonValue result;
  result.Kind_ = Kind::Array;
  return result;
}

JsonValue JsonValue::Object() {
  JsonValue result;
  result.Kind_ = Kind::Object;
  return result;
}

void JsonValue::Require(Kind kind) const {
  if (Kind_ != kind) throw Error(ErrorKind::NotSupported, "The JSON value is not of the kind asked for");
}

bool JsonValue::AsBoolean() const {
  Require(Kind::Boolean);
  return Boolean_;
}

const std::string& JsonValue::Text() const {
  // Numbers pass straight through; for the rest, Require raises unless the value is a String.
  if (Kind_ != Kind::Number) Require(Kind::String);
  return Text_;
}

const std::vector<JsonValue>& JsonValue::Elements() const {
  Require(Kind::Array);
  return Elements_;
}

JsonValue& JsonValue::Append(JsonValue element) {
  Require(Kind::Array);
  // The reference points into the vector, so a later Append to the same array can invalidate it.
  return Elements_.emplace_back(std::move(element));
}

const std::vector<JsonMember>& JsonValue::Members() const {
  Require(Kind::Object);
  return Members_;
}

JsonValue& JsonValue::Set(std::string name, JsonValue value) {
  Require(Kind::Object);
  // The map takes its own copy of the name, together with the position the member is about to get
  // at the end of the vector. Members are not removed, so stored positions stay valid.
  const auto [where, added] = MemberIndex_.try_emplace(name, Members_.size());
  if (!added) {
    Members_[where->second].Value = std::move(value);
    return Members_[where->second].Value;
  }
  Members_.push_back({std::move(name), std::move(value)});
  return Members_.back().Value;
}

const JsonValue* JsonValue::Find(std::string_view name) const {
  Require(Kind::Object);
  const auto where = MemberIndex_.find(std::string(name));
  return where == MemberIndex_.end() ? nullptr : &Members_[where->second].Value;
}

// Numbers compare by text, so 1 and 1.0 differ, and objects with the same members in another order
// are unequal. MemberIndex_ is left out because it only mirrors Members_.
bool operator==(const JsonValue& left, const JsonValue& right) {
  return left.Kind_ == right.Kind_ && left.Boolean_ == right.Boolean_ && left.Text_ == right.Text_ &&
         left.Elements_ == right.Elements_ && left.Members_ == right.Members_;
}

}  // namespace Vorlinde::Platform
