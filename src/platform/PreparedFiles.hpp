// Files written ahead, under their temporary names, and put in place later in the order they
// were written, as if each had been written and put in place in its turn.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ReplacingFile.hpp"

namespace Vorlinde::Platform {

class PreparedFiles {
 public:
  // A file to put in place in its turn; it is removed if the object is destroyed first.
  void AddFile(std::unique_ptr<ReplacingFile> file);
  // Something to do in its turn, between putting files in place (a log line, say).
  void AddStep(std::function<void()> step);
  // The error that stopped the writing: raised in its turn, after the files and steps before it.
  void Fail(std::exception_ptr failure);

  // Waits until the files are on disk, so that putting them in place is quick. Raises nothing: a
  // file that cannot be flushed raises in its turn, as its `Commit` would.
  void Settle();

  // Takes the turns in order: puts each file in place and does each step; then raises the
  // failure, if any. A file that cannot be put in place raises, and those after it are removed.
  void CommitInOrder();

 private:
  // A step, or (without one) the file of the next index among the files.
  std::vector<std::function<void()>> Turns_;
  struct File {
    std::unique_ptr<ReplacingFile> Writer;
    std::exception_ptr Failure;  // of its flush ahead of its turn
  };
  std::vector<File> Files_;
  std::exception_ptr Failure_;
};

}  // namespace Vorlinde::Platform
