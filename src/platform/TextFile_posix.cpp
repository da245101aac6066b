// Reading and writing whole text files through descriptors: rewrites never follow a link, and
// replacements land whole under a temporary name first.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Error.hpp"
#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Platform {

namespace fs = std::filesystem;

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
  SystemCall::WriteAll(replacement.Fd().Get(), text, file);
  replacement.ReplaceInto(file);
}

}  // namespace Vorlinde::Platform
