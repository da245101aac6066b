// A small application host: runs one worker on its own thread and ends when the worker, or
// Ctrl+C (SIGINT, SIGTERM), asks the application to stop.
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
  // worker to finish, at most `shutdownTimeout`. Returns normally after a normal stop. A
  // worker still busy after the timeout is abandoned: the process ends at once with status 0.
  void Run(const Worker& worker, std::chrono::milliseconds shutdownTimeout = std::chrono::seconds(5));

  ApplicationLifetime& Lifetime() { return Lifetime_; }

 private:
  ApplicationLifetime Lifetime_;
};

}  // namespace Vorlinde::Platform
