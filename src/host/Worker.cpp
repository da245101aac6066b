/*
 * Carries one run from the argument list to the final wait for Enter. The constructor takes the
 * silent switch out first; ExecuteAsync then hands over to ChooseAndRun, which shortens the same
 * shared list until its first entry is the folder. A failure raised there is logged and End
 * follows, whereas a stop skips End.
 */
#include "host/Worker.hpp"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>

#include "host/TaskTable.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/StopRequest.hpp"
#include "tools/HelperILMerge.hpp"

namespace Vorlinde {

namespace {

namespace fs = std::filesystem;
using Platform::ConsoleKey;

// Copies one key per table row, so the table may hold at most 26 rows: transform does not check
// the room in the array.
std::array<ConsoleKey, 26> AcceptedKeys() {
  std::array<ConsoleKey, 26> keys{};
  std::ranges::transform(Tasks(), keys.begin(), &TaskEntry::Key);
  return keys;
}

// Shells add a "/" when completing a folder name; path arithmetic on it goes wrong.
std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// With "/x/My.Lib" this looks for "/x/My.Lib/My.Lib.dll"; += appends to the name, where replacing
// the extension would give "My.dll". A file-system error counts as a no.
bool HoldsLibraryNamedAfterItself(const fs::path& folder) {
  std::error_code ignored;
  if (!fs::is_directory(folder, ignored)) return false;
  fs::path library = folder / folder.filename();
  library += ".dll";
  return fs::is_regular_file(library, ignored);
}

}  // namespace

Worker::Worker(Platform::Logger& logger, Platform::ApplicationLifetime& lifetime, std::vector<std::string>& args,
               const Models::AppSettings& appSettings)
    : Args_(args), Logger_(logger), AppSettings_(appSettings), ConsoleKeys_(AcceptedKeys()), Lifetime_(lifetime) {
  if (const auto silent = std::find(Args_.begin(), Args_.end(), "s"); silent != Args_.end()) {
    IsSilent_ = true;
    Args_.erase(silent);
  }
}

void Worker::ExecuteAsync() {
  if (Lifetime_.IsStopping() || !Lifetime_.WaitFor(std::chrono::milliseconds(500))) return;
  try {
    ChooseAndRun();
  } catch (const Platform::RunStopped&) {
    // Asked to stop by a signal: the task stopped between two files and removed what it was
    // writing; there is no one to press Enter.
    Logger_.Warning("The run stopped: {signal} was received", Platform::StopSignal() == SIGINT ? "SIGINT" : "SIGTERM");
    return;
  } catch (const std::exception& error) {
    LogFailure(error);
  }
  End();
}

void Worker::ChooseAndRun() {
  std::optional<ConsoleKey> key = TakeKeyFromArguments();
  if (Args_.empty()) {
    Logger_.Information("Must pass a argument!");
    return;
  }
  // Must come before the folder is used: filename() of "/x/Lib/" is empty, which would make the
  // library check look for ".dll".
  Args_.front() = WithoutTrailingSeparator(Args_.front());
  const fs::path folder = Args_.front();
  // The merge needs no task, so a key given in the arguments is dropped here.
  if (HoldsLibraryNamedAfterItself(folder)) {
    Helpers::HelperILMerge::ILMerge(folder);
    return;
  }
  std::error_code ignored;
  if (!fs::is_directory(folder, ignored)) throw Platform::Error(Args_.front());
  // Bounded like every counting loop; a closed input raises before the bound matters.
  for (int repetition = 0; repetition < INT_MAX; ++repetition) {
    if (key && IsAccepted(*key)) break;
    LogMenu();
    key = Platform::ReadKey(true).Key;
    Logger_.Information(" ");
  }
  if (!key) return;
  TaskRun run{Logger_, AppSettings_, Args_};
  RunTask(*key, run);
}

// The key may stand at any position and the first accepted one wins. Returning right after the
// erase matters, because erase invalidates the iterator.
std::optional<ConsoleKey> Worker::TakeKeyFromArguments() {
  for (auto entry = Args_.begin(); entry != Args_.end(); ++entry) {
    const std::optional<ConsoleKey> key = Platform::ParseKeyArgument(*entry);
    if (key && IsAccepted(*key)) {
      Args_.erase(entry);
      return key;
    }
  }
  return std::nullopt;
}

bool Worker::IsAccepted(ConsoleKey key) const {
  return std::find(ConsoleKeys_.begin(), ConsoleKeys_.end(), key) != ConsoleKeys_.end();
}

void Worker::LogMenu() {
  for (const TaskEntry& task : Tasks()) {
    if (task.MenuLine != nullptr) Logger_.Information(task.MenuLine);
  }
}

void Worker::LogFailure(const std::exception& error) {
  const auto* own = dynamic_cast<const Platform::Error*>(&error);
  // Platform::Error alone brings a stack trace; for another exception that field stays empty.
  Logger_.Error("{Message}{NewLine}{StackTrace}", own != nullptr ? own->Message() : std::string(error.what()),
                Platform::LineBreak{}, own != nullptr ? own->StackTrace() : std::string());
}

void Worker::End() {
  if (IsSilent_) {
    Logger_.Information("Done. Bye");
  } else {
    Logger_.Information("Done. Press 'Enter' to end");
    try {
      Platform::ReadLine();
    } catch (const std::exception& error) {
      // A failed read is logged here so that StopApplication below is still reached.
      LogFailure(error);
    }
  }
  Lifetime_.StopApplication();
}

}  // namespace Vorlinde
