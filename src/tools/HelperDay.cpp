#include "tools/HelperDay.hpp"

#include "platform/Error.hpp"
#include "tools/day/Helper20230906.hpp"
#include "tools/day/Helper20231010.hpp"
#include "tools/day/Helper20231016.hpp"

namespace Vorlinde::Helpers::HelperDay {

void Select(const Models::AppSettings& appSettings, Platform::Logger& logger, const std::vector<std::string>& args) {
  if (args.size() < 2) {
    throw Platform::Error(
        "The day helper to run must follow the folder: Day-Helper-2023-09-06, Day-Helper-2023-10-10 or "
        "Day-Helper-2023-10-16.");
  }
  const std::filesystem::path folder = args[0];
  if (args[1] == "Day-Helper-2023-09-06") {
    Day::Helper20230906::SaveJson(logger, folder);
  } else if (args[1] == "Day-Helper-2023-10-10") {
    Day::Helper20231010::HgCV(logger, folder);
  } else if (args[1] == "Day-Helper-2023-10-16") {
    Day::Helper20231016::MoveDirectory(logger, folder);
  } else {
    throw Platform::Error(appSettings.Company());
  }
}

}  // namespace Vorlinde::Helpers::HelperDay
