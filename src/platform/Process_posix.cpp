/*
 * Starts a child with `posix_spawn`, joins its standard streams to pipes and serves them from a
 * single thread with `poll`. `RunProcess` finds the program, makes the pipes, spawns, closes its
 * own copies of the child's ends, exchanges data and then waits for the exit status. One deadline,
 * fixed before the spawn, bounds both the exchange and the wait. Descriptors are held by
 * `UniqueFd` members, and an end that is not open makes the matching stream be skipped.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/Error.hpp"
#include "platform/Process.hpp"
#include "platform/SystemCall.hpp"

extern char** environ;

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Pipe {
  UniqueFd Read;
  UniqueFd Write;
};

Pipe MakePipe(const std::string& program) {
  int fds[2];
  // Close-on-exec keeps the original descriptors out of the child; only the copies made by `dup2`
  // survive. A child that inherited the write end of its own input would never see that input end.
  if (pipe2(fds, O_CLOEXEC) != 0) ThrowSystemError(errno, "Could not create a pipe for", program);
  Pipe made;
  made.Read = UniqueFd(fds[0]);
  made.Write = UniqueFd(fds[1]);
  return made;
}

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&Actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&Actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &Actions_; }

 private:
  posix_spawn_file_actions_t Actions_;
};

// The child starts with no blocked signals and the default reaction to a broken pipe, whatever
// this process has set for itself.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&Attributes_);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&Attributes_, &none);
    posix_spawnattr_setsigdefault(&Attributes_, &defaults);
    posix_spawnattr_setflags(&Attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&Attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* Get() { return &Attributes_; }

 private:
  posix_spawnattr_t Attributes_;
};

// Writing to a child that has closed its input must fail with EPIPE here, not end this
// process; the signal is held back on this thread only while the input is fed.
class BrokenPipeHeld {
 public:
  BrokenPipeHeld() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &Previous_);
  }
  ~BrokenPipeHeld() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    const timespec noWait{0, 0};
    // A SIGPIPE raised while blocked stays pending and would be delivered as soon as the old mask
    // returns, so it is taken off first. The zero timeout makes the call return at once when
    // nothing is pending.
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &Previous_, nullptr);
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

 private:
  sigset_t Previous_;
};

bool IsExecutableFile(const fs::path& path) {
  struct stat info {};
  // The regular-file test is needed because folders usually carry execute permission too and would
  // pass `access`.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // This follows the shell's convention: a child ended by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// `output` and `error` are the write ends of the pipes the child's streams go to (-1: none).
pid_t Spawn(const ProcessStartInfo& startInfo, const fs::path& program, int input, int output, int error) {
  SpawnActions actions;
  posix_spawn_file_actions_adddup2(actions.Get(), input, STDIN_FILENO);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(actions.Get(), output, STDOUT_FILENO);
    // Without a separate error pipe both streams share one, which is what keeps their text in
    // order of arrival.
    posix_spawn_file_actions_adddup2(actions.Get(), error >= 0 ? error : output, STDERR_FILENO);
  } else if (!startInfo.InheritOutput) {
    posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(actions.Get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (!startInfo.WorkingDirectory.empty()) {
    posix_spawn_file_actions_addchdir_np(actions.Get(), startInfo.WorkingDirectory.c_str());
  }
  SpawnAttributes attributes;
  std::vector<char*> argv;
  // The child sees the name as it was given, not the path found for it. The pointers borrow from
  // `startInfo`, and the casts are there only because the call takes non-const pointers.
  argv.push_back(const_cast<char*>(startInfo.FileName.c_str()));
  for (const std::string& argument : startInfo.Arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), actions.Get(), attributes.Get(), argv.data(), environ);
  // `posix_spawn` returns the error number instead of setting `errno`.
  if (failed != 0) ThrowSystemError(failed, "Could not start", program);
  return pid;
}

std::chrono::milliseconds Remaining(Clock::time_point deadline) {
  // The cast drops fractions, so less than a whole millisecond left already counts as none.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

// Both members refer to the caller's objects: resetting `From` closes the caller's pipe end, and
// text gathered before a timeout is already in the result.
struct ChildStream {
  UniqueFd& From;
  std::string& Into;
};

// Feeds the input and collects the streams until all are done or the deadline passes.
void Exchange(const std::string& input, UniqueFd& toChild, ChildStream (&streams)[2], Clock::time_point deadline) {
  BrokenPipeHeld held;
  std::size_t written = 0;
  // With nothing to send, closing at once lets a child that reads its input see the end of it.
  if (input.empty()) toChild.Reset();
  char buffer[1 << 14];
  const auto anyOpen = [&] { return toChild.IsOpen() || streams[0].From.IsOpen() || streams[1].From.IsOpen(); };
  while (anyOpen()) {
    const auto left = Remaining(deadline);
    // The ends still open are left for `RunProcess` to close.
    if (left.count() == 0) return;
    pollfd watched[3];
    // A null entry marks the child's input; the others name the stream to read. The slots shift as
    // streams close, so the table is rebuilt on each pass.
    ChildStream* watchedStream[3] = {nullptr, nullptr, nullptr};
    nfds_t count = 0;
    if (toChild.IsOpen()) watched[count++] = {toChild.Get(), POLLOUT, 0};
    for (ChildStream& stream : streams) {
      if (!stream.From.IsOpen()) continue;
      watchedStream[count] = &stream;
      watched[count++] = {stream.From.Get(), POLLIN, 0};
    }
    // The cap of 1000 ms keeps the cast to `int` in range for very long timeouts. With 5000 ms
    // left, `poll` returns after at most 1000 and the loop works out the rest anew.
    const int ready = poll(watched, count, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) ThrowSystemError(errno, "Could not wait for", "the child process");
    if (ready <= 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (watchedStream[i] == nullptr) {
        const ssize_t put = SystemCall::Write(toChild.Get(), input.data() + written, input.size() - written);
        if (put > 0) written += static_cast<std::size_t>(put);
        // A child may close its input early; the write error then ends the feeding without failing
        // the run. Closing after the last byte is what tells the child that its input is complete.
        if ((put < 0 && errno != EAGAIN) || written == input.size()) toChild.Reset();
      } else {
        ChildStream& stream = *watchedStream[i];
        const ssize_t got = SystemCall::Read(stream.From.Get(), buffer, sizeof buffer);
        if (got > 0) {
          stream.Into.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EAGAIN) {
          // Zero bytes mean that no process holds the write end any more. On EAGAIN the stream
          // stays open for the next `poll`.
          stream.From.Reset();
        }
      }
    }
  }
}

// Waits for the child to end, at most until the deadline; a child still running is left be.
std::optional<int> WaitForExit(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    // WNOHANG returns at once, so the deadline can be checked between looks. The status is looked
    // at once even when the deadline has already passed.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return DecodeStatus(status);
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::min(Remaining(deadline), std::chrono::milliseconds(5)));
  }
}

}  // namespace

std::optional<fs::path> FindProgram(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (IsExecutableFile(name)) return fs::path(name);
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry in PATH means the current folder, as the middle one in "/usr/bin::/bin".
    const fs::path candidate = (folder.empty() ? fs::path(".") : fs::path(folder)) / name;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string::npos) return std::nullopt;
    start = end + 1;
  }
}

ProcessResult RunProcess(const ProcessStartInfo& startInfo, std::chrono::milliseconds timeout) {
  const std::optional<fs::path> program = FindProgram(startInfo.FileName);
  if (!program) {
    throw Error(ErrorKind::InputOutput, "Could not start '" + startInfo.FileName + "': no such program.");
  }
  const Clock::time_point deadline = Clock::now() + timeout;
  Pipe input = MakePipe(startInfo.FileName);
  const bool readsOutput = !startInfo.DiscardOutput && !startInfo.InheritOutput;
  Pipe output;
  Pipe error;
  if (readsOutput) output = MakePipe(startInfo.FileName);
  if (readsOutput && startInfo.SeparateError) error = MakePipe(startInfo.FileName);
  const pid_t pid = Spawn(startInfo, *program, input.Read.Get(), output.Write.Get(), error.Write.Get());
  // As long as this process held the write ends, reading would never report the end of the output;
  // holding the read end of the input would hide that the child has closed it.
  input.Read.Reset();
  output.Write.Reset();
  error.Write.Reset();
  // `poll` promises only some room in the pipe. A blocking write of a large input could stall here
  // while the child stalls on its own full output pipe, each waiting for the other.
  fcntl(input.Write.Get(), F_SETFL, O_NONBLOCK);

  ProcessResult result;
  ChildStream streams[2] = {{output.Read, result.Output}, {error.Read, result.ErrorOutput}};
  Exchange(startInfo.StandardInput, input.Write, streams, deadline);
  // A child that outlived the deadline finds its input ended and its output pipes without a
  // reader.
  input.Write.Reset();
  output.Read.Reset();
  error.Read.Reset();
  if (const std::optional<int> code = WaitForExit(pid, deadline)) {
    result.Exited = true;
    result.ExitCode = *code;
  }
  return result;
}

}  // namespace Vorlinde::Platform
