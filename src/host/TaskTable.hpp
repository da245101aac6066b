// Which task each menu key runs, and with what.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/Console.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde {

// What a task may receive: the logger, the settings, and the remaining argument list whose
// first entry is the folder.
struct TaskRun {
  Platform::Logger& Logger;
  const Models::AppSettings& Settings;
  std::vector<std::string>& Args;

  std::filesystem::path Folder() const { return Args.front(); }
};

// One row of the menu: the key, the line the menu shows for it (none for W, which has no line),
// and its task (none while the task is not built).
struct TaskEntry {
  Platform::ConsoleKey Key;
  const char* MenuLine;
  void (*Run)(TaskRun&);
};

// Every accepted task key, in the order of the menu; the menu, the accepted keys and the
// dispatch all read these rows.
std::span<const TaskEntry> Tasks();

// Runs the task of `key` synchronously. Raises what the task raises; a plain error without a
// message of its own for W, and a not-implemented error naming the key for a task not yet built
// or a key that is not in the table.
void RunTask(Platform::ConsoleKey key, TaskRun& run);

}  // namespace Vorlinde
