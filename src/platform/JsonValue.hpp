// A JSON document held in memory: the one form in which every file of the program reads and
// writes JSON. Objects keep their members in order; numbers keep the exact text they were
// made or read with, so that a value read and written again comes back unchanged.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/LocalTime.hpp"

namespace Vorlinde::Platform {

struct JsonMember;

class JsonValue {
 public:
  enum class Kind { Null, Boolean, Number, String, Array, Object };

  // null.
  JsonValue() = default;

  static JsonValue Boolean(bool value);
  static JsonValue Number(std::int64_t value);
  // The shortest text that reads back as the same double ("1", "0.1", "1E+20"). Raises a
  // not-supported error for infinities and NaN, which JSON cannot hold.
  static JsonValue Number(double value);
  // A number written exactly as `text`, which must be JSON number text (raises otherwise).
  static JsonValue NumberText(std::string text);
  // A string; `utf8` is UTF-8 text.
  static JsonValue String(std::string utf8);
  // A local date-time as "yyyy-MM-ddTHH:mm:ss", a point and the fraction of the second down
  // to 100 ns without trailing zeros (nothing when it is zero), then the local offset "+hh:mm".
  static JsonValue LocalDateTime(Timestamp time);
  // A date without time, "yyyy-MM-dd".
  static JsonValue Date(const std::chrono::year_month_day& date);
  static JsonValue Array();
  static JsonValue Object();

  Kind GetKind() const { return Kind_; }
  bool IsNull() const { return Kind_ == Kind::Null; }

  // The boolean of a Boolean value; raises a not-supported error for other kinds.
  bool AsBoolean() const;
  // The text of a String, or the number text of a Number; raises for other kinds.
  const std::string& Text() const;

  // Elements of an Array (raises for other kinds). Append returns the stored element.
  const std::vector<JsonValue>& Elements() const;
  JsonValue& Append(JsonValue element);

  // Members of an Object in order (raises for other kinds).
  const std::vector<JsonMember>& Members() const;
  // Sets a member: a new name goes last, a name already present keeps its place and takes
  // the new value. Returns the stored value.
  JsonValue& Set(std::string name, JsonValue value);
  // The member of that exact name, or nullptr when there is none (raises for non-objects).
  const JsonValue* Find(std::string_view name) const;

  friend bool operator==(const JsonValue& left, const JsonValue& right);

 private:
  void Require(Kind kind) const;

  Kind Kind_ = Kind::Null;
  bool Boolean_ = false;
  std::string Text_;
  std::vector<JsonValue> Elements_;
  std::vector<JsonMember> Members_;
  std::unordered_map<std::string, std::size_t> MemberIndex_;
};

struct JsonMember {
  std::string Name;
  JsonValue Value;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

}  // namespace Vorlinde::Platform
