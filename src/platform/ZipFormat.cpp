/*
 * Turns zip records into bytes and back. The appending functions add headers and end records to a
 * string; the reading functions take a view and give nothing or false for bytes they refuse. No
 * state is kept and no file is touched: the caller supplies the bytes and follows the offsets,
 * from FindEnd through the ZIP64 locator and record, if there are any, to the central headers.
 * Values too large for a classic field stand there as all ones, with the real value in a ZIP64
 * field or record, so writing and reading must agree on that mark.
 */
#include "platform/ZipFormat.hpp"

#include <algorithm>
#include <cstring>

#include "platform/Unicode.hpp"

namespace Vorlinde::Platform::ZipFormat {

namespace {

using namespace std::chrono;

// Signatures are stored low byte first like every number here, so this one appears in the file as
// "PK" followed by the bytes 3 and 4.
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kZip64ExtraTag = 0x0001;
// The largest 32-bit value is the mark for "see the ZIP64 value", so it cannot stand for itself;
// the tests against it use >= for that reason.
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
constexpr std::uint16_t kMax16 = 0xFFFF;

// Made on Unix (the external attributes hold its mode bits), by a maker of format 6.3.
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 63;
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;

// Content this large may grow past 4 GiB once deflated (or while it is read), so its local
// header keeps room for 64-bit sizes.
constexpr std::uint64_t kZip64SizeThreshold = 0xF0000000;

// Shifts rather than a memory copy, so the bytes come out low first on any machine: 0x1234 gives
// 34 12.
void Put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(value >> 16));
}
void Put64(std::string& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value & kMax32));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}

// The caller must have checked that both bytes exist. The casts to unsigned char stop a byte of
// 0x80 or more from being sign-extended and filling the upper bits.
std::uint16_t Get16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                << 8);
}
std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  // Widened before the shift, as a 16-bit value would become a signed int and could be shifted
  // into its sign bit.
  return Get16(bytes, at) | static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}
std::uint64_t Get64(std::string_view bytes, std::size_t at) {
  return Get32(bytes, at) | static_cast<std::uint64_t>(Get32(bytes, at + 4)) << 32;
}

// Uses the same limit as CentralZip64Extra, so a field is all ones exactly when its value is in
// the extra field.
std::uint32_t Clamp32(std::uint64_t value) { return value >= kMax32 ? kMax32 : static_cast<std::uint32_t>(value); }

// Deflate's version for every entry, folders included, as readers are used to.
std::uint16_t VersionNeeded(bool zip64) { return zip64 ? kVersionZip64 : kVersionDeflate; }

// The ZIP64 extra field of a central header: the values that do not fit 32 bits, in the
// order the format fixes.
std::string CentralZip64Extra(const EntryRecord& entry) {
  // An entry of 5 GiB that deflates to 1 GiB at offset 0 yields only its size: 8 bytes of values,
  // 12 with tag and length.
  std::string values;
  if (entry.Size >= kMax32) Put64(values, entry.Size);
  if (entry.CompressedSize >= kMax32) Put64(values, entry.CompressedSize);
  if (entry.Offset >= kMax32) Put64(values, entry.Offset);
  if (values.empty()) return values;
  std::string extra;
  Put16(extra, kZip64ExtraTag);
  Put16(extra, static_cast<std::uint16_t>(values.size()));
  return extra + values;
}

// Reads the 64-bit values a ZIP64 extra field holds in place of the 32-bit ones that are all
// ones; false when the field is missing or too short for them.
bool ApplyZip64Extra(std::string_view extra, EntryRecord& record, bool size, bool compressed, bool offset) {
  // No field is marked, so the extra field does not matter and may even be malformed.
  if (!size && !compressed && !offset) return true;
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint16_t tag = Get16(extra, at);
    const std::uint16_t length = Get16(extra, at + 2);
    // A block that claims more bytes than remain makes the rest unreadable.
    if (at + 4 + length > extra.size()) return false;
    if (tag == kZip64ExtraTag) {
      const std::string_view values = extra.substr(at + 4, length);
      std::size_t next = 0;
      const auto take = [&](std::uint64_t& into) {
        // Takes the next 8 bytes. Only marked fields use any: with size and offset marked, size is
        // bytes 0 to 7 and offset 8 to 15. The && chain below keeps this order and stops at the
        // first value that is missing.
        if (next + 8 > values.size()) return false;
        into = Get64(values, next);
        next += 8;
        return true;
      };
      return (!size || take(record.Size)) && (!compressed || take(record.CompressedSize)) &&
             (!offset || take(record.Offset));
    }
    // Some other block: skip its 4 bytes of tag and length and its content.
    at += 4 + length;
  }
  return false;
}

}  // namespace

