// Running the built program on fixture folders: a fresh temporary folder, the eight settings
// as environment variables, TZ pinned, optional keys on standard input and a faked clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vorlinde::Testing {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return Path_; }
  std::filesystem::path operator/(const std::string& name) const { return Path_ / name; }

 private:
  std::filesystem::path Path_;
};

struct RunOptions {
  std::string Input = {};                               // sent to standard input, then it is closed
  std::map<std::string, std::string> Environment = {};  // added to or replacing the defaults
  std::vector<std::string> Unset = {};                  // default variables to leave out
  std::filesystem::path WorkingDirectory = {};          // default: a fresh empty folder
  std::string FakeTime = {};                            // "2024-01-10 12:00:00" runs under faketime
  int InterruptAfterMilliseconds = 0;                   // sends Ctrl+C (SIGINT) after this long
  std::filesystem::path Program = {};                   // default: the built program
  std::vector<std::string> Launcher = {};               // a command that runs the rest of the line
};

struct RunResult {
  int ExitCode = -1;
  std::string Output;                      // standard output
  std::string Errors;                      // standard error
  std::vector<std::string> Lines() const;  // the output split into lines
};

// The default environment: PATH, HOME (a fresh folder), TZ=UTC, LANG=C.UTF-8 and the eight
// settings (Company "Test Company", ExcludeSchemes http/https, ...).
std::map<std::string, std::string> DefaultEnvironment();

// Runs the program with `args` and waits for it to end.
RunResult RunProgram(const std::vector<std::string>& args, const RunOptions& options = {});

// File helpers for fixtures.
void WriteFile(const std::filesystem::path& file, const std::string& content);
std::string ReadFile(const std::filesystem::path& file);
// Sets the last-write time with `touch -d` (the date read in UTC, the zone the program runs in).
void Touch(const std::filesystem::path& file, const std::string& date);
// The last-write time of `path` itself (a link is not followed), to the second.
std::chrono::sys_seconds LastWriteSeconds(const std::filesystem::path& path);
// The names of the entries below `folder`, relative to it, sorted, folders with a trailing "/".
std::vector<std::string> Tree(const std::filesystem::path& folder);

// Files by their path relative to a folder, with their contents.
using Files = std::map<std::string, std::string>;
void WriteFiles(const std::filesystem::path& folder, const Files& files);
// Every file below `folder` (folders themselves left out) with its contents.
Files ReadFiles(const std::filesystem::path& folder);

}  // namespace Vorlinde::Testing
