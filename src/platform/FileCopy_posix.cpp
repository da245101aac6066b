#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Error.hpp"
#include "platform/FileCopy.hpp"
#include "platform/FileSystem.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

class OpenFile {
 public:
  explicit OpenFile(int fd) : Fd_(fd) {}
  ~OpenFile() {
    if (Fd_ >= 0) close(Fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return Fd_; }
  // The close result, which reports a write the file system could not complete.
  int Close() {
    const int result = close(Fd_);
    Fd_ = -1;
    return result;
  }

 private:
  int Fd_;
};

// Copies the bytes; 0 or the errno of the first failure.
int CopyBytes(int source, int target) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(source, buffer, sizeof buffer);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = write(target, buffer + written, static_cast<std::size_t>(got - written));
      if (put < 0 && errno != EINTR) return errno;
      if (put > 0) written += put;
    }
  }
}

}  // namespace

void CopyFile(const fs::path& from, const fs::path& to, bool overwrite) {
  OpenFile source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) ThrowSystemError(errno, "Could not open", from);
  struct stat info {};
  if (fstat(source.get(), &info) != 0) ThrowSystemError(errno, "Could not read the times of", from);
  if (!S_ISREG(info.st_mode)) throw Error(ErrorKind::InputOutput, "'" + from.string() + "' is not a file.");
  if (!overwrite && EntryExists(to)) {
    throw Error(ErrorKind::InputOutput, "The target '" + to.string() + "' already exists.");
  }

  std::string temporary = to.string() + ".vorlinde-tmp-XXXXXX";
  OpenFile target(mkostemp(temporary.data(), O_CLOEXEC));
  if (target.get() < 0) ThrowSystemError(errno, "Could not create a temporary file beside", to);
  int failure = CopyBytes(source.get(), target.get());
  if (failure == 0 && fchmod(target.get(), info.st_mode & 07777) != 0) failure = errno;
  const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
  if (failure == 0 && futimens(target.get(), times) != 0) failure = errno;
  if (failure == 0 && fsync(target.get()) != 0) failure = errno;
  if (target.Close() != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    unlink(temporary.c_str());
    ThrowSystemError(failure, "Could not copy to", to);
  }
  if (overwrite) {
    if (rename(temporary.c_str(), to.c_str()) != 0) {
      failure = errno;
      unlink(temporary.c_str());
      ThrowSystemError(failure, "Could not replace", to);
    }
    return;
  }
  try {
    Move(temporary, to);
  } catch (...) {
    unlink(temporary.c_str());
    throw;
  }
}

}  // namespace Vorlinde::Platform
