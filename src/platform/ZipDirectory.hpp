// Reading a zip archive from its descriptor without holding its entries: its end records, its
// central directory one header at a time, and each entry's content checked to its last byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ZipFormat.hpp"

struct z_stream_s;

namespace Vorlinde::Platform::ZipDirectory {

// Reads an open archive at offsets through a window, so that headers read one after the other
// cost few calls. Does not own the descriptor.
class ArchiveInput {
 public:
  // Raises an input-output error naming `archive` when its size cannot be read.
  ArchiveInput(int fd, const std::filesystem::path& archive);

  std::uint64_t Size() const { return Size_; }
  // The `length` bytes at `offset`, fewer at the end of the file; valid until the next call.
  // Raises the read error naming the archive.
  std::string_view At(std::uint64_t offset, std::size_t length);

 private:
  int Fd_;
  std::filesystem::path Archive_;
  std::uint64_t Size_ = 0;
  std::string Window_;
  std::uint64_t WindowOffset_ = 0;
};

// Why an archive is not one this program reads.
struct Fault {
  std::string Reason;
};

// The end records of the archive: where its central directory is and how many headers it
// holds. A fault when they are missing, span disks, or do not match where the directory lies
// (it must end where the end records begin).
std::optional<ZipFormat::EndRecord> ReadEnd(ArchiveInput& input, Fault& fault);

// Calls `each` with every header of the central directory, in order; stops early when `each` returns false. A fault
// when the headers are cut short, lie outside the directory or are not as many as the end record says.
bool ForEachCentralEntry(ArchiveInput& input, const ZipFormat::EndRecord& end,
                         const std::function<bool(const ZipFormat::CentralEntry&)>& each, Fault& fault);

// Reads entries to their end, with one inflate state for all of them.
class EntryChecker {
 public:
  EntryChecker();
  ~EntryChecker();
  EntryChecker(const EntryChecker&) = delete;
  EntryChecker& operator=(const EntryChecker&) = delete;

  // True when the entry of `entry` reads back whole: its local header carries the same name,
  // method and (unless it is followed by a data descriptor) CRC, its content lies before the
  // central directory at `directoryOffset`, and it inflates (or is stored) to exactly its size
  // with its CRC-32. Encrypted entries and other methods do not read back.
  bool ReadsBack(ArchiveInput& input, const ZipFormat::CentralEntry& entry, std::uint64_t directoryOffset);

 private:
  bool Inflates(ArchiveInput& input, std::uint64_t start, const ZipFormat::EntryRecord& record);
  bool IsStored(ArchiveInput& input, std::uint64_t start, const ZipFormat::EntryRecord& record);

  z_stream_s* Stream_;
  std::string Output_;
};

}  // namespace Vorlinde::Platform::ZipDirectory
