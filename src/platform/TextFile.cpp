#include "platform/TextFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Error.hpp"
#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

DecodedText DecodeWide(std::string_view bytes, int unitSize, bool bigEndian, TextEncoding encoding) {
  bool valid = bytes.size() % static_cast<std::size_t>(unitSize) == 0;
  const std::size_t units = bytes.size() / static_cast<std::size_t>(unitSize);
  auto unitAt = [&](std::size_t index) {
    std::uint32_t value = 0;
    for (int b = 0; b < unitSize; ++b) {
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
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      valid = false;
      c = 0xFFFD;
    }
    text += EncodeUtf8(static_cast<char32_t>(c));
  }
  if (!valid && bytes.size() % static_cast<std::size_t>(unitSize) != 0) text += "\xEF\xBF\xBD";
  return {std::move(text), valid, encoding};
}

// The mode a new file gets under the process's file-creation mask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

DecodedText DecodeText(std::string_view bytes) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    const std::string_view body = bytes.substr(3);
    return {EncodeUtf8(DecodeUtf8(body)), IsValidUtf8(body), TextEncoding::Utf8WithMark};
  }
  if (StartsWith(bytes, std::string_view("\xFF\xFE\x00\x00", 4))) {
    return DecodeWide(bytes.substr(4), 4, false, TextEncoding::Utf32LittleEndian);
  }
  if (StartsWith(bytes, std::string_view("\x00\x00\xFE\xFF", 4))) {
    return DecodeWide(bytes.substr(4), 4, true, TextEncoding::Utf32BigEndian);
  }
  if (StartsWith(bytes, "\xFF\xFE")) return DecodeWide(bytes.substr(2), 2, false, TextEncoding::Utf16LittleEndian);
  if (StartsWith(bytes, "\xFE\xFF")) return DecodeWide(bytes.substr(2), 2, true, TextEncoding::Utf16BigEndian);
  if (IsValidUtf8(bytes)) return {std::string(bytes), true, TextEncoding::Utf8};
  return {EncodeUtf8(DecodeUtf8(bytes)), false, TextEncoding::Utf8};
}

std::string ReadAllBytes(const fs::path& file) {
  const UniqueFd descriptor(SystemCall::Open(file.c_str(), O_RDONLY));
  if (!descriptor.IsOpen()) ThrowSystemError(errno, "Could not open", file);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = SystemCall::Read(descriptor.Get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) ThrowSystemError(errno, "Could not read", file);
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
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
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

std::string TerminateLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

namespace {

void Rewrite(int fd, std::string_view text, const fs::path& file) {
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) ThrowSystemError(errno, "Could not write", file);
  SystemCall::WriteAll(fd, text, file);
  if (SystemCall::Fsync(fd) != 0) ThrowSystemError(errno, "Could not write", file);
}

std::string ReadFrom(int fd, const fs::path& file) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = SystemCall::Read(fd, buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got < 0) ThrowSystemError(errno, "Could not read", file);
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

void WriteAllText(const fs::path& file, std::string_view text) {
  StopIfRequested();
  // Never through a link: the file rewritten is the one listed, not one elsewhere.
  UniqueFd descriptor(SystemCall::Open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0666));
  if (!descriptor.IsOpen()) ThrowSystemError(errno, "Could not open for writing", file);
  // In place, so that the file keeps its identity and creation time; a write that fails puts the
  // old content back before the failure is raised.
  const std::string old = ReadFrom(descriptor.Get(), file);
  try {
    Rewrite(descriptor.Get(), text, file);
    descriptor.Close(file);
  } catch (const Error&) {
    if (!descriptor.IsOpen()) descriptor = UniqueFd(SystemCall::Open(file.c_str(), O_RDWR | O_NOFOLLOW));
    try {
      if (descriptor.IsOpen()) Rewrite(descriptor.Get(), old, file);
    } catch (const Error&) {
      // The first failure is the one to report.
    }
    throw;
  }
}

void ReplaceFile(const fs::path& file, std::string_view text) {
  StopIfRequested();
  TemporaryFile replacement(file);
  const int fd = replacement.Fd().Get();
  SystemCall::WriteAll(fd, text, file);
  // The replacement keeps the permissions of the file it replaces; a new file gets those the
  // file-creation mask leaves.
  struct stat existing {};
  const bool replaces = lstat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (fchmod(fd, replaces ? (existing.st_mode & 07777) : NewFileMode()) != 0) {
    ThrowSystemError(errno, "Could not set the access rights of", file);
  }
  if (SystemCall::Fsync(fd) != 0) ThrowSystemError(errno, "Could not write", file);
  replacement.Fd().Close(file);
  if (SystemCall::Rename(AT_FDCWD, replacement.Path().c_str(), AT_FDCWD, file.c_str(), 0) != 0) {
    ThrowSystemError(errno, "Could not replace", file);
  }
  replacement.Keep();
}

}  // namespace Vorlinde::Platform