std::uint32_t DosDateTime(Timestamp time) {
  // The format stores local wall-clock time without a zone, so the same moment gives different
  // values in different zones.
  const LocalDateTime local = ToLocal(time);
  const int year = static_cast<int>(local.Date.year());
  if (year < 1980) return std::uint32_t{1 << 5 | 1} << 16;  // 1980-01-01 00:00:00
  // Seven bits hold the years since 1980, up to 127; later times become the last one that fits,
  // 2107-12-31 23:59:58.
  if (year > 2107) return std::uint32_t{127 << 9 | 12 << 5 | 31} << 16 | (23 << 11 | 59 << 5 | 29);
  const auto date = static_cast<std::uint32_t>((year - 1980) << 9 | static_cast<unsigned>(local.Date.month()) << 5 |
                                               static_cast<unsigned>(local.Date.day()));
  // Seconds are halved to fit five bits, so odd ones are rounded down. 2024-05-17 13:45:31 gives
  // date 0x58B1 and time 0x6DAF, which reads back as 13:45:30.
  const auto clock = static_cast<std::uint32_t>(local.Hour << 11 | local.Minute << 5 | local.Second / 2);
  return date << 16 | clock;
}

// The flag is set only where it changes the reading: plain ASCII does not need it, and bytes that
// are not UTF-8 must not claim to be.
std::uint16_t NameFlags(std::string_view name) {
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return !ascii && IsValidUtf8(name) ? kFlagUtf8 : 0;
}

// The threshold lies about 256 MiB below the 32-bit limit, which is the room left for growth.
bool NeedsZip64Sizes(std::uint64_t size) { return size >= kZip64SizeThreshold; }

void AppendLocalHeader(std::string& out, const EntryRecord& entry, std::string_view name) {
  Put32(out, kLocalSignature);
  Put16(out, VersionNeeded(entry.Zip64Local));
  Put16(out, entry.Flags);
  Put16(out, entry.Method);
  Put32(out, entry.DosDateTime);
  Put32(out, entry.Crc);
  // Both sizes are marked together, even when they are small, because the local ZIP64 field below
  // holds both.
  Put32(out, entry.Zip64Local ? kMax32 : static_cast<std::uint32_t>(entry.CompressedSize));
  Put32(out, entry.Zip64Local ? kMax32 : static_cast<std::uint32_t>(entry.Size));
  Put16(out, static_cast<std::uint16_t>(name.size()));
  // The announced length must equal what is appended below: tag, length and two 64-bit values, 20
  // bytes. Otherwise a reader would look for the content in the wrong place.
  Put16(out, static_cast<std::uint16_t>(entry.Zip64Local ? kZip64LocalExtraSize : 0));
  out += name;
  if (entry.Zip64Local) {
    Put16(out, kZip64ExtraTag);
    Put16(out, 16);
    // Uncompressed size first, the reverse of the order in the fixed header.
    Put64(out, entry.Size);
    Put64(out, entry.CompressedSize);
  }
}

// Without ZIP64 room both sizes must stay below the all-ones mark; AppendLocalHeader would
// otherwise cut them to 32 bits without notice.
bool FitsLocalHeader(const EntryRecord& entry) {
  return entry.Zip64Local || (entry.Size < kMax32 && entry.CompressedSize < kMax32);
}

