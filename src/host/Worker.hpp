// The one run of the program: takes the silent switch and a task key out of the arguments,
// checks the folder, shows the menu until an accepted key is chosen, runs that task, logs its
// failure, logs the "Done" line and asks the application to stop.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Console.hpp"
#include "platform/Host.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde {

class Worker {
 public:
  // Takes the first argument that is exactly "s" out of `args` as the silent switch.
  Worker(Platform::Logger& logger, Platform::ApplicationLifetime& lifetime, std::vector<std::string>& args,
         const Models::AppSettings& appSettings);

  // One whole run; never raises. Returns at once, without a task, when the application is
  // asked to stop during the first wait.
  void ExecuteAsync();

  bool IsSilent() const { return IsSilent_; }

 private:
  void ChooseAndRun();
  std::optional<Platform::ConsoleKey> TakeKeyFromArguments();
  bool IsAccepted(Platform::ConsoleKey key) const;
  void LogMenu();
  void LogFailure(const std::exception& error);
  void End();

  std::vector<std::string>& Args_;
  Platform::Logger& Logger_;
  const Models::AppSettings& AppSettings_;
  std::array<Platform::ConsoleKey, 26> ConsoleKeys_;
  Platform::ApplicationLifetime& Lifetime_;
  bool IsSilent_ = false;
};

}  // namespace Vorlinde
