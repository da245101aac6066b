// The dated one-off tasks, chosen by name (menu key X).
#pragma once

#include <string>
#include <vector>

#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperDay {

// Runs the one-off task that `args[1]` names exactly ("Day-Helper-2023-09-06",
// "Day-Helper-2023-10-10" or "Day-Helper-2023-10-16") on the folder `args[0]`. Raises a plain
// error whose message is the Company setting for any other name, and one saying what is
// missing when there is no name; otherwise raises what the task raises.
void Select(const Models::AppSettings& appSettings, Platform::Logger& logger, const std::vector<std::string>& args);

}  // namespace Vorlinde::Helpers::HelperDay
