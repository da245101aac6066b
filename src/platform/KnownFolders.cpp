#include "platform/KnownFolders.hpp"

#include <cstdlib>

#include "platform/Error.hpp"

namespace Vorlinde::Platform {

namespace {

std::filesystem::path Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::filesystem::path() : std::filesystem::path(value);
}

}  // namespace

// A relative XDG_DATA_HOME is to be ignored: resolved against the current folder, it would put
// the user's data wherever the program happened to be started.
std::filesystem::path LocalApplicationDataFolder() {
  const std::filesystem::path dataHome = Variable("XDG_DATA_HOME");
  if (dataHome.is_absolute()) return dataHome;
  const std::filesystem::path home = Variable("HOME");
  if (home.is_absolute()) return home / ".local" / "share";
  throw Error(ErrorKind::Plain, "Neither XDG_DATA_HOME nor HOME names an absolute folder for the user's data!");
}

}  // namespace Vorlinde::Platform
