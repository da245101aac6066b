/*
 * Wraps the POSIX file calls so that an interrupted call is repeated and a test can make a chosen
 * one fail. The wrappers for writing, flushing, renaming, setting times and closing first ask
 * `Injected`, which counts the call and compares its number with the plan for that kind; opens and
 * reads are not counted. The plans are one static array shared by all threads, filled through
 * `FaultInjection`. `UniqueFd`, `OpenToRead` and `WriteAll` build on the wrappers and turn a
 * failure into an exception naming the file.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Error.hpp"
#include "platform/SystemCall.hpp"

namespace Vorlinde::Platform {

namespace {

// One plan for each enumerator of `FaultInjection::Call`, whose value is the index into the array.
// A new kind of call needs this raised too, or `PlanOf` reads past the end.
constexpr std::size_t kCalls = 5;

// Counts and planned failures, per kind of call. Atomic: the worker thread makes the calls
// while a test thread may plan them.
struct Plan {
  std::atomic<int> Count{0};
  // The number of the call that is to fail, counted from the last reset, not a countdown. Calls
  // are numbered from 1, so 0 plans nothing.
  std::atomic<int> FailAt{0};
  std::atomic<int> Error{0};
  std::atomic<int> TearAt{0};
};

std::array<Plan, kCalls>& Plans() {
  static std::array<Plan, kCalls> plans;
  return plans;
}

Plan& PlanOf(FaultInjection::Call call) { return Plans()[static_cast<std::size_t>(call)]; }

// Counts the call; true when it is the one planned to fail (errno then set).
bool Injected(FaultInjection::Call call) {
  Plan& plan = PlanOf(call);
  // The increment and the read are one atomic step, so two threads cannot get the same number.
  // With 3 calls made, `FailNth(call, 2)` sets `FailAt` to 5: the next call gets 4 and passes, the
  // one after it fails.
  const int number = ++plan.Count;
  if (plan.FailAt.load() != number) return false;
  errno = plan.Error.load();
  return true;
}

// `action` must return a negative value and set errno on failure, as the system calls do. Any
// other errno ends the loop and reaches the caller unchanged.
template <typename Action>
auto RetryOnInterrupt(Action action) {
  decltype(action()) result;
  do result = action();
  while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

void UniqueFd::Reset() {
  if (Fd_ >= 0) ::close(Fd_);
  Fd_ = -1;
}

void UniqueFd::Close(const std::filesystem::path& file) {
  if (Fd_ < 0) return;
  // `Fd_` is emptied before the close, so the destructor does not close the same number again when
  // this raises.
  if (SystemCall::Close(std::exchange(Fd_, -1)) != 0) ThrowSystemError(errno, "Could not write", file);
}

namespace SystemCall {

int Open(const char* path, int flags, mode_t mode) {
  return RetryOnInterrupt([&] { return ::open(path, flags | O_CLOEXEC, mode); });
}

int OpenAt(int folder, const char* name, int flags, mode_t mode) {
  return RetryOnInterrupt([&] { return ::openat(folder, name, flags | O_CLOEXEC, mode); });
}

ssize_t Read(int fd, void* data, std::size_t length) {
  return RetryOnInterrupt([&] { return ::read(fd, data, length); });
}

ssize_t Write(int fd, const void* data, std::size_t length) {
  if (Injected(FaultInjection::Call::Write)) return -1;
  Plan& plan = PlanOf(FaultInjection::Call::Write);
  // `Injected` has just counted this write, so `Count` is its own number here. A torn write of 5
  // bytes puts down 2 and reports 5; a single byte has no half and is written whole.
  if (plan.TearAt.load() == plan.Count.load() && length > 1) {
    const ssize_t put = RetryOnInterrupt([&] { return ::write(fd, data, length / 2); });
    return put < 0 ? put : static_cast<ssize_t>(length);
  }
  return RetryOnInterrupt([&] { return ::write(fd, data, length); });
}

ssize_t ReadAt(int fd, void* data, std::size_t length, off_t offset) {
  return RetryOnInterrupt([&] { return ::pread(fd, data, length, offset); });
}

ssize_t WriteAt(int fd, const void* data, std::size_t length, off_t offset) {
  if (Injected(FaultInjection::Call::Write)) return -1;
  Plan& plan = PlanOf(FaultInjection::Call::Write);
  if (plan.TearAt.load() == plan.Count.load() && length > 1) {
    const ssize_t put = RetryOnInterrupt([&] { return ::pwrite(fd, data, length / 2, offset); });
    return put < 0 ? put : static_cast<ssize_t>(length);
  }
  return RetryOnInterrupt([&] { return ::pwrite(fd, data, length, offset); });
}

int Fsync(int fd) {
  if (Injected(FaultInjection::Call::Fsync)) return -1;
  return RetryOnInterrupt([&] { return ::fsync(fd); });
}

int Close(int fd) {
  if (Injected(FaultInjection::Call::Close)) {
    // The real close may change errno, so the planned error is kept and put back for the caller.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  // Linux closes the descriptor even when close reports EINTR: retrying could close another.
  const int result = ::close(fd);
  return result != 0 && errno == EINTR ? 0 : result;
}

int Rename(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  if (Injected(FaultInjection::Call::Rename)) return -1;
  return RetryOnInterrupt([&] { return ::renameat2(fromFolder, from, toFolder, to, flags); });
}

int SetTimes(int folder, const char* path, const timespec times[2], int flags) {
  if (Injected(FaultInjection::Call::SetTimes)) return -1;
  return RetryOnInterrupt([&] { return ::utimensat(folder, path, times, flags); });
}

int SetTimes(int fd, const timespec times[2]) {
  if (Injected(FaultInjection::Call::SetTimes)) return -1;
  return RetryOnInterrupt([&] { return ::futimens(fd, times); });
}

UniqueFd OpenToRead(const std::filesystem::path& file) {
  UniqueFd descriptor(Open(file.c_str(), O_RDONLY));
  if (!descriptor.IsOpen()) ThrowSystemError(errno, "Could not open", file);
  return descriptor;
}

void WriteAll(int fd, std::string_view data, const std::filesystem::path& file) {
  while (!data.empty()) {
    // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
    // remaining 6.
    const ssize_t put = Write(fd, data.data(), data.size());
    if (put < 0) ThrowSystemError(errno, "Could not write", file);
    data.remove_prefix(static_cast<std::size_t>(put));
  }
}

mode_t NewFileMode() {
  // Read from the process status where it can be: setting the mask to read it back would change
  // it for a moment for every thread.
  const UniqueFd status(Open("/proc/self/status", O_RDONLY));
  char text[4096];
  const ssize_t length = status.IsOpen() ? Read(status.Get(), text, sizeof(text) - 1) : -1;
  if (length > 0) {
    text[length] = '\0';
    // The line break in the pattern ties the match to the start of a line. The pattern is 7
    // characters long, so the number is read from just after the colon, in octal: a mask of 0022
    // gives 0666 & ~0022 = 0644.
    if (const char* line = std::strstr(text, "\nUmask:")) {
      return 0666 & ~static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8));
    }
  }
  // The fallback when the status cannot be read or has no such line: umask returns the old mask
  // only while setting a new one, so the second call restores it.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace SystemCall

namespace FaultInjection {

void FailNth(Call call, int n, int error) {
  Plan& plan = PlanOf(call);
  // The error is stored before the call number, so a thread that meets the planned number finds
  // the error that belongs to it.
  plan.Error = error;
  plan.FailAt = plan.Count.load() + n;
}

void TearNthWrite(int n) {
  Plan& plan = PlanOf(Call::Write);
  plan.TearAt = plan.Count.load() + n;
}

int Count(Call call) { return PlanOf(call).Count.load(); }

void Reset() {
  // Counts and plans are cleared together because plans hold absolute call numbers: a plan for
  // call 5 left behind would strike the fifth call after the reset.
  for (Plan& plan : Plans()) {
    plan.Count = 0;
    plan.FailAt = 0;
    plan.Error = 0;
    plan.TearAt = 0;
  }
}

}  // namespace FaultInjection

}  // namespace Vorlinde::Platform
