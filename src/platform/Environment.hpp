// The variables of the process's environment.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace Vorlinde::Platform {

// Every variable as its name and value, in the order the environment holds them; entries
// without "=" are left out. The views stay valid while the environment is not changed.
std::vector<std::pair<std::string_view, std::string_view>> EnvironmentVariables();

}  // namespace Vorlinde::Platform
