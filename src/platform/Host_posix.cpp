#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "platform/Console.hpp"
#include "platform/Host.hpp"
#include "platform/StopRequest.hpp"
#include "platform/TemporaryFile.hpp"

namespace Vorlinde::Platform {

namespace {

// Sent by the worker thread to the waiting thread when it has ended, so that the process ends
// then rather than at the next look at the lifetime.
constexpr int kWorkerEnded = SIGUSR2;

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, kWorkerEnded);
  return set;
}

struct WorkerState {
  std::mutex Mutex;
  std::condition_variable Finished;
  bool Done = false;
};

}  // namespace

void ApplicationLifetime::StopApplication() {
  {
    // The flag changes under the mutex, so a waiter that has just tested it and is about to sleep
    // cannot miss the notification.
    std::lock_guard lock(Mutex_);
    Stopping_ = true;
  }
  Changed_.notify_all();
}

bool ApplicationLifetime::IsStopping() const {
  std::lock_guard lock(Mutex_);
  return Stopping_;
}

bool ApplicationLifetime::WaitFor(std::chrono::milliseconds duration) const {
  std::unique_lock lock(Mutex_);
  // The result is the predicate's final value: a stop requested before the call gives false at
  // once, and a spurious wake-up just goes on waiting.
  return !Changed_.wait_for(lock, duration, [this] { return Stopping_; });
}

int Host::Run(const Worker& worker, std::chrono::milliseconds shutdownTimeout) {
  // Blocked before the worker starts, so that it inherits the mask and only this thread
  // takes Ctrl+C.
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto state = std::make_shared<WorkerState>();
  const pthread_t waiting = pthread_self();
  std::thread thread([&worker, state, waiting, this] {
    worker(Lifetime_);
    {
      std::lock_guard lock(state->Mutex);
      state->Done = true;
    }
    state->Finished.notify_all();
    pthread_kill(waiting, kWorkerEnded);
  });

  const timespec poll{0, 50'000'000};
  while (!Lifetime_.IsStopping()) {
    siginfo_t info;
    const int signal = sigtimedwait(&signals, &info, &poll);
    if (signal > 0 && signal != kWorkerEnded) {
      RequestStop(signal);
      Lifetime_.StopApplication();
    }
  }
  const int status = StopSignal() == 0 ? 0 : 128 + StopSignal();

  std::unique_lock lock(state->Mutex);
  if (state->Finished.wait_for(lock, shutdownTimeout, [&] { return state->Done; })) {
    lock.unlock();
    thread.join();
    return status;
  }
  // The worker is blocked (waiting for a key, say) and cannot be interrupted safely.
  RemoveLiveTemporaryFiles();
  RestoreTerminal();
  std::cout.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace Vorlinde::Platform
