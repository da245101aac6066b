#include "platform/IntegerText.hpp"

#include <charconv>
#include <string>

namespace Vorlinde::Platform {

namespace {

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // Read with the sign in place so that the most negative value fits.
  const std::string signedDigits = (negative ? "-" : "") + std::string(text);
  std::int64_t value = 0;
  const char* end = signedDigits.data() + signedDigits.size();
  const auto [stop, error] = std::from_chars(signedDigits.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace Vorlinde::Platform
