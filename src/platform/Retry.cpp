/*
 * Repeats an action that raises, sleeping between attempts.
 */
#include "platform/Retry.hpp"

#include <exception>
#include <thread>

#include "platform/StopRequest.hpp"

namespace Vorlinde::Platform {

bool TryRepeatedly(int attempts, std::chrono::milliseconds pause, const std::function<void()>& action) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    try {
      action();
      // The first success ends the loop.
      return true;
    } catch (const RunStopped&) {
      // This handler precedes the general one, so a stop is passed on and never retried.
      throw;
    } catch (const std::exception&) {
      if (attempt < attempts) std::this_thread::sleep_for(pause);
    }
  }
  return false;
}

}  // namespace Vorlinde::Platform
