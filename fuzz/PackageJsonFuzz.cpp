// Registry documents on any bytes: a record or one of our errors, never a crash; every time
// read gives a tick count.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Error.hpp"
#include "tools/PackageJson.hpp"

using namespace Vorlinde;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto package = Models::ReadPackageJson(text, "/mirror/fuzz/package.json");
    if (package && package->Times) {
      for (const auto& [version, time] : *package->Times) (void)time.Ticks();
    }
  } catch (const Platform::Error&) {
  }
  return 0;
}
