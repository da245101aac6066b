#include "platform/Environment.hpp"

extern char** environ;

namespace Vorlinde::Platform {

std::vector<std::pair<std::string_view, std::string_view>> EnvironmentVariables() {
  std::vector<std::pair<std::string_view, std::string_view>> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const std::size_t equals = variable.find('=');
    if (equals != std::string_view::npos)
      variables.emplace_back(variable.substr(0, equals), variable.substr(equals + 1));
  }
  return variables;
}

}  // namespace Vorlinde::Platform
