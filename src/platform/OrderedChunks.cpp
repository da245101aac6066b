#include "platform/OrderedChunks.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Vorlinde::Platform {

namespace {

// One buffer of the ring: the chunk it holds (when formatted) and its text.
struct Slot {
  std::size_t Chunk = 0;
  bool Ready = false;
  std::string Text;
  std::exception_ptr Failure;
};

class ChunkRing {
 public:
  ChunkRing(std::size_t chunks, std::size_t window) : Chunks_(chunks), Slots_(window) {}

  // For a worker: the next chunk to format, once its buffer is free; false when none is left.
  bool Claim(std::size_t& chunk) {
    std::unique_lock lock(Mutex_);
    Changed_.wait(lock, [&] { return Stopping_ || Next_ >= Chunks_ || Next_ < Consumed_ + Slots_.size(); });
    if (Stopping_ || Next_ >= Chunks_) return false;
    chunk = Next_++;
    return true;
  }
  // The buffer of `chunk`, which only the worker that claimed it touches until it is ready.
  Slot& SlotOf(std::size_t chunk) { return Slots_[chunk % Slots_.size()]; }
  void MarkReady(std::size_t chunk, std::exception_ptr failure) {
    {
      std::lock_guard lock(Mutex_);
      Slot& slot = SlotOf(chunk);
      slot.Chunk = chunk;
      slot.Failure = std::move(failure);
      slot.Ready = true;
    }
    Changed_.notify_all();
  }
  // For the caller: waits until `chunk` is formatted.
  Slot& WaitFor(std::size_t chunk) {
    std::unique_lock lock(Mutex_);
    Changed_.wait(lock, [&] { return SlotOf(chunk).Ready && SlotOf(chunk).Chunk == chunk; });
    return SlotOf(chunk);
  }
  // Gives the buffer of `chunk` back for a later chunk.
  void Release(std::size_t chunk) {
    {
      std::lock_guard lock(Mutex_);
      SlotOf(chunk).Ready = false;
      Consumed_ = chunk + 1;
    }
    Changed_.notify_all();
  }
  void Stop() {
    {
      std::lock_guard lock(Mutex_);
      Stopping_ = true;
    }
    Changed_.notify_all();
  }

 private:
  std::size_t Chunks_;
  std::vector<Slot> Slots_;
  std::mutex Mutex_;
  std::condition_variable Changed_;
  std::size_t Next_ = 0;      // the first chunk no worker has claimed
  std::size_t Consumed_ = 0;  // the chunks handed to the caller
  bool Stopping_ = false;
};

// Stops and joins the workers however the caller leaves.
class Workers {
 public:
  explicit Workers(ChunkRing& ring) : Ring_(ring) {}
  ~Workers() {
    Ring_.Stop();
    for (std::thread& thread : Threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  void Start(std::function<void()> work) { Threads_.emplace_back(std::move(work)); }

 private:
  ChunkRing& Ring_;
  std::vector<std::thread> Threads_;
};

// Beyond a few workers the one thread that hands the text on is the limit, and each further
// worker only holds more text in memory.
constexpr std::size_t kMostWorkers = 8;

std::size_t WorkerCount(std::size_t chunks) {
  const std::size_t cores = std::max<std::size_t>(std::thread::hardware_concurrency(), 2);
  return std::min({chunks, cores - 1, kMostWorkers});
}

}  // namespace

void FormatInOrder(std::size_t count, std::size_t chunkSize,
                   const std::function<void(std::size_t begin, std::size_t end, std::string& out)>& format,
                   const std::function<void(std::string_view text)>& consume) {
  chunkSize = std::max<std::size_t>(chunkSize, 1);
  const std::size_t chunks = (count + chunkSize - 1) / chunkSize;
  const auto bounds = [&](std::size_t chunk, std::size_t& begin, std::size_t& end) {
    begin = chunk * chunkSize;
    end = std::min(count, begin + chunkSize);
  };
  if (chunks <= 1) {
    std::string text;
    if (chunks == 1) format(0, count, text);
    if (chunks == 1) consume(text);
    return;
  }
  const std::size_t workers = WorkerCount(chunks);
  ChunkRing ring(chunks, workers + 2);
  Workers threads(ring);
  for (std::size_t i = 0; i < workers; ++i) {
    threads.Start([&] {
      std::size_t chunk = 0;
      while (ring.Claim(chunk)) {
        Slot& slot = ring.SlotOf(chunk);
        slot.Text.clear();
        std::exception_ptr failure;
        try {
          std::size_t begin = 0, end = 0;
          bounds(chunk, begin, end);
          format(begin, end, slot.Text);
        } catch (...) {
          failure = std::current_exception();
        }
        ring.MarkReady(chunk, failure);
      }
    });
  }
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    Slot& slot = ring.WaitFor(chunk);
    if (slot.Failure) std::rethrow_exception(slot.Failure);
    consume(slot.Text);
    ring.Release(chunk);
  }
}

}  // namespace Vorlinde::Platform
