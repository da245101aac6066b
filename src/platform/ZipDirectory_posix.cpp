/*
 * Checks an archive from its end towards its entries, with ArchiveInput as the one way to the
 * bytes. ReadEnd finds the directory and makes sure that it ends where the end records begin;
 * ForEachCentralEntry relies on that and walks the headers; EntryChecker follows one header to its
 * content and compares size and CRC-32. Views from ArchiveInput share a single window, so each
 * must be used up before the next read. A malformed archive gives a fault or false, while a failed
 * read raises an error.
 */
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

#include "platform/Error.hpp"
#include "platform/SystemCall.hpp"
#include "platform/ZipDirectory.hpp"

namespace Vorlinde::Platform::ZipDirectory {

namespace {

using namespace ZipFormat;

// Both the least amount read ahead and the size of the inflate buffer, 262144 bytes. The longest
// central header, 46 bytes plus three parts of at most 65535, is 196651 bytes and fits in one
// window.
constexpr std::size_t kWindowSize = 256 << 10;
constexpr std::uint32_t kUnknown32 = 0xFFFFFFFF;

}  // namespace

ArchiveInput::ArchiveInput(int fd, const std::filesystem::path& archive) : Fd_(fd), Archive_(archive) {
  struct stat info {};
  if (fstat(fd, &info) != 0) ThrowSystemError(errno, "Could not read", archive);
  Size_ = static_cast<std::uint64_t>(info.st_size);
}

std::string_view ArchiveInput::At(std::uint64_t offset, std::size_t length) {
  if (offset >= Size_) return {};
  // With the offset below the file size and the length cut to what remains, offset + length cannot
  // wrap in the test that follows.
  length = static_cast<std::size_t>(std::min<std::uint64_t>(length, Size_ - offset));
  if (offset >= WindowOffset_ && offset + length <= WindowOffset_ + Window_.size()) {
    return std::string_view(Window_).substr(static_cast<std::size_t>(offset - WindowOffset_), length);
  }
  // Reads ahead to a full window or the end of the file: a 46-byte request at offset 1000 of a
  // 5000-byte file loads 4000 bytes, which then serve the following headers.
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(length, kWindowSize), Size_ - offset));
  Window_.resize(wanted);
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t read = SystemCall::ReadAt(Fd_, Window_.data() + got, wanted - got, static_cast<off_t>(offset + got));
    if (read < 0) ThrowSystemError(errno, "Could not read", Archive_);
    // The file has become shorter than when its size was taken; the caller gets the bytes that are
    // left.
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
  }
  Window_.resize(got);
  WindowOffset_ = offset;
  return std::string_view(Window_).substr(0, std::min(length, got));
}

std::optional<EndRecord> ReadEnd(ArchiveInput& input, Fault& fault) {
  const std::uint64_t size = input.Size();
  // The end record is followed by a comment of limited length, so it must start within this many
  // bytes of the end. A shorter file is taken whole.
  const std::uint64_t tailLength = std::min<std::uint64_t>(size, kEndSize + kMaxCommentSize);
  const std::string tail(input.At(size - tailLength, static_cast<std::size_t>(tailLength)));
  std::optional<ClassicEnd> classic = FindEnd(tail, size);
  if (!classic) {
    fault.Reason = "it has no end of central directory record";
    return std::nullopt;
  }
  EndRecord end = std::move(classic->End);
  if (classic->Zip64Locator) {
    const std::uint64_t locatorOffset = *classic->Zip64Locator;
    const std::optional<std::uint64_t> zip64End = ReadZip64Locator(input.At(locatorOffset, kZip64LocatorSize));
    // The record must lie wholly before its locator. Testing the order first keeps the unsigned
    // subtraction from wrapping.
    if (!zip64End || *zip64End > locatorOffset || locatorOffset - *zip64End < kZip64EndSize ||
        !ReadZip64End(input.At(*zip64End, kZip64EndSize), end)) {
      fault.Reason = "its ZIP64 end of central directory record is not readable";
      return std::nullopt;
    }
    // The directory must now end at the ZIP64 record, which comes before the classic one.
    end.EndOffset = *zip64End;
  }
  // Compared by subtraction, since adding a forged offset and size could wrap round to a match.
  // Offset 900 and size 100 fit end records at 1000; bytes put in front of the archive without
  // adjusting its offsets make this fail.
  if (end.DirectoryOffset > end.EndOffset || end.EndOffset - end.DirectoryOffset != end.DirectorySize) {
    fault.Reason = "its central directory is not where its end record says";
    return std::nullopt;
  }
  return end;
}

bool ForEachCentralEntry(ArchiveInput& input, const EndRecord& end,
                         const std::function<bool(const CentralEntry&)>& each, Fault& fault) {
  std::uint64_t at = end.DirectoryOffset;
  const std::uint64_t stop = end.DirectoryOffset + end.DirectorySize;
  for (std::uint64_t index = 0; index < end.Entries; ++index) {
    // The fixed part is read first because it tells how long the whole header is. Here at never
    // passes stop, so the remainder does not wrap.
    const std::optional<std::size_t> size =
        stop - at >= kCentralHeaderSize ? CentralHeaderSize(input.At(at, kCentralHeaderSize)) : std::nullopt;
    const std::string_view bytes = size && *size <= stop - at ? input.At(at, *size) : std::string_view();
    const std::optional<CentralEntry> entry = bytes.empty() ? std::nullopt : ReadCentralHeader(bytes);
    if (!entry) {
      fault.Reason = "central directory header " + std::to_string(index) + " is not readable";
      return false;
    }
    // Stopping early is the callback's choice and no fault, so the count and the end of the
    // directory go unchecked.
    if (!each(*entry)) return true;
    at += *size;
  }
  // Every counted header was read, yet bytes remain before the end records.
  if (at != stop) {
    fault.Reason = "its central directory holds more than its end record counts";
    return false;
  }
  return true;
}

