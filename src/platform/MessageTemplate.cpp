/*
 * Fills the holes of a message template from left to right by position; the text inside a hole
 * does not choose its value, and surplus values are ignored.
 */
#include "platform/MessageTemplate.hpp"

namespace Vorlinde::Platform {

std::string RenderTemplate(std::string_view messageTemplate, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(messageTemplate.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < messageTemplate.size(); ++i) {
    const char c = messageTemplate[i];
    const bool doubled = i + 1 < messageTemplate.size() && messageTemplate[i + 1] == c;
    // Tested before holes, so "{{" yields a literal brace.
    if ((c == '{' || c == '}') && doubled) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const std::size_t close = messageTemplate.find('}', i + 1);
      if (close != std::string_view::npos) {
        if (next < values.size()) {
          out += values[next++];
        } else {
          // A hole without a value stays visible: "{A} {B}" with the single value x gives "x {B}".
          out += messageTemplate.substr(i, close - i + 1);
        }
        i = close;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace Vorlinde::Platform
