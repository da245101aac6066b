#include "support/ShellCommand.hpp"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace Vorlinde::Testing {

namespace {
constexpr uid_t kNobody = 65534;
}

CommandOutput Shell(const std::string& command) {
  CommandOutput result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("could not run " + command);
  std::array<char, 4096> buffer;
  for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    result.Output.append(buffer.data(), got);
  const int status = pclose(pipe);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped quote
  // added and the text reopened: a'b becomes 'a'\''b'.
  for (const char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void GiveToNobody(const std::filesystem::path& folder) {
  if (Shell("chown -R 65534:65534 " + Quoted(folder)).ExitCode != 0) throw std::runtime_error("chown failed");
}

std::string RunAsNobody(const std::function<void()>& step) {
  int channel[2];
  if (pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::string message;
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      message = "could not become nobody";
    } else {
      try {
        step();
      } catch (const std::exception& error) {
        message = error.what();
        if (message.empty()) message = "(an error without a message)";
      }
    }
    if (!message.empty() && write(channel[1], message.data(), message.size()) < 0) _exit(2);
    _exit(0);
  }
  close(channel[1]);
  std::string message;
  std::array<char, 4096> buffer;
  for (ssize_t got; (got = read(channel[0], buffer.data(), buffer.size())) > 0;)
    message.append(buffer.data(), static_cast<std::size_t>(got));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return message;
}

}  // namespace Vorlinde::Testing
