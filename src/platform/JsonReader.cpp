/*
 * Turns JSON text into a value tree by letting nlohmann's event parser drive a builder instead of
 * making its own document. Opened containers wait on a stack; a finished value goes into the
 * innermost one, or becomes the result when none is open. A handler that returns false stops the
 * parse, and ReadJson turns that into an Error carrying the recorded failure text.
 */
#include "platform/JsonReader.hpp"

#include <nlohmann/json.hpp>

#include "platform/Error.hpp"

namespace Vorlinde::Platform {

namespace {

// Deeper documents are refused: the value tree is released recursively, and no file of the
// program nests anywhere near this.
constexpr std::size_t kMaxDepth = 512;

// Builds the value tree from the parser's events, which keep member order and the text of
// numbers that a parsed document would lose.
class TreeBuilder {
 public:
  using number_integer_t = nlohmann::json::number_integer_t;
  using number_unsigned_t = nlohmann::json::number_unsigned_t;
  using number_float_t = nlohmann::json::number_float_t;
  using string_t = nlohmann::json::string_t;
  using binary_t = nlohmann::json::binary_t;

  bool null() { return Put(JsonValue()); }
  bool boolean(bool value) { return Put(JsonValue::Boolean(value)); }
  bool number_integer(number_integer_t value) { return Put(JsonValue::NumberText(std::to_string(value))); }
  bool number_unsigned(number_unsigned_t value) { return Put(JsonValue::NumberText(std::to_string(value))); }
  // The parser's double is ignored in favour of the source text, so 1.50 stays "1.50" and digits
  // beyond double precision survive.
  bool number_float(number_float_t, const string_t& text) { return Put(JsonValue::NumberText(text)); }
  bool string(string_t& value) { return Put(JsonValue::String(std::move(value))); }
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(JsonValue::Object()); }
  bool key(string_t& name) {
    // Names form a stack because an inner object can begin before the outer member has its value.
    // In {"a":{"b":1}} the 1 takes "b", and the closed inner object then takes "a".
    PendingNames_.push_back(std::move(name));
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(JsonValue::Array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    Failure_ = "invalid JSON at byte " + std::to_string(position) + ": " + error.what();
    return false;
  }

  const std::string& Failure() const { return Failure_; }
  JsonValue TakeResult() { return std::move(Result_); }

 private:
  bool Open(JsonValue container) {
    // Checked before the push, so 512 open containers are accepted and the next one is refused.
    if (Open_.size() >= kMaxDepth) {
      Failure_ = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
      return false;
    }
    Open_.push_back(std::move(container));
    return true;
  }

  bool Close() {
    // The container leaves the stack before Put runs, so that Put stores it in its parent and not
    // in itself.
    JsonValue done = std::move(Open_.back());
    Open_.pop_back();
    return Put(std::move(done));
  }

  bool Put(JsonValue value) {
    if (Open_.empty()) {
      Result_ = std::move(value);
    } else if (Open_.back().GetKind() == JsonValue::Kind::Array) {
      Open_.back().Append(std::move(value));
    } else {
      Open_.back().Set(std::move(PendingNames_.back()), std::move(value));
      PendingNames_.pop_back();
    }
    return true;
  }

  std::vector<JsonValue> Open_;
  std::vector<std::string> PendingNames_;
  JsonValue Result_;
  std::string Failure_;
};

}  // namespace

JsonValue ReadJson(std::string_view text, std::string_view source) {
  TreeBuilder builder;
  // The `true` refuses further content after the document, the `false` refuses comments.
  const bool parsed =
      nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, false);
  if (!parsed) {
    std::string message = source.empty() ? std::string() : std::string(source) + ": ";
    message += builder.Failure().empty() ? "invalid JSON" : builder.Failure();
    throw Error(message);
  }
  return builder.TakeResult();
}

}  // namespace Vorlinde::Platform
