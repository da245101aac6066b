// UTF-8 text as the program holds it, and the culture-dependent operations on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vorlinde::Platform {

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// How a well-formed UTF-8 sequence that starts with `lead` goes on: its number of continuation
// bytes and the range the first of them lies in (the others lie in 0x80..0xBF), so that no
// overlong form, surrogate or code point beyond U+10FFFF passes. Nothing when `lead` cannot
// start a sequence of two or more bytes.
struct Utf8Continuation {
  int Count;
  unsigned char Low, High;
};
std::optional<Utf8Continuation> Utf8ContinuationOf(unsigned char lead);

// Code points of `text`; an ill-formed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
std::string EncodeUtf8(char32_t codePoint);

// UTF-16 code units of `text` (ill-formed sequences as U+FFFD), and back.
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);

// The name of the current culture taken from LC_ALL, LC_CTYPE or LANG ("" for the invariant
// culture, which C and POSIX stand for).
std::string CurrentCultureName();

// Lower-cased under the current culture.
std::string ToLower(std::string_view text);

// Each code point mapped through its simple (one-to-one) lower-case mapping, so that the text
// keeps its length in characters; under a Turkish or Azeri culture "I" gives dotless "ı" and
// "İ" gives "i". For names, where a full mapping would add a combining dot.
std::string SimpleLower(std::string_view text);

// Each code point mapped through its simple (one-to-one) upper-case mapping, as UTF-16 units:
// the key by which file names sort.
std::u16string SimpleUpperUtf16(std::string_view text);
// Each code point mapped through simple case folding: equal for names equal without regard to case.
std::u32string SimpleFold(std::string_view text);

// Equality without regard to case (simple case folding).
bool EqualsIgnoreCase(std::string_view left, std::string_view right);

}  // namespace Vorlinde::Platform
