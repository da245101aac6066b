#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/Error.hpp"
#include "platform/FileCopy.hpp"
#include "platform/FileSystem.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

void CopyContent(int source, const fs::path& from, int target, const fs::path& to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = SystemCall::Read(source, buffer, sizeof buffer);
    if (got < 0) ThrowSystemError(errno, "Could not read", from);
    if (got == 0) return;
    SystemCall::WriteAll(target, std::string_view(buffer, static_cast<std::size_t>(got)), to);
  }
}

}  // namespace

void CopyOpenFile(const UniqueFd& source, const fs::path& from, const fs::path& to, bool overwrite) {
  struct stat info {};
  if (fstat(source.Get(), &info) != 0) ThrowSystemError(errno, "Could not read the times of", from);
  TemporaryFile copy(to);
  CopyContent(source.Get(), from, copy.Fd().Get(), to);
  if (fchmod(copy.Fd().Get(), info.st_mode & 07777) != 0) {
    ThrowSystemError(errno, "Could not set the access rights of", to);
  }
  const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
  if (SystemCall::SetTimes(copy.Fd().Get(), times) != 0) {
    ThrowSystemError(errno, "Could not set the last-write time of", to);
  }
  if (SystemCall::Fsync(copy.Fd().Get()) != 0) ThrowSystemError(errno, "Could not flush to disk", to);
  copy.Fd().Close(to);
  // The temporary file lies beside `to`, so the rename never crosses a file system.
  if (SystemCall::Rename(AT_FDCWD, copy.Path().c_str(), AT_FDCWD, to.c_str(), overwrite ? 0 : RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) throw Error(ErrorKind::InputOutput, "The target '" + to.string() + "' already exists.");
    ThrowSystemError(errno, overwrite ? "Could not replace" : "Could not move to", to);
  }
  copy.Keep();
}

void CopyFile(const fs::path& from, const fs::path& to, bool overwrite) {
  const UniqueFd source = SystemCall::OpenToRead(from);
  struct stat info {};
  if (fstat(source.Get(), &info) != 0) ThrowSystemError(errno, "Could not read the times of", from);
  if (!S_ISREG(info.st_mode)) throw Error(ErrorKind::InputOutput, "'" + from.string() + "' is not a file.");
  if (!overwrite && EntryExists(to)) {
    throw Error(ErrorKind::InputOutput, "The target '" + to.string() + "' already exists.");
  }
  CopyOpenFile(source, from, to, overwrite);
}

}  // namespace Vorlinde::Platform
