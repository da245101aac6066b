#include "platform/JsonWriter.hpp"

#include <fmt/format.h>

#include <array>
#include <type_traits>

#include "platform/Unicode.hpp"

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

// Each UTF-16 unit of `units` escaped as the output form says.
template <typename Units>
void AppendUnits(std::string& out, const Units& units) {
  for (const auto codeUnit : units) {
    const auto unit = static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(codeUnit)>>(codeUnit));
    switch (unit) {
      case u'\\':
        out += "\\\\";
        continue;
      case u'\b':
        out += "\\b";
        continue;
      case u'\t':
        out += "\\t";
        continue;
      case u'\n':
        out += "\\n";
        continue;
      case u'\f':
        out += "\\f";
        continue;
      case u'\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    if (NeedsUnicodeEscape(unit)) {
      fmt::format_to(std::back_inserter(out), "\\u{:04X}", static_cast<unsigned>(unit));
    } else {
      out += static_cast<char>(unit);
    }
  }
}

// The ASCII bytes that stand for themselves in the output form.
constexpr std::array<bool, 0x80> kPlainAscii = [] {
  std::array<bool, 0x80> plain{};
  for (std::size_t c = 0; c < plain.size(); ++c) {
    plain[c] = c != '\\' && !NeedsUnicodeEscape(static_cast<char16_t>(c));
  }
  return plain;
}();

void AppendQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  // Most text is ASCII, whose bytes are its UTF-16 units: runs that need no escape are copied
  // whole. From the first byte beyond ASCII on (a character boundary, as all before it is
  // ASCII) the text goes through its UTF-16 units.
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80 && kPlainAscii[byte]) continue;
    out.append(utf8.substr(run, i - run));
    if (byte >= 0x80) {
      AppendUnits(out, ToUtf16(utf8.substr(i)));
      run = utf8.size();
      break;
    }
    AppendUnits(out, utf8.substr(i, 1));
    run = i + 1;
  }
  out.append(utf8.substr(run));
  out += '"';
}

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