EntryChecker::EntryChecker() : Stream_(new z_stream{}), Output_(kWindowSize, '\0') {
  // Negative window bits select raw deflate data: zip entries have no zlib header or checksum
  // around them.
  if (inflateInit2(Stream_, -MAX_WBITS) != Z_OK) {
    // The destructor does not run when a constructor throws, so the stream is freed here.
    delete Stream_;
    throw Error(ErrorKind::InputOutput, "Could not start reading an archive back: zlib has no memory");
  }
}

EntryChecker::~EntryChecker() {
  inflateEnd(Stream_);
  delete Stream_;
}

bool EntryChecker::ReadsBack(ArchiveInput& input, const CentralEntry& entry, std::uint64_t directoryOffset) {
  const EntryRecord& record = entry.Record;
  // An offset below the directory also keeps the sums further down from wrapping, as they add only
  // a header and two 16-bit lengths.
  if ((record.Flags & kFlagEncrypted) != 0 || record.Offset >= directoryOffset) return false;
  const std::optional<LocalHeader> local = ReadLocalHeader(input.At(record.Offset, kLocalHeaderSize));
  if (!local || local->Method != record.Method) return false;
  // With a data descriptor the writer learned CRC and sizes only after the content, so the local
  // fields need not hold them; the central values are still checked against the content.
  if ((local->Flags & kFlagDataDescriptor) == 0) {
    if (local->Crc != record.Crc) return false;
    // All ones means that the size is in the ZIP64 extra field, which is not read here; the
    // central size decides.
    if (local->CompressedSize != kUnknown32 && local->CompressedSize != record.CompressedSize) return false;
    if (local->Size != kUnknown32 && local->Size != record.Size) return false;
  }
  if (input.At(record.Offset + kLocalHeaderSize, local->NameLength) != entry.Name) return false;
  const std::uint64_t start = record.Offset + kLocalHeaderSize + local->NameLength + local->ExtraLength;
  // The content must end at or before the directory. Start is compared first so that the
  // subtraction stays in range.
  if (start > directoryOffset || directoryOffset - start < record.CompressedSize) return false;
  if (record.Method == kMethodStored) return IsStored(input, start, record);
  if (record.Method == kMethodDeflated) return Inflates(input, start, record);
  return false;
}

bool EntryChecker::IsStored(ArchiveInput& input, std::uint64_t start, const EntryRecord& record) {
  if (record.CompressedSize != record.Size) return false;
  // The starting value of a CRC-32; an entry of no bytes must record exactly this.
  uLong crc = crc32(0, nullptr, 0);
  for (std::uint64_t done = 0; done < record.Size;) {
    const std::string_view chunk =
        input.At(start + done, static_cast<std::size_t>(std::min<std::uint64_t>(record.Size - done, kWindowSize)));
    // The file ended early. Without this, done would stop growing and the loop would never end.
    if (chunk.empty()) return false;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    done += chunk.size();
  }
  return crc == record.Crc;
}

bool EntryChecker::Inflates(ArchiveInput& input, std::uint64_t start, const EntryRecord& record) {
  if (inflateReset(Stream_) != Z_OK) return false;
  // Drops input left over from the previous entry, whose window may have been replaced.
  Stream_->avail_in = 0;
  std::uint64_t consumed = 0;
  std::uint64_t produced = 0;
  uLong crc = crc32(0, nullptr, 0);
  for (int status = Z_OK; status != Z_STREAM_END;) {
    if (Stream_->avail_in == 0) {
      if (consumed == record.CompressedSize) return false;  // the stream ends later than the entry
      const std::string_view chunk =
          input.At(start + consumed,
                   static_cast<std::size_t>(std::min<std::uint64_t>(record.CompressedSize - consumed, kWindowSize)));
      if (chunk.empty()) return false;
      // Points into the input's window, which stays valid because the next read waits until
      // avail_in is 0. The cast serves zlib's non-const field; inflate does not write there.
      Stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
      Stream_->avail_in = static_cast<uInt>(chunk.size());
      consumed += chunk.size();
    }
    Stream_->next_out = reinterpret_cast<Bytef*>(Output_.data());
    Stream_->avail_out = static_cast<uInt>(Output_.size());
    status = inflate(Stream_, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) return false;
    const std::size_t length = Output_.size() - Stream_->avail_out;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(Output_.data()), static_cast<uInt>(length));
    produced += length;
    // Ends a stream that inflates beyond its stated size within one buffer of passing it, however
    // much more it would give.
    if (produced > record.Size) return false;
  }
  return produced == record.Size && crc == record.Crc;
}

}  // namespace Vorlinde::Platform::ZipDirectory
