// Weekly archives written side by side: worker threads pack groups of files into archives under
// their temporary names, and the caller takes them, in the order it handed the groups in, to put
// them in place and delete what they hold. Nothing but the caller touches an archive's final
// name, a packed file or the log, so a run looks exactly like one that packs group after group.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ZipArchive.hpp"

namespace Vorlinde::Helpers::HelperZipFilesBy {

// File paths one after the other in one text: a group may hold tens of thousands of files,
// and a string apiece would cost more than the paths themselves.
class PathList {
 public:
  void Add(std::string_view path) {
    Text_.append(path);
    Ends_.push_back(Text_.size());
  }
  std::size_t Size() const { return Ends_.size(); }
  std::string_view operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : Ends_[index - 1];
    return std::string_view(Text_).substr(begin, Ends_[index] - begin);
  }

 private:
  std::string Text_;
  std::vector<std::size_t> Ends_;
};

// One archive to write: its name when the group is handed in, and the files in entry order.
struct PackJob {
  std::filesystem::path Archive;
  PathList Files;
};

// What became of a job. `Writer` is prepared (written, flushed, read back) and not yet in place;
// there is none when no file could be added, or when the job failed.
struct PackedGroup {
  std::optional<Platform::ZipWriter> Writer;
  // The files left out because the archive cannot hold their names, with why, in entry order.
  std::vector<std::pair<std::filesystem::path, std::string>> LeftOut;
  // The error that ended the job (the run's stop included), raised by the caller in its turn.
  std::exception_ptr Failure;
};

// Packs a job in the calling thread as `PackingPool` does on its workers.
PackedGroup PackJobNow(PackJob job);

class PackingPool {
 public:
  // At most `workers` threads (started as jobs arrive, never more than there are jobs), which
  // run ahead of the jobs taken by at most twice their number.
  explicit PackingPool(std::size_t workers);
  // Lets the jobs that run finish, starts no other, and removes the temporary archive of every
  // job not taken.
  ~PackingPool();
  PackingPool(const PackingPool&) = delete;
  PackingPool& operator=(const PackingPool&) = delete;

  // Hands in a job; returns its ticket, counting from 0.
  std::size_t Submit(PackJob job);
  // Waits for the job of `ticket` and hands over its outcome. Tickets are taken in order, each once.
  PackedGroup Take(std::size_t ticket);

 private:
  struct Slot {
    std::optional<PackJob> Job;
    std::optional<PackedGroup> Done;
  };
  void Work();

  std::size_t MaxWorkers_;
  std::size_t Window_;
  std::mutex Mutex_;
  std::condition_variable Changed_;
  std::vector<Slot> Slots_;
  std::size_t Next_ = 0;   // the first job no worker has started
  std::size_t Taken_ = 0;  // the jobs taken so far
  bool Closing_ = false;
  std::vector<std::thread> Workers_;
};

}  // namespace Vorlinde::Helpers::HelperZipFilesBy
