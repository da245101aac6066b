// The settings readers on any bytes: the input as a settings file, and its lines as a command
// line. Only errors of the program may come out, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Configuration.hpp"
#include "platform/Error.hpp"

using namespace Vorlinde::Platform;

namespace {

const std::filesystem::path& SettingsFile() {
  static const std::filesystem::path file = [] {
    char folder[] = "/tmp/vorlinde-fuzz-settings-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    return std::filesystem::path(folder) / "appsettings.json";
  }();
  return file;
}

void ReadBack(const Configuration& configuration) {
  for (const char* key : {"Company", "ExcludeSchemes", "PersonCharacters", "a:b"}) {
    (void)configuration.Get(key);
    (void)configuration.GetList(key);
  }
  (void)configuration.HasAnyKey();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
    out << text;
  }
  try {
    Configuration configuration;
    configuration.AddJsonFile(SettingsFile(), false);
    ReadBack(configuration);
  } catch (const Error&) {
  }

  std::vector<std::string> args;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  Configuration commandLine;
  commandLine.AddCommandLine(args);
  ReadBack(commandLine);
  return 0;
}
