/*
 * Renders message templates and escapes control characters, each in one pass from left to right.
 * The two are independent: rendering inserts values unescaped, so text must be escaped before it
 * gets here.
 */
#include "platform/MessageTemplate.hpp"

#include <fmt/format.h>

namespace Vorlinde::Platform {

std::string RenderTemplate(std::string_view messageTemplate, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(messageTemplate.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < messageTemplate.size(); ++i) {
    const char c = messageTemplate[i];
    const bool doubled = i + 1 < messageTemplate.size() && messageTemplate[i + 1] == c;
    // Tested before holes, so "{{{x}}}" with the value 5 gives "{5}": a doubled brace, the hole, a
    // doubled brace.
    if ((c == '{' || c == '}') && doubled) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const std::size_t close = messageTemplate.find('}', i + 1);
      if (close != std::string_view::npos) {
        if (next < values.size()) {
          // The inserted value is not scanned again, so braces inside it neither open a hole nor
          // collapse.
          out += values[next++];
        } else {
          out += messageTemplate.substr(i, close - i + 1);
        }
        i = close;
        continue;
      }
    }
    // Also reached by a lone "}" and by a "{" that is never closed; both are kept as text.
    out += c;
  }
  return out;
}

std::string EscapeControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are the two bytes C2 80 to C2 9F in UTF-8.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += fmt::format("\\u{:04X}", byte);
    } else if (c1) {
      out += fmt::format("\\u{:04X}", static_cast<unsigned char>(text[++i]));
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace Vorlinde::Platform
