/*
 * Converts between UTF-8, UTF-16 and code points, and maps case, with ICU supplying the character
 * data. Text is mostly walked by `ForEachCodePoint`, which hands ill-formed input on as U+FFFD, so
 * the conversions do not fail on bad bytes. `ToLower` and `SimpleLower` depend on the culture read
 * from the environment at each call; the upper-case key and the folding do not, so they give the
 * same result under every culture.
 */
#include "platform/Unicode.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Vorlinde::Platform {

namespace {

template <typename Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t at = 0;
  while (at < length) {
    UChar32 c;
    // U8_NEXT moves `at` past what it read and sets `c` negative for an ill-formed sequence, so
    // the loop advances on bad input too.
    U8_NEXT(bytes, at, length, c);
    visit(c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c));
  }
}

icu::Locale CurrentLocale() {
  const std::string name = CurrentCultureName();
  // Without a culture name the root locale is used, whose case rules belong to no particular
  // language.
  return name.empty() ? icu::Locale::getRoot() : icu::Locale(name.c_str());
}

std::string ToStd(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

// Gives how many bytes follow `lead` and the range allowed for the first of them. The narrowed
// ranges shut out what UTF-8 forbids: after E0 or F0 a low byte would be an overlong form, after
// ED a byte from A0 up would encode a surrogate (ED A0 80 is U+D800), and after F4 a byte from 90
// up would pass U+10FFFF. C0 and C1 could only begin overlong forms, so they give no value, like
// the continuation bytes themselves.
std::optional<Utf8Continuation> Utf8ContinuationOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return Utf8Continuation{1, 0x80, 0xBF};
  if (lead >= 0xE0 && lead <= 0xEF) {
    return Utf8Continuation{2, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
                            static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return Utf8Continuation{3, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
                            static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
  }
  return std::nullopt;
}

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t at = 0;
  while (at < length) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c) { out.push_back(c); });
  return out;
}

std::string EncodeUtf8(char32_t codePoint) {
  char buffer[4];
  int32_t length = 0;
  UBool failed = false;
  // The macro sets `failed` for a surrogate or a value above U+10FFFF; the bytes returned then are
  // U+FFFD in UTF-8.
  U8_APPEND(reinterpret_cast<uint8_t*>(buffer), length, 4, static_cast<UChar32>(codePoint), failed);
  if (failed) return "\xEF\xBF\xBD";
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) out += EncodeUtf8(c);
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c) {
    // A code point above U+FFFF takes two units: U+1F600 becomes D83D DE00.
    if (c > 0xFFFF) {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  });
  return out;
}

std::string FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t at = 0;
  while (at < length) {
    UChar32 c;
    U16_NEXT(text.data(), at, length, c);
    // U16_NEXT joins a proper pair into one code point but returns a lone surrogate as it is, and
    // UTF-8 cannot hold that.
    out += EncodeUtf8(U_IS_SURROGATE(c) ? char32_t{0xFFFD} : static_cast<char32_t>(c));
  }
  return out;
}

std::string CurrentCultureName() {
  // The order is that of POSIX, where LC_ALL overrides the others and an empty variable counts as
  // unset. The first one with a value decides, even when it names no culture.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string name(value);
    // Cuts off the character set and modifier: "de_DE.UTF-8" becomes "de_DE", and "C.UTF-8"
    // becomes "C", which the next line treats as no culture.
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") return "";
    return name;
  }
  return "";
}

std::string ToLower(std::string_view text) {
  icu::UnicodeString value =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // ICU's mapping of whole strings follows the locale and the neighbouring letters, and may change
  // the number of characters, unlike the mapping in `SimpleLower`.
  return ToStd(value.toLower(CurrentLocale()));
}

std::string SimpleLower(std::string_view text) {
  const std::string culture = CurrentCultureName();
  const bool turkic = culture.starts_with("tr") || culture.starts_with("az");
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && !(turkic && text.find('I') != std::string_view::npos)) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
  }
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c) {
    if (turkic && c == U'I') {
      out += EncodeUtf8(U'\u0131');
    } else if (turkic && c == U'\u0130') {
      out += 'i';
    } else {
      out += EncodeUtf8(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
    }
  });
  return out;
}

std::u16string SimpleUpperUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // Listings sort by this key; most names are ASCII, whose mapping needs no table.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    for (const char c : text) out.push_back(static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    return out;
  }
  ForEachCodePoint(text, [&](char32_t c) {
    // Maps one code point to one code point, so U+00DF stays as it is instead of becoming "SS".
    const UChar32 upper = u_toupper(static_cast<UChar32>(c));
    if (upper > 0xFFFF) {
      out.push_back(static_cast<char16_t>(U16_LEAD(upper)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(upper)));
    } else {
      out.push_back(static_cast<char16_t>(upper));
    }
  });
  return out;
}

std::u32string SimpleFold(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c) {
    // Simple folding also keeps the number of code points, so `EqualsIgnoreCase` finds U+00DF and
    // "ss" different.
    out.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
  });
  return out;
}

bool EqualsIgnoreCase(std::string_view left, std::string_view right) { return SimpleFold(left) == SimpleFold(right); }

}  // namespace Vorlinde::Platform
