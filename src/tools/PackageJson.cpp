#include "tools/PackageJson.hpp"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/Error.hpp"
#include "platform/IntegerText.hpp"
#include "platform/JsonReader.hpp"

namespace Vorlinde::Models {

namespace {

using namespace std::chrono;
using Json = nlohmann::json;

// Steps over one expected character. A mismatch leaves the position alone, which lets the caller
// test for an optional part and then try another.
bool Take(std::string_view text, std::size_t& at, char expected) {
  if (at >= text.size() || text[at] != expected) return false;
  ++at;
  return true;
}

// Builds the record while the parser walks the document, keeping only the four members: a
// registry document can be large, and everything else in it is skipped without being stored.
class PackageJsonReader : public nlohmann::json_sax<Json> {
 public:
  // Moves the members out, so it can be called once per reader. A document that is just null gives
  // no record, while an empty object gives one whose four members are all unset.
  std::optional<PackageJson> Result() {
    if (IsNull_) return std::nullopt;
    return PackageJson(std::move(Name_), std::move(Times_), std::move(Rev_), std::move(Id_));
  }
  const std::string& Failure() const { return Failure_; }

  bool null() override {
    // Must come before the depth tests: the depth stays 1 throughout a skipped member, so a nested
    // value would otherwise be taken for one of the document's own.
    if (Skipping_ > 0) return true;
    if (Depth_ == 0) return IsNull_ = true;
    if (Depth_ == 1) return SetMember(std::nullopt);
    return Fail("the time of \"" + TimeKey_ + "\" is null");
  }
  bool boolean(bool) override { return Scalar("a boolean"); }
  bool number_integer(number_integer_t) override { return Scalar("a number"); }
  bool number_unsigned(number_unsigned_t) override { return Scalar("a number"); }
  bool number_float(number_float_t, const string_t&) override { return Scalar("a number"); }
  bool binary(binary_t&) override { return Scalar("binary"); }

  bool string(string_t& value) override {
    if (Skipping_ > 0) return true;
    if (Depth_ == 0) return Fail("the document is not an object");
    if (Depth_ == 1) return Member_ == "time" ? Fail("\"time\" is a string, not an object") : SetMember(value);
    const std::optional<PackageTime> time = ParsePackageTime(value);
    if (!time) return Fail("the time of \"" + TimeKey_ + "\" is not a date-time: \"" + value + "\"");
    (*Times_)[TimeKey_] = *time;
    return true;
  }

  bool start_object(std::size_t) override {
    if (!WithinDepthLimit()) return false;
    if (Skipping_ > 0) return ++Skipping_, true;
    if (Depth_ == 0) return Depth_ = 1, true;
    if (Depth_ == 2) return Fail("the time of \"" + TimeKey_ + "\" is an object");
    if (Member_ == "time") {
      Times_.emplace();
      return Depth_ = 2, true;
    }
    if (IsTextMember()) return Fail("\"" + Member_ + "\" is an object, not a string");
    return Skipping_ = 1, true;
  }
  bool end_object() override {
    if (Skipping_ > 0) return --Skipping_, true;
    --Depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (!WithinDepthLimit()) return false;
    if (Skipping_ > 0) return ++Skipping_, true;
    if (Depth_ == 0) return Fail("the document is not an object");
    if (Depth_ == 2) return Fail("the time of \"" + TimeKey_ + "\" is an array");
    if (Member_ == "time" || IsTextMember()) return Fail("\"" + Member_ + "\" is an array");
    return Skipping_ = 1, true;
  }
  bool end_array() override {
    --Skipping_;
    return true;
  }
  bool key(string_t& name) override {
    if (Skipping_ > 0) return true;
    (Depth_ == 1 ? Member_ : TimeKey_) = name;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    return Fail(Platform::JsonLibraryMessage(error.what()));
  }

 private:
  // The one nesting limit of the program's readers, counted over the members skipped as well.
  bool WithinDepthLimit() {
    return static_cast<std::size_t>(Depth_ + Skipping_) < Platform::kJsonMaxDepth ||
           Fail("nested deeper than " + std::to_string(Platform::kJsonMaxDepth) + " levels");
  }

  bool IsTextMember() const { return Member_ == "name" || Member_ == "_rev" || Member_ == "_id"; }

  bool Scalar(const char* what) {
    if (Skipping_ > 0) return true;
    if (Depth_ == 0) return Fail("the document is not an object");
    if (Depth_ == 2) return Fail("the time of \"" + TimeKey_ + "\" is " + what);
    if (Member_ == "time" || IsTextMember()) return Fail("\"" + Member_ + "\" is " + what);
    return true;
  }

