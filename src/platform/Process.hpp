// Running an outside program: an argument vector (never a shell), standard input fed from a
// text, standard output and error read together, a bounded wait, and a child that is never
// killed.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vorlinde::Platform {

struct ProcessStartInfo {
  // A name without "/" is looked up on PATH; a path is used as it stands.
  std::string FileName;
  std::vector<std::string> Arguments;
  // Empty: the current folder.
  std::filesystem::path WorkingDirectory;
  // Written to the child's standard input, which is then closed.
  std::string StandardInput;
  // Sends the child's output and error to /dev/null instead of reading them, for programs that
  // leave a background copy of themselves holding their output open.
  bool DiscardOutput = false;
  // Leaves the child's output and error on this process's own streams (the console), unread.
  bool InheritOutput = false;
  // Reads the child's error stream apart from its output, into ProcessResult::ErrorOutput.
  bool SeparateError = false;
};

struct ProcessResult {
  // False when the wait ran out first; the child is then left running on its own.
  bool Exited = false;
  // The exit status when the child exited normally; 128 plus the signal number when a signal
  // ended it; -1 when it has not exited.
  int ExitCode = -1;
  // Standard output and error in the order they arrived (empty with DiscardOutput or
  // InheritOutput); only the output with SeparateError.
  std::string Output;
  // Standard error, when read apart from the output.
  std::string ErrorOutput;
};

// The full path of the program `name` would start: `name` itself when it holds a "/", else the
// first executable file of that name on PATH. Nothing when there is none.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

// Starts the program and waits at most `timeout` for it to end, feeding its input and reading
// its output meanwhile. Raises an input-output error naming the program when it cannot be
// started (not found, not executable, no such working folder).
ProcessResult RunProcess(const ProcessStartInfo& startInfo, std::chrono::milliseconds timeout);

}  // namespace Vorlinde::Platform
