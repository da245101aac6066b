// A stop asked for from outside (Ctrl+C, SIGTERM), as the file operations see it: they stop at
// the next point where stopping leaves nothing half-done.
#pragma once

#include <exception>

namespace Vorlinde::Platform {

// Raised at a safe point once a stop was asked for. Not an `Error`: a task that catches its own
// failures to go on with the next file must not catch this one.
class RunStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "The run was asked to stop."; }
};

// Records a stop asked for by `signal` (the first one counts). Safe to call from any thread.
void RequestStop(int signal);
// The signal that asked for the stop, or 0 when none did.
int StopSignal();
// Raises `RunStopped` when a stop was asked for. Called between files, never between writing an
// archive and deleting what it holds.
void StopIfRequested();
// Forgets a stop asked for (for tests).
void ClearStopRequest();

}  // namespace Vorlinde::Platform