void AppendCentralHeader(std::string& out, const EntryRecord& entry, std::string_view name) {
  // Built first because the version and the extra length, both written before it, depend on it.
  const std::string extra = CentralZip64Extra(entry);
  Put32(out, kCentralSignature);
  Put16(out, kVersionMadeBy);
  Put16(out, VersionNeeded(entry.Zip64Local || !extra.empty()));
  Put16(out, entry.Flags);
  Put16(out, entry.Method);
  Put32(out, entry.DosDateTime);
  Put32(out, entry.Crc);
  Put32(out, Clamp32(entry.CompressedSize));
  Put32(out, Clamp32(entry.Size));
  Put16(out, static_cast<std::uint16_t>(name.size()));
  Put16(out, static_cast<std::uint16_t>(extra.size()));
  Put16(out, 0);  // comment
  Put16(out, 0);  // disk
  Put16(out, 0);  // internal attributes
  Put32(out, entry.ExternalAttributes);
  Put32(out, Clamp32(entry.Offset));
  out += name;
  out += extra;
}

void AppendEnd(std::string& out, const EndRecord& end) {
  // One value at its limit is enough to need the ZIP64 records. 65535 entries already count, since
  // that number is the mark in the 16-bit field.
  const bool zip64 = end.Entries >= kMax16 || end.DirectoryOffset >= kMax32 || end.DirectorySize >= kMax32;
  if (zip64) {
    // The records are expected directly after the directory, so the end of the directory is the
    // ZIP64 record's offset, which the locator needs.
    const std::uint64_t zip64End = end.DirectoryOffset + end.DirectorySize;
    Put32(out, kZip64EndSignature);
    // The stored size leaves out the signature and this field itself, 4 + 8 bytes.
    Put64(out, kZip64EndSize - 12);
    Put16(out, (kVersionMadeBy & 0xFF00) | kVersionZip64);
    Put16(out, kVersionZip64);
    Put32(out, 0);  // this disk
    Put32(out, 0);  // the directory's disk
    Put64(out, end.Entries);
    Put64(out, end.Entries);
    Put64(out, end.DirectorySize);
    Put64(out, end.DirectoryOffset);
    Put32(out, kZip64LocatorSignature);
    Put32(out, 0);
    Put64(out, zip64End);
    Put32(out, 1);  // disks
  }
  // Written in every case: readers find the archive through this record, and its capped fields
  // send them to the ZIP64 one.
  const auto entries = static_cast<std::uint16_t>(std::min<std::uint64_t>(end.Entries, kMax16));
  Put32(out, kEndSignature);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, entries);
  Put16(out, entries);
  Put32(out, Clamp32(end.DirectorySize));
  Put32(out, Clamp32(end.DirectoryOffset));
  // The length field has 16 bits, so a longer comment is cut to keep length and bytes in
  // agreement.
  const std::string_view comment = std::string_view(end.Comment).substr(0, kMaxCommentSize);
  Put16(out, static_cast<std::uint16_t>(comment.size()));
  out += comment;
}

