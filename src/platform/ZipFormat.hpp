// The records of a zip archive as bytes: the headers this program writes for its entries, the
// end records that locate the central directory (with their ZIP64 forms), and the parsing of
// what an archive holds, of any maker. Pure functions on byte buffers; nothing here reads or
// writes a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalTime.hpp"

namespace Vorlinde::Platform::ZipFormat {

inline constexpr std::size_t kLocalHeaderSize = 30;    // without name and extra field
inline constexpr std::size_t kCentralHeaderSize = 46;  // without name, extra field and comment
inline constexpr std::size_t kEndSize = 22;            // without the comment
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndSize = 56;
inline constexpr std::size_t kMaxCommentSize = 0xFFFF;
// The bytes a local header spends on a reserved ZIP64 extra field (both sizes).
inline constexpr std::size_t kZip64LocalExtraSize = 20;

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;
inline constexpr std::uint16_t kFlagEncrypted = 1 << 0;
inline constexpr std::uint16_t kFlagDataDescriptor = 1 << 3;
inline constexpr std::uint16_t kFlagUtf8 = 1 << 11;

// What the central directory keeps of one entry, and what its local header repeats.
struct EntryRecord {
  std::uint64_t Offset = 0;  // of the local header
  std::uint64_t CompressedSize = 0;
  std::uint64_t Size = 0;
  std::uint32_t Crc = 0;
  std::uint32_t DosDateTime = 0;  // time in the low half, date in the high half
  std::uint32_t ExternalAttributes = 0;
  std::uint16_t Flags = 0;
  std::uint16_t Method = kMethodStored;
  bool Zip64Local = false;  // the local header carries a ZIP64 extra field for the sizes
};

// The DOS date and time an entry holds for `time`, on the local wall clock; a time before
// 1980-01-01 00:00 (the earliest a DOS date holds) gives that moment, one after 2107 the last.
std::uint32_t DosDateTime(Timestamp time);

// The flags an entry of this name carries: the UTF-8 flag for a name that is valid UTF-8 and
// not plain ASCII; other names are stored as their bytes.
std::uint16_t NameFlags(std::string_view name);

// True when a local header of `Size`-byte content must reserve room for sizes of 4 GiB or more.
bool NeedsZip64Sizes(std::uint64_t size);

// Appends the local header of `entry`, with its CRC and sizes as they are (zero before the
// content is known; the header is written again with the final ones).
void AppendLocalHeader(std::string& out, const EntryRecord& entry, std::string_view name);
// False when the sizes of `entry` do not fit its local header as it was laid out (4 GiB or
// more without a reserved ZIP64 field).
bool FitsLocalHeader(const EntryRecord& entry);
// Appends the central directory header of `entry`, with a ZIP64 extra field for the values
// that do not fit 32 bits.
void AppendCentralHeader(std::string& out, const EntryRecord& entry, std::string_view name);

// Where a central directory lies and how many entries it holds.
struct EndRecord {
  std::uint64_t Entries = 0;
  std::uint64_t DirectoryOffset = 0;
  std::uint64_t DirectorySize = 0;
  std::uint64_t EndOffset = 0;  // the first end record (ZIP64 when there is one)
  std::string Comment;
};

// Appends the end records for a central directory: the ZIP64 end record and its locator when
// a count or offset does not fit the classic one, then the classic one with `comment`.
void AppendEnd(std::string& out, const EndRecord& end);

// The classic end record, as written: counts and offsets of all ones then stand for those of
// the ZIP64 end record, which `Zip64Locator` (when there is one) locates.
struct ClassicEnd {
  EndRecord End;
  std::uint64_t ClassicOffset = 0;
  std::optional<std::uint64_t> Zip64Locator;  // the offset of the ZIP64 locator
};
// The classic end record in `tail`, the last bytes of an archive of `fileSize` bytes (at least
// the last 22 + 65535 of them, or the whole file). Nothing when there is none whose comment
// reaches the end of the file, or when it spans disks.
std::optional<ClassicEnd> FindEnd(std::string_view tail, std::uint64_t fileSize);
// The offset of the ZIP64 end record named by the 20-byte locator `locator`; nothing when it
// is none or spans disks.
std::optional<std::uint64_t> ReadZip64Locator(std::string_view locator);
// Fills `end` from the 56-byte (or longer) ZIP64 end record `record`; false when it is none.
bool ReadZip64End(std::string_view record, EndRecord& end);

// One header of a central directory, its name pointing into the parsed bytes.
struct CentralEntry {
  EntryRecord Record;
  std::string_view Name;
  std::size_t HeaderSize = 0;  // all its bytes, name, extra field and comment included
};
// Parses the central header at the start of `bytes`; nothing when it is none or cut short.
// `HeaderSize` tells where the next one starts.
std::optional<CentralEntry> ReadCentralHeader(std::string_view bytes);
// The full size of the central header at the start of `bytes` (which holds at least its fixed
// part); nothing when it is none.
std::optional<std::size_t> CentralHeaderSize(std::string_view bytes);

// The fixed part of a local header: where the name and the content start.
struct LocalHeader {
  std::uint16_t Flags = 0;
  std::uint16_t Method = 0;
  std::uint32_t Crc = 0;
  std::uint32_t CompressedSize = 0;
  std::uint32_t Size = 0;
  std::uint16_t NameLength = 0;
  std::uint16_t ExtraLength = 0;
};
std::optional<LocalHeader> ReadLocalHeader(std::string_view bytes);

}  // namespace Vorlinde::Platform::ZipFormat
