// The parts of the file operations that need no system call of their own.
#include "platform/FileSystem.hpp"

#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace fs = std::filesystem;

bool NameLess(std::string_view left, std::string_view right) {
  const std::u16string a = SimpleUpperUtf16(left);
  const std::u16string b = SimpleUpperUtf16(right);
  if (a != b) return a < b;
  return left < right;
}

bool SetLastWriteTimeWhenItDiffers(const fs::path& path, Timestamp time) {
  if (Ticks(GetLastWriteTime(path)) == Ticks(time)) return false;
  SetLastWriteTime(path, time);
  return true;
}

}  // namespace Vorlinde::Platform
