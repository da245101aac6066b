// Running the standard tools (zip, unzip, chattr) on fixtures, and running a step as a user
// without root's rights.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Vorlinde::Testing {

struct CommandOutput {
  int ExitCode = -1;
  std::string Output;  // standard output and standard error together
};

// Runs `command` with /bin/sh and waits for it.
CommandOutput Shell(const std::string& command);
// `path` in single quotes for a shell command.
std::string Quoted(const std::filesystem::path& path);

// Hands `folder` and everything below it to the unprivileged user "nobody".
void GiveToNobody(const std::filesystem::path& folder);
// Runs `step` in a child process as "nobody", so that file modes bind it as they bind a user.
// Returns the message of the exception `step` raised, or "" when it returned normally.
std::string RunAsNobody(const std::function<void()>& step);

}  // namespace Vorlinde::Testing