  bool SetMember(std::optional<std::string> value) {
    if (Member_ == "name")
      Name_ = std::move(value);
    else if (Member_ == "_rev")
      Rev_ = std::move(value);
    else if (Member_ == "_id")
      Id_ = std::move(value);
    else if (Member_ == "time")
      Times_.reset();
    return true;
  }

  bool Fail(std::string reason) {
    // The first reason wins.
    if (Failure_.empty()) Failure_ = std::move(reason);
    return false;
  }

  int Depth_ = 0;     // 1 inside the document, 2 inside its "time" map
  int Skipping_ = 0;  // nesting inside a member that is not read
  bool IsNull_ = false;
  std::string Member_;
  std::string TimeKey_;
  std::string Failure_;
  std::optional<std::string> Name_, Rev_, Id_;
  std::optional<std::map<std::string, PackageTime>> Times_;
};

}  // namespace

std::int64_t PackageTime::Ticks() const {
  if (!IsUniversal) return Platform::Ticks(Instant);
  return Instant.time_since_epoch().count() + Platform::kTicksAtUnixEpoch;
}

std::optional<PackageTime> ParsePackageTime(std::string_view text) {
  std::size_t at = 0;
  const auto year = Platform::ReadDigits(text, at, 4, 4);
  if (!year || !Take(text, at, '-')) return std::nullopt;
  const auto month = Platform::ReadDigits(text, at, 2, 2);
  if (!month || !Take(text, at, '-')) return std::nullopt;
  const auto day = Platform::ReadDigits(text, at, 2, 2);
  if (!day) return std::nullopt;
  const year_month_day date{std::chrono::year{static_cast<int>(*year)},
                            std::chrono::month{static_cast<unsigned>(*month)},
                            std::chrono::day{static_cast<unsigned>(*day)}};
  // Year 0 is no date of the calendar that ticks count in.
  if (!date.ok() || *year < 1) return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  std::int64_t nanosecond = 0;
  if (Take(text, at, 'T')) {
    const auto h = Platform::ReadDigits(text, at, 2, 2);
    if (!h || !Take(text, at, ':')) return std::nullopt;
    const auto m = Platform::ReadDigits(text, at, 2, 2);
    if (!m) return std::nullopt;
    hour = *h;
    minute = *m;
    if (Take(text, at, ':')) {
      const auto s = Platform::ReadDigits(text, at, 2, 2);
      if (!s) return std::nullopt;
      second = *s;
      if (Take(text, at, '.')) {
        std::int64_t scale = 100'000'000;
        const std::size_t first = at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) {
          nanosecond += (text[at] - '0') * scale;
        }
        if (at == first) return std::nullopt;
      }
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  }

  const auto wallClock =
      sys_days{date} + hours{hour} + minutes{minute} + seconds{second} + Platform::TickDuration{nanosecond / 100};
  if (at == text.size()) {
    return PackageTime{Platform::FromLocal(date, hour, minute, second, nanosecond), false};
  }
  if (Take(text, at, 'Z')) {
    if (at != text.size()) return std::nullopt;
    return PackageTime{Platform::Timestamp{wallClock.time_since_epoch()}, true};
  }
  const char sign = text[at++];
  if (sign != '+' && sign != '-') return std::nullopt;
  const auto offsetHours = Platform::ReadDigits(text, at, 2, 2);
  if (!offsetHours) return std::nullopt;
  int offsetMinutes = 0;
  if (Take(text, at, ':')) {
    const auto m = Platform::ReadDigits(text, at, 2, 2);
    if (!m) return std::nullopt;
    offsetMinutes = *m;
  }
  if (at != text.size() || *offsetHours > 14 || offsetMinutes > 59) return std::nullopt;
  const minutes offset{(*offsetHours * 60 + offsetMinutes) * (sign == '-' ? -1 : 1)};
  return PackageTime{Platform::Timestamp{(wallClock - offset).time_since_epoch()}, false};
}

std::optional<PackageJson> ReadPackageJson(std::string_view json, const std::filesystem::path& source) {
  PackageJsonReader reader;
  // The last two arguments make the parser refuse text after the document and refuse comments.
  if (!Json::sax_parse(json, &reader, Json::input_format_t::json, true, false)) {
    throw Platform::Error("'" + source.string() + "' is not a valid package document: " + reader.Failure());
  }
  return reader.Result();
}

}  // namespace Vorlinde::Models
