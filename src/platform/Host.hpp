// A small application host: runs one worker on its own thread and ends when the worker, or
// Ctrl+C (SIGINT, SIGTERM), asks the application to stop. A signal also asks the file
// operations to stop at their next safe point (see StopRequest.hpp).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Vorlinde::Platform {

// The application's stop request, shared by the host and its worker.
class ApplicationLifetime {
 public:
  void StopApplication();
  bool IsStopping() const;
  // Waits `duration` or until a stop is requested; returns false when a stop ended the wait.
  bool WaitFor(std::chrono::milliseconds duration) const;

 private:
  mutable std::mutex Mutex_;
  mutable std::condition_variable Changed_;
  bool Stopping_ = false;
};

class Host {
 public:
  using Worker = std::function<void(ApplicationLifetime&)>;

  // Starts `worker` on its own thread and blocks until a stop is requested; then waits for the
  // worker to finish, at most `shutdownTimeout`. Returns the exit status: 0 after a stop the
  // worker asked for, 128 plus the signal's number (130, 143) after one a signal asked for. A
  // worker still busy after the timeout is abandoned: the temporary files it was writing are
  // removed and the process ends at once with that status.
  int Run(const Worker& worker, std::chrono::milliseconds shutdownTimeout = std::chrono::seconds(5));

  ApplicationLifetime& Lifetime() { return Lifetime_; }

 private:
  ApplicationLifetime Lifetime_;
};

}  // namespace Vorlinde::Platform
