// Trying an action again after a pause, a bounded number of times.
#pragma once

#include <chrono>
#include <functional>

namespace Vorlinde::Platform {

// Runs `action` until it returns without raising, at most `attempts` times, pausing `pause`
// after each failure but the last. Returns true when one attempt succeeded, false when all
// failed; what the attempts raised is not passed on, but for a stop asked for (`RunStopped`),
// which ends the attempts.
bool TryRepeatedly(int attempts, std::chrono::milliseconds pause, const std::function<void()>& action);

}  // namespace Vorlinde::Platform
