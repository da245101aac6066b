// Reading text files in any of the byte-order-marked encodings and writing them as UTF-8
// without a byte-order mark, with lines joined by or ended with CR LF.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlinde::Platform {

enum class TextEncoding { Utf8, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

struct DecodedText {
  std::string Text;  // UTF-8, the byte-order mark removed; ill-formed input as U+FFFD
  bool Valid;        // false when the bytes were not well-formed in their encoding
  TextEncoding Encoding;
};

// Decodes bytes by their byte-order mark (UTF-8 when there is none).
DecodedText DecodeText(std::string_view bytes);

// The file's bytes. Raises an input-output or access-denied error naming the file.
std::string ReadAllBytes(const std::filesystem::path& file);
DecodedText ReadText(const std::filesystem::path& file);
// The decoded text; ill-formed bytes read as U+FFFD.
std::string ReadAllText(const std::filesystem::path& file);
// The decoded lines, split at CR LF, LF or CR; a final line break ends the last line.
std::vector<std::string> ReadAllLines(const std::filesystem::path& file);
std::vector<std::string> SplitLines(std::string_view text);

// Lines joined with CR LF, no line break after the last.
std::string JoinLines(const std::vector<std::string>& lines);
std::string JoinLineViews(const std::vector<std::string_view>& lines);
// Lines each followed by CR LF, the last one included.
std::string TerminateLines(const std::vector<std::string>& lines);

// Writes `text` into the file in place (created when missing, else truncated), so the file
// keeps its identity and creation time. Raises naming the file, also when it is a symbolic link
// (which is never written through).
void WriteAllText(const std::filesystem::path& file, std::string_view text);
// Writes `text` under a temporary name beside `file` and renames it into place once complete
// and flushed, replacing any file (or link) of that name; a failure leaves the old file as it
// was. A new file gets the permissions the file-creation mask leaves, a replaced one keeps its.
void ReplaceFile(const std::filesystem::path& file, std::string_view text);

}  // namespace Vorlinde::Platform
