/*
 * Turns the bytes of a text file into UTF-8 and splits or joins lines. `DecodeText` picks the
 * encoding by the byte-order mark, passes UTF-16 and UTF-32 to `DecodeWide`, and treats bytes
 * without a mark as UTF-8. The file readers are thin layers over it: bytes, then decoded text,
 * then lines. Splitting accepts three kinds of line break, while joining writes CR LF, so a round
 * trip can change the breaks.
 */
#include "platform/TextFile.hpp"

#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

// substr stops at the end of the bytes, so input shorter than the mark simply compares unequal.
bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

DecodedText DecodeWide(std::string_view bytes, int unitSize, bool bigEndian, TextEncoding encoding) {
  // A length that is no multiple of the unit leaves a broken unit at the end: 5 bytes of UTF-16
  // are 2 units and 1 spare byte.
  bool valid = bytes.size() % static_cast<std::size_t>(unitSize) == 0;
  const std::size_t units = bytes.size() / static_cast<std::size_t>(unitSize);
  auto unitAt = [&](std::size_t index) {
    std::uint32_t value = 0;
    for (int b = 0; b < unitSize; ++b) {
      // Bytes are taken from the most significant down. In little-endian UTF-16, 41 00 is read as
      // 00, then 41, giving 0x0041.
      const auto byte = static_cast<unsigned char>(bytes[index * unitSize + (bigEndian ? b : unitSize - 1 - b)]);
      value = (value << 8) | byte;
    }
    return value;
  };
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t c = unitAt(i);
    if (unitSize == 2 && c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      const std::uint32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half of a surrogate pair carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The extra step of `i` skips the low half, which is already used.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // A surrogate still here had no partner. It becomes U+FFFD, and the unit after it is decoded
    // on its own.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      valid = false;
      c = 0xFFFD;
    }
    text += EncodeUtf8(static_cast<char32_t>(c));
  }
  // The spare bytes at the end become one U+FFFD, however many there are.
  if (!valid && bytes.size() % static_cast<std::size_t>(unitSize) != 0) text += "\xEF\xBF\xBD";
  return {std::move(text), valid, encoding};
}

}  // namespace

DecodedText DecodeText(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    const std::string_view body = bytes.substr(3);
    return {EncodeUtf8(DecodeUtf8(body)), IsValidUtf8(body), TextEncoding::Utf8WithMark};
  }
  // Tested before the UTF-16 mark FF FE, which is also how this one begins. The length is given
  // because the literal contains zero bytes, at which a plain string would end.
  if (StartsWith(bytes, std::string_view("\xFF\xFE\x00\x00", 4))) {
    return DecodeWide(bytes.substr(4), 4, false, TextEncoding::Utf32LittleEndian);
  }
  if (StartsWith(bytes, std::string_view("\x00\x00\xFE\xFF", 4))) {
    return DecodeWide(bytes.substr(4), 4, true, TextEncoding::Utf32BigEndian);
  }
  if (StartsWith(bytes, "\xFF\xFE")) return DecodeWide(bytes.substr(2), 2, false, TextEncoding::Utf16LittleEndian);
  if (StartsWith(bytes, "\xFE\xFF")) return DecodeWide(bytes.substr(2), 2, true, TextEncoding::Utf16BigEndian);
  // Well-formed text is returned byte for byte; otherwise decoding and encoding again puts U+FFFD
  // in place of the ill-formed parts.
  if (IsValidUtf8(bytes)) return {std::string(bytes), true, TextEncoding::Utf8};
  return {EncodeUtf8(DecodeUtf8(bytes)), false, TextEncoding::Utf8};
}

DecodedText ReadText(const fs::path& file) { return DecodeText(ReadAllBytes(file)); }

std::string ReadAllText(const fs::path& file) { return ReadText(file).Text; }

std::vector<std::string> ReadAllLines(const fs::path& file) { return SplitLines(ReadAllText(file)); }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF is one break, so its LF is skipped: "a\r\n\nb" gives "a", an empty line and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only text after the last break makes another line, so "a\n" is one line and empty text is
  // none.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  return JoinLineViews(std::vector<std::string_view>(lines.begin(), lines.end()));
}

std::string JoinLineViews(const std::vector<std::string_view>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

// Unlike `JoinLines`, this keeps one empty line apart from no lines: the first gives a CR LF, the
// second an empty string.
std::string TerminateLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace Vorlinde::Platform
