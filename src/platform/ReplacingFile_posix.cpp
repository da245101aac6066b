#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/Error.hpp"
#include "platform/ReplacingFile.hpp"
#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"

namespace Vorlinde::Platform {

namespace {

// Large enough that a listing of a big tree takes few writes, small beside the tree.
constexpr std::size_t kBufferSize = 1 << 16;

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::filesystem::path& file) : File_(file), Temporary_(file) {
  Buffer_.reserve(kBufferSize);
}

void ReplacingFile::Append(std::string_view text) {
  if (Buffer_.size() + text.size() > kBufferSize) Flush();
  if (text.size() >= kBufferSize) {
    SystemCall::WriteAll(Temporary_.Fd().Get(), text, File_);
  } else {
    Buffer_.append(text);
  }
}

void ReplacingFile::AppendContentOf(ReplacingFile& other) {
  other.Flush();
  std::vector<char> chunk(kBufferSize);
  for (off_t offset = 0;;) {
    const ssize_t got = pread(other.Temporary_.Fd().Get(), chunk.data(), chunk.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowSystemError(errno, "Could not read back", other.Temporary_.Path());
    if (got == 0) return;
    Append(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    offset += got;
  }
}

void ReplacingFile::Flush() {
  if (Buffer_.empty()) return;
  SystemCall::WriteAll(Temporary_.Fd().Get(), Buffer_, File_);
  Buffer_.clear();
}

void ReplacingFile::Commit() {
  StopIfRequested();
  Flush();
  const int fd = Temporary_.Fd().Get();
  struct stat existing {};
  const bool replaces = lstat(File_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (fchmod(fd, replaces ? (existing.st_mode & 07777) : NewFileMode()) != 0) {
    ThrowSystemError(errno, "Could not set the access rights of", File_);
  }
  if (SystemCall::Fsync(fd) != 0) ThrowSystemError(errno, "Could not write", File_);
  Temporary_.Fd().Close(File_);
  if (SystemCall::Rename(AT_FDCWD, Temporary_.Path().c_str(), AT_FDCWD, File_.c_str(), 0) != 0) {
    ThrowSystemError(errno, "Could not replace", File_);
  }
  Temporary_.Keep();
}

}  // namespace Vorlinde::Platform
