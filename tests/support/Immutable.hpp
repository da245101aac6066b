// A file or folder that nobody, root included, can change or delete while the guard lives: the
// way tests make a delete, a move or a write fail.
#pragma once

#include <filesystem>

#include "support/ShellCommand.hpp"

namespace Vorlinde::Testing {

class Immutable {
 public:
  explicit Immutable(std::filesystem::path path) : Path_(std::move(path)) {
    Set_ = Shell("chattr +i " + Quoted(Path_) + " 2>/dev/null").ExitCode == 0;
  }
  ~Immutable() {
    if (Set_) Shell("chattr -i " + Quoted(Path_));
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;

  // False where the file system or the user cannot set the flag; the test is then skipped.
  bool IsSet() const { return Set_; }

 private:
  std::filesystem::path Path_;
  bool Set_ = false;
};

}  // namespace Vorlinde::Testing
