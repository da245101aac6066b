/*
 * Classifies code points through ICU and trims UTF-8 text by those classes. Trimming decodes
 * forward from the front and steps back from the end one code point at a time, so a multi-byte
 * blank is removed whole.
 */
#include "platform/CharacterClass.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace Vorlinde::Platform {

namespace {

// The code point that starts at `at`, and where the next one starts.
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t& next) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto index = static_cast<int32_t>(at);
  UChar32 c;
  // ICU moves the index past ill-formed bytes too and reports them as a negative value. The
  // replacement character returned for them is not white space, so trimming stops there.
  U8_NEXT(bytes, index, static_cast<int32_t>(text.size()), c);
  next = static_cast<std::size_t>(index);
  return c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c);
}

// Where the code point that ends just before `end` starts.
std::size_t PreviousStart(std::string_view text, std::size_t end) {
  // Needs `end` above zero. For U+3000 (E3 80 80) it steps back over two continuation bytes to E3.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
  return start;
}

}  // namespace

bool IsWhiteSpace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0; }

bool IsNumberCharacter(char32_t c) {
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = 0;
    if (!IsWhiteSpace(CodePointAt(text, begin, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = PreviousStart(text, end);
    std::size_t next = 0;
    // The decoded character must end exactly at `end`. With a blank followed by a stray 80 byte,
    // the step back lands on the blank, but decoding ends one byte early, so nothing is cut.
    if (start < begin || !IsWhiteSpace(CodePointAt(text, start, next)) || next != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace Vorlinde::Platform
