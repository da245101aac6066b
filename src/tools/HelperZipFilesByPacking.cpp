#include "tools/HelperZipFilesByPacking.hpp"

#include <algorithm>

#include "platform/Error.hpp"

namespace Vorlinde::Helpers::HelperZipFilesBy {

PackedGroup PackJobNow(PackJob job) {
  PackedGroup packed;
  try {
    Platform::ZipWriter writer = Platform::ZipWriter::Create(job.Archive);
    std::size_t added = 0;
    for (std::size_t index = 0; index < job.Files.Size(); ++index) {
      const std::filesystem::path file(job.Files[index]);
      try {
        writer.AddFile(file.filename().string(), file);
        ++added;
      } catch (const Platform::Error& error) {
        if (error.Kind() != Platform::ErrorKind::NotSupported) throw;
        packed.LeftOut.emplace_back(file, error.Message());
      }
    }
    job.Files = PathList();  // the writer keeps its own copy of each path
    if (added == 0) return packed;
    writer.Prepare();
    packed.Writer.emplace(std::move(writer));
  } catch (...) {
    packed.Failure = std::current_exception();
  }
  return packed;
}

PackingPool::PackingPool(std::size_t workers)
    : MaxWorkers_(std::max<std::size_t>(workers, 1)), Window_(2 * MaxWorkers_) {}

PackingPool::~PackingPool() {
  {
    std::lock_guard lock(Mutex_);
    Closing_ = true;
  }
  Changed_.notify_all();
  for (std::thread& worker : Workers_) worker.join();
  // The slots go with their prepared writers, and so do the temporary archives.
}

std::size_t PackingPool::Submit(PackJob job) {
  std::size_t ticket;
  {
    std::lock_guard lock(Mutex_);
    ticket = Slots_.size();
    Slots_.push_back({std::move(job), std::nullopt});
    if (Workers_.size() < MaxWorkers_ && Workers_.size() < Slots_.size() - Next_) {
      Workers_.emplace_back([this] { Work(); });
    }
  }
  Changed_.notify_all();
  return ticket;
}

PackedGroup PackingPool::Take(std::size_t ticket) {
  std::unique_lock lock(Mutex_);
  Changed_.wait(lock, [&] { return Slots_[ticket].Done.has_value(); });
  PackedGroup packed = std::move(*Slots_[ticket].Done);
  Slots_[ticket].Done.reset();
  Taken_ = std::max(Taken_, ticket + 1);
  lock.unlock();
  Changed_.notify_all();
  return packed;
}

void PackingPool::Work() {
  std::unique_lock lock(Mutex_);
  for (;;) {
    Changed_.wait(lock, [&] { return Closing_ || (Next_ < Slots_.size() && Next_ < Taken_ + Window_); });
    if (Closing_) return;
    const std::size_t ticket = Next_++;
    PackJob job = std::move(*Slots_[ticket].Job);
    Slots_[ticket].Job.reset();
    lock.unlock();
    PackedGroup packed = PackJobNow(std::move(job));
    lock.lock();
    Slots_[ticket].Done.emplace(std::move(packed));
    Changed_.notify_all();
  }
}

}  // namespace Vorlinde::Helpers::HelperZipFilesBy
