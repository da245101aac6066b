#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Error.hpp"
#include "platform/FixedLocations.hpp"

namespace Vorlinde::Platform {

namespace fs = std::filesystem;

fs::path ProgramDirectory() {
  std::string target(4096, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    if (length < 0) ThrowSystemError(errno, "Could not read", "/proc/self/exe");
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return fs::path(target).parent_path();
    }
    target.resize(target.size() * 2);
  }
}

fs::path LocalApplicationDataDirectory() {
  // Relative values are ignored, as the base-directory convention asks.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && fs::path(data).is_absolute()) {
    return fs::path(data);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute()) {
    return fs::path(home) / ".local" / "share";
  }
  throw Error(ErrorKind::NotSupported, "Neither XDG_DATA_HOME nor HOME names an absolute folder.");
}

fs::path ProgramFilesX86Directory() { return "/opt"; }

}  // namespace Vorlinde::Platform
