/*
 * Keeps one process-wide signal number, where 0 means no stop: the first request is recorded, and
 * later ones change nothing until it is cleared.
 */
#include "platform/StopRequest.hpp"

#include <atomic>

namespace Vorlinde::Platform {

namespace {

std::atomic<int>& Signal() {
  static std::atomic<int> signal{0};
  return signal;
}

}  // namespace

void RequestStop(int signal) {
  int none = 0;
  Signal().compare_exchange_strong(none, signal);
}

int StopSignal() { return Signal().load(); }

void StopIfRequested() {
  if (Signal().load() != 0) throw RunStopped();
}

void ClearStopRequest() { Signal() = 0; }

}  // namespace Vorlinde::Platform
