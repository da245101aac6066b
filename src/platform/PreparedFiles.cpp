/*
 * Keeps one list of turns in which an empty function stands for the next entry of a second list of
 * files, so files and steps replay in the order they were added.
 */
#include "platform/PreparedFiles.hpp"

#include <utility>

namespace Vorlinde::Platform {

void PreparedFiles::AddFile(std::unique_ptr<ReplacingFile> file) {
  Files_.push_back({std::move(file), nullptr});
  Turns_.emplace_back();
}

void PreparedFiles::AddStep(std::function<void()> step) { Turns_.push_back(std::move(step)); }

void PreparedFiles::Fail(std::exception_ptr failure) { Failure_ = std::move(failure); }

void PreparedFiles::Settle() {
  for (File& file : Files_) {
    try {
      file.Writer->Settle();
    } catch (...) {
      file.Failure = std::current_exception();
      return;  // the files after it are never put in place
    }
  }
}

void PreparedFiles::CommitInOrder() {
  // Taken out first, so that no turn can be repeated after one raises.
  const std::vector<std::function<void()>> turns = std::exchange(Turns_, {});
  std::size_t next = 0;
  for (const auto& turn : turns) {
    if (turn) {
      turn();
      continue;
    }
    File& file = Files_[next++];
    // A flush failure kept by `Settle` surfaces here, once the earlier turns have taken effect.
    if (file.Failure) std::rethrow_exception(file.Failure);
    file.Writer->Commit();
  }
  Files_.clear();
  if (Failure_) std::rethrow_exception(std::exchange(Failure_, nullptr));
}

}  // namespace Vorlinde::Platform
