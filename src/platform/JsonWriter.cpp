#include "platform/JsonWriter.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace Vorlinde::Platform {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

constexpr bool NeedsUnicodeEscape(char16_t unit) {
  if (unit < 0x20 || unit >= 0x7F) return true;
  switch (unit) {
    case u'"':
    case u'&':
    case u'\'':
    case u'+':
    case u'<':
    case u'>':
    case u'`':
      return true;
    default:
      return false;
  }
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendUnicodeEscape(std::string& out, char16_t unit) {
  const char escape[6] = {'\\',
                          'u',
                          kHexDigits[(unit >> 12) & 0xF],
                          kHexDigits[(unit >> 8) & 0xF],
                          kHexDigits[(unit >> 4) & 0xF],
                          kHexDigits[unit & 0xF]};
  out.append(escape, sizeof escape);
}

// One UTF-16 unit escaped as the output form says.
void AppendUnit(std::string& out, char16_t unit) {
  switch (unit) {
    case u'\\':
      out += "\\\\";
      return;
    case u'\b':
      out += "\\b";
      return;
    case u'\t':
      out += "\\t";
      return;
    case u'\n':
      out += "\\n";
      return;
    case u'\f':
      out += "\\f";
      return;
    case u'\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (NeedsUnicodeEscape(unit)) {
    AppendUnicodeEscape(out, unit);
  } else {
    out += static_cast<char>(unit);
  }
}

// The bytes that stand for themselves in the output form: ASCII but for the escaped ones.
constexpr std::array<bool, 0x100> kPlainByte = [] {
  std::array<bool, 0x100> plain{};
  for (std::size_t c = 0; c < 0x80; ++c) plain[c] = c != '\\' && !NeedsUnicodeEscape(static_cast<char16_t>(c));
  return plain;
}();

// Decodes the character at `at` as ICU does everywhere else in the program, so an ill-formed
// sequence gives the same U+FFFD (and takes the same bytes) as a conversion to UTF-16 would.
void AppendCharacterAt(std::string& out, std::string_view utf8, std::size_t& at) {
  // No character takes more than four bytes.
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data() + at);
  const auto length = static_cast<int32_t>(std::min<std::size_t>(utf8.size() - at, 4));
  int32_t taken = 0;
  UChar32 c;
  U8_NEXT(bytes, taken, length, c);
  at += static_cast<std::size_t>(taken);
  if (c < 0) c = 0xFFFD;
  if (c > 0xFFFF) {
    AppendUnicodeEscape(out, static_cast<char16_t>(U16_LEAD(c)));
    AppendUnicodeEscape(out, static_cast<char16_t>(U16_TRAIL(c)));
  } else {
    AppendUnit(out, static_cast<char16_t>(c));
  }
}

void AppendQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  // Most text is plain ASCII: runs that need no escape are copied whole.
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t run = at;
    while (at < utf8.size() && kPlainByte[static_cast<unsigned char>(utf8[at])]) ++at;
    out.append(utf8.data() + run, at - run);
    if (at < utf8.size()) AppendCharacterAt(out, utf8, at);
  }
  out += '"';
}

// Starts a new line rather than ending one, so nothing follows the final bracket. Depth 2 gives
// the line break and four spaces.
void AppendIndent(std::string& out, int depth) {
  out += kLineBreak;
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void AppendValue(std::string& out, const JsonValue& value, int depth) {
  switch (value.GetKind()) {
    case JsonValue::Kind::Null:
      out += "null";
      return;
    case JsonValue::Kind::Boolean:
      out += value.AsBoolean() ? "true" : "false";
      return;
    case JsonValue::Kind::Number:
      out += value.Text();
      return;
    case JsonValue::Kind::String:
      AppendQuoted(out, value.Text());
      return;
    case JsonValue::Kind::Array: {
      const auto& elements = value.Elements();
      out += '[';
      for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) out += ',';
        AppendIndent(out, depth + 1);
        AppendValue(out, elements[i], depth + 1);
      }
      // The closing bracket returns to the parent's indentation; an empty array skips this and
      // stays "[]" on one line.
      if (!elements.empty()) AppendIndent(out, depth);
      out += ']';
      return;
    }
    case JsonValue::Kind::Object: {
      const auto& members = value.Members();
      out += '{';
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        AppendIndent(out, depth + 1);
        AppendQuoted(out, members[i].Name);
        out += ": ";
        AppendValue(out, members[i].Value, depth + 1);
      }
      if (!members.empty()) AppendIndent(out, depth);
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string WriteJson(const JsonValue& value) {
  std::string out;
  AppendValue(out, value, 0);
  return out;
}

void AppendJson(std::string& out, const JsonValue& value, int depth) { AppendValue(out, value, depth); }

void AppendJsonString(std::string& out, std::string_view utf8) { AppendQuoted(out, utf8); }

std::string QuoteJsonString(std::string_view utf8) {
  std::string out;
  AppendQuoted(out, utf8);
  return out;
}

}  // namespace Vorlinde::Platform