std::optional<ClassicEnd> FindEnd(std::string_view tail, std::uint64_t fileSize) {
  if (tail.size() < kEndSize || tail.size() > fileSize) return std::nullopt;
  const std::uint64_t tailOffset = fileSize - tail.size();
  // The last signature whose comment reaches exactly to the end of the file.
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    // The search runs backwards from the last place where a record without a comment fits: with a
    // 22-byte record and a 100-byte tail it starts at 78.
    if (Get32(tail, at) != kEndSignature) continue;
    const std::uint16_t commentLength = Get16(tail, at + 20);
    // Passes over signature bytes that merely occur inside a comment or other data.
    if (at + kEndSize + commentLength != tail.size()) continue;
    if (Get16(tail, at + 4) != 0 || Get16(tail, at + 6) != 0 || Get16(tail, at + 8) != Get16(tail, at + 10)) {
      return std::nullopt;  // an archive of several disks
    }
    ClassicEnd found;
    // From a position in the tail to one in the file: position 78 in the last 100 bytes of a
    // 1000-byte file is offset 978.
    found.ClassicOffset = tailOffset + at;
    found.End.Entries = Get16(tail, at + 10);
    found.End.DirectorySize = Get32(tail, at + 12);
    found.End.DirectoryOffset = Get32(tail, at + 16);
    found.End.EndOffset = found.ClassicOffset;
    found.End.Comment = std::string(tail.substr(at + kEndSize, commentLength));
    // The locator, if there is one, stands directly before the classic record. Only its offset is
    // reported; the caller reads it and the record it names.
    if (at >= kZip64LocatorSize && Get32(tail, at - kZip64LocatorSize) == kZip64LocatorSignature) {
      found.Zip64Locator = found.ClassicOffset - kZip64LocatorSize;
    }
    return found;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> ReadZip64Locator(std::string_view locator) {
  if (locator.size() < kZip64LocatorSize || Get32(locator, 0) != kZip64LocatorSignature) return std::nullopt;
  // The ZIP64 record must be on the first disk, and the archive may have no more than one.
  if (Get32(locator, 4) != 0 || Get32(locator, 16) > 1) return std::nullopt;
  return Get64(locator, 8);
}

bool ReadZip64End(std::string_view record, EndRecord& end) {
  if (record.size() < kZip64EndSize || Get32(record, 0) != kZip64EndSignature) return false;
  // Checked before anything is stored, so a refused record leaves end as it was. Both disk numbers
  // must be 0, and the entries on this disk must be all entries.
  if (Get32(record, 16) != 0 || Get32(record, 20) != 0 || Get64(record, 24) != Get64(record, 32)) return false;
  // Replaces only the count, size and offset; the comment and end offset from the classic record
  // are left to the caller.
  end.Entries = Get64(record, 32);
  end.DirectorySize = Get64(record, 40);
  end.DirectoryOffset = Get64(record, 48);
  return true;
}

std::optional<std::size_t> CentralHeaderSize(std::string_view bytes) {
  if (bytes.size() < kCentralHeaderSize || Get32(bytes, 0) != kCentralSignature) return std::nullopt;
  // The fixed part plus name, extra field and comment, each with a 16-bit length, so the sum
  // cannot overflow.
  return kCentralHeaderSize + Get16(bytes, 28) + Get16(bytes, 30) + Get16(bytes, 32);
}

std::optional<CentralEntry> ReadCentralHeader(std::string_view bytes) {
  const std::optional<std::size_t> size = CentralHeaderSize(bytes);
  // With the whole header present, the name and extra field cut out below lie inside the bytes.
  if (!size || *size > bytes.size()) return std::nullopt;
  CentralEntry entry;
  EntryRecord& record = entry.Record;
  record.Flags = Get16(bytes, 8);
  record.Method = Get16(bytes, 10);
  record.DosDateTime = Get32(bytes, 12);
  record.Crc = Get32(bytes, 16);
  record.CompressedSize = Get32(bytes, 20);
  record.Size = Get32(bytes, 24);
  const std::uint16_t nameLength = Get16(bytes, 28);
  const std::uint16_t extraLength = Get16(bytes, 30);
  if (Get16(bytes, 34) != 0) return std::nullopt;  // on another disk
  record.ExternalAttributes = Get32(bytes, 38);
  record.Offset = Get32(bytes, 42);
  entry.Name = bytes.substr(kCentralHeaderSize, nameLength);
  const std::string_view extra = bytes.substr(kCentralHeaderSize + nameLength, extraLength);
  // The marks are taken from the 32-bit fields before any is replaced. A marked field without its
  // 64-bit value makes the header unreadable.
  if (!ApplyZip64Extra(extra, record, record.Size == kMax32, record.CompressedSize == kMax32,
                       record.Offset == kMax32)) {
    return std::nullopt;
  }
  // Includes the entry comment, which is not read but has to be stepped over to reach the next
  // header.
  entry.HeaderSize = *size;
  return entry;
}

// Takes only the fixed part; name and extra field follow it in the file, and the caller uses their
// lengths to find the content. Sizes are given as stored, so all ones may appear in them.
std::optional<LocalHeader> ReadLocalHeader(std::string_view bytes) {
  if (bytes.size() < kLocalHeaderSize || Get32(bytes, 0) != kLocalSignature) return std::nullopt;
  LocalHeader header;
  header.Flags = Get16(bytes, 6);
  header.Method = Get16(bytes, 8);
  header.Crc = Get32(bytes, 14);
  header.CompressedSize = Get32(bytes, 18);
  header.Size = Get32(bytes, 22);
  header.NameLength = Get16(bytes, 26);
  header.ExtraLength = Get16(bytes, 28);
  return header;
}

}  // namespace Vorlinde::Platform::ZipFormat
