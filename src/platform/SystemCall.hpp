// The system calls through which the platform layer changes files, in one place: each retries
// on EINTR, and a test can make the n-th call of a kind fail. Every descriptor the layer opens
// is owned by a `UniqueFd`.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <utility>

struct timespec;

namespace Vorlinde::Platform {

// Owns one descriptor and closes it when destroyed (a close failure there is not reported: use
// `Close` where it matters, after writing).
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : Fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : Fd_(std::exchange(other.Fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      Fd_ = std::exchange(other.Fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return Fd_; }
  bool IsOpen() const { return Fd_ >= 0; }
  // Gives up ownership without closing.
  int Release() { return std::exchange(Fd_, -1); }
  void Reset();
  // Closes the descriptor; raises an input-output error naming `file` when the close reports a
  // failure (a write that did not reach the file). The descriptor is gone either way.
  void Close(const std::filesystem::path& file);

 private:
  int Fd_ = -1;
};

namespace SystemCall {

// open/openat with O_CLOEXEC added, retried on EINTR; -1 and errno on failure.
int Open(const char* path, int flags, mode_t mode = 0);
int OpenAt(int folder, const char* name, int flags, mode_t mode = 0);
// Returns -1 and sets errno on failure, as the calls they stand for; each retries on EINTR.
ssize_t Read(int fd, void* data, std::size_t length);
ssize_t Write(int fd, const void* data, std::size_t length);
// pread/pwrite; a write at an offset counts, and fails or tears, as a write.
ssize_t ReadAt(int fd, void* data, std::size_t length, off_t offset);
ssize_t WriteAt(int fd, const void* data, std::size_t length, off_t offset);
int Fsync(int fd);
int Close(int fd);
int Rename(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
int SetTimes(int folder, const char* path, const timespec times[2], int flags);
int SetTimes(int fd, const timespec times[2]);

// Opens `file` for reading; raises naming it when it cannot.
UniqueFd OpenToRead(const std::filesystem::path& file);

// Writes all of `data`; raises naming `file` when it cannot.
void WriteAll(int fd, std::string_view data, const std::filesystem::path& file);

// The access rights a new regular file gets: 0666 less the process's file-creation mask.
mode_t NewFileMode();

}  // namespace SystemCall

// The test seam of the calls above. Not for use outside tests.
namespace FaultInjection {

enum class Call { Write, Fsync, Rename, SetTimes, Close };

// The n-th call of `call` from now (1 for the next) fails with `error`; the call itself is not
// made, but for a close, which closes the descriptor before it reports the failure.
void FailNth(Call call, int n, int error = 5 /* EIO */);
// The n-th write from now writes only the first half of its bytes and reports them all written,
// as a disk that loses data would.
void TearNthWrite(int n);
// How many calls of `call` were made since the last `Reset`.
int Count(Call call);
// Forgets every planned failure and sets the counts to zero.
void Reset();

}  // namespace FaultInjection

}  // namespace Vorlinde::Platform
