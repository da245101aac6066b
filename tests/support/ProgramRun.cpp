/*
 * Runs a program as a real child process in a scratch folder and returns its exit code and both
 * output streams, beside helpers that build, date and read test folders. RunProgram assembles
 * arguments and environment and stores the input in a file; Spawn ties the child's standard
 * streams to files and waits; Slurp reads them back. Because the output goes to files, the child
 * cannot block on a full pipe during the wait. The scratch folder goes when its TempDir does, so
 * results are copied out first.
 */
#include "support/ProgramRun.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace Vorlinde::Testing {

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& file) {
  // A file that cannot be opened gives an empty string, not an error; callers that must tell the
  // difference check beforehand.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& cwd,
          const fs::path& in, const fs::path& out, const fs::path& err, int interruptAfterMilliseconds = 0) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Actions run in the order they were added, so the streams are opened before the folder changes
  // and relative paths still mean the caller's folder.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> args, envp;
  // Only pointers are stored, so the strings in argv and env must outlive the spawn call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("could not start " + argv[0]);
  if (interruptAfterMilliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(interruptAfterMilliseconds));
    // Until waitpid collects it, even a finished child keeps its pid, so the signal cannot hit
    // another process.
    kill(pid, SIGINT);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal is reported as a shell would: SIGINT is 2, which gives 130.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vorlinde-test-XXXXXX").string();
  // mkdtemp writes the chosen name into pattern, so the path is taken only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  Path_ = pattern;
}

TempDir::~TempDir() {
  // The error code overload keeps the destructor from throwing; what cannot be removed stays
  // behind silently.
  std::error_code ignored;
  fs::remove_all(Path_, ignored);
}

std::vector<std::string> RunResult::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(Output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only PATH comes from the caller's environment, so personal settings cannot change a result.
std::map<std::string, std::string> DefaultEnvironment() {
  const char* path = std::getenv("PATH");
  return {
      {"PATH", path ? path : "/usr/bin:/bin"},
      {"TZ", "UTC"},
      {"LANG", "C.UTF-8"},
      {"Company", "Test Company"},
      {"DefaultNoteType", "note"},
      {"ExcludeDirectoryNames__0", ".git"},
      {"ExcludeSchemes__0", "http"},
      {"ExcludeSchemes__1", "https"},
      {"PersonBirthdayFormat", "yyyy-MM-dd"},
      {"PersonCharacters", "abc"},
      {"PersonTitleFilters", "*"},
      {"WorkingDirectoryName", "Vorlinde"},
  };
}

RunResult RunProgram(const std::vector<std::string>& args, const RunOptions& options) {
  TempDir scratch;
  fs::create_directory(scratch / "home");
  fs::create_directory(scratch / "cwd");
  std::map<std::string, std::string> environment = DefaultEnvironment();
  environment["HOME"] = (scratch / "home").string();
  // Removal comes before the test's own values: a name in both lists ends up set, and HOME can be
  // removed too.
  for (const auto& name : options.Unset) environment.erase(name);
  for (const auto& [name, value] : options.Environment) environment[name] = value;

  std::vector<std::string> argv = options.Launcher;
  // These words must stand right before the program, after any launcher. The leading @ lets the
  // faked clock run on from the given time. The variables are set last and so override the test's
  // own.
  if (!options.FakeTime.empty()) {
    argv.insert(argv.end(), {"faketime", "-f", "@" + options.FakeTime});
    environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
    environment["NO_FAKE_STAT"] = "1";
    // faketime's library is preloaded ahead of the sanitizer runtime of a sanitizer build.
    environment["ASAN_OPTIONS"] = "verify_asan_link_order=0";
  }
  argv.push_back(options.Program.empty() ? std::string(VORLINDE_EXE) : options.Program.string());
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  for (const auto& [name, value] : environment) env.push_back(name + "=" + value);

  WriteFile(scratch / "stdin", options.Input);
  // The default folder vanishes on return; a test that looks at files left there must pass its
  // own.
  const fs::path cwd = options.WorkingDirectory.empty() ? scratch / "cwd" : options.WorkingDirectory;
  RunResult result;
  result.ExitCode = Spawn(argv, env, cwd, scratch / "stdin", scratch / "stdout", scratch / "stderr",
                          options.InterruptAfterMilliseconds);
  result.Output = Slurp(scratch / "stdout");
  result.Errors = Slurp(scratch / "stderr");
  return result;
}

void WriteFile(const fs::path& file, const std::string& content) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("could not write " + file.string());
}

std::string ReadFile(const fs::path& file) {
  if (!fs::exists(file)) throw std::runtime_error("missing " + file.string());
  return Slurp(file);
}

void Touch(const fs::path& file, const std::string& date) {
  // With -h a link gets the date itself, not its target, matching the lstat in LastWriteSeconds.
  const std::vector<std::string> argv{"touch", "-h", "-d", date, file.string()};
  TempDir scratch;
  WriteFile(scratch / "in", "");
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // The caller's TZ is dropped so that the child gets just one.
    if (std::string_view(*e).substr(0, 3) != "TZ=") env.emplace_back(*e);
  }
  env.emplace_back("TZ=UTC");  // the zone the program runs in
  if (Spawn(argv, env, fs::current_path(), scratch / "in", scratch / "out", scratch / "err") != 0) {
    throw std::runtime_error("touch failed: " + Slurp(scratch / "err"));
  }
}

std::chrono::sys_seconds LastWriteSeconds(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) throw std::runtime_error("missing " + path.string());
  return std::chrono::sys_seconds{std::chrono::seconds{info.st_mtime}};
}

std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    std::string name = fs::relative(it->path(), folder).string();
    // A link to a folder gets no slash and is not entered. Sorting follows because directory order
    // is unspecified.
    if (it->is_directory() && !it->is_symlink()) name += "/";
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFiles(const fs::path& folder, const Files& files) {
  for (const auto& [name, content] : files) WriteFile(folder / name, content);
}

Files ReadFiles(const fs::path& folder) {
  Files files;
  for (const std::string& name : Tree(folder)) {
    // Folders are skipped, so an empty one leaves no trace in the result.
    if (!name.ends_with("/")) files[name] = ReadFile(folder / name);
  }
  return files;
}

}  // namespace Vorlinde::Testing
