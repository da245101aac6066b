#include "platform/LineReader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/Error.hpp"
#include "platform/SystemCall.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

}  // namespace

bool IsWellFormedLine(std::string_view line) {
  // Most lines are ASCII, which needs no decoding to be known valid: checked eight bytes at a
  // time.
  std::uint64_t any = 0;
  std::size_t at = 0;
  for (; at + 8 <= line.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, line.data() + at, sizeof(word));
    any |= word;
  }
  for (; at < line.size(); ++at) any |= static_cast<unsigned char>(line[at]);
  return (any & 0x8080808080808080ULL) == 0 || IsValidUtf8(line);
}

namespace {

// Where a run of the text ends: after its last line break, a CR only when what follows it is
// read (it may start a CR LF); 0 when it holds no such break.
std::size_t RunEnd(std::string_view text) {
  const std::size_t feed = text.rfind('\n');
  if (feed != std::string_view::npos) return feed + 1;
  if (text.size() < 2) return 0;
  const std::size_t ret = text.rfind('\r', text.size() - 2);
  return ret == std::string_view::npos ? 0 : ret + 1;
}

}  // namespace

LineReader::LineReader(const std::filesystem::path& file, std::size_t chunkSize)
    : File_(file), Descriptor_(SystemCall::OpenToRead(file)), ChunkSize_(chunkSize == 0 ? 1 : chunkSize) {
  DetectEncoding();
}

// Appends one read to what is left of the buffer; false at the end of the file.
bool LineReader::Fill() {
  if (AtEnd_) return false;
  Buffer_.erase(0, Position_);
  Position_ = 0;
  const std::size_t kept = Buffer_.size();
  Buffer_.resize(kept + ChunkSize_);
  const ssize_t got = SystemCall::Read(Descriptor_.Get(), Buffer_.data() + kept, ChunkSize_);
  if (got < 0) ThrowSystemError(errno, "Could not read", File_);
  Buffer_.resize(kept + static_cast<std::size_t>(got));
  if (got == 0) AtEnd_ = true;
  return got > 0;
}

void LineReader::DetectEncoding() {
  while (Buffer_.size() < 4 && Fill()) {
  }
  const std::string_view start = Buffer_;
  struct Mark {
    std::string_view Bytes;
    TextEncoding Encoding;
    int UnitSize;
    bool BigEndian;
  };
  using namespace std::string_view_literals;
  // UTF-32 LE first: its mark begins with the UTF-16 LE one.
  const Mark marks[] = {
      {"\xEF\xBB\xBF"sv, TextEncoding::Utf8WithMark, 1, false},
      {"\xFF\xFE\x00\x00"sv, TextEncoding::Utf32LittleEndian, 4, false},
      {"\x00\x00\xFE\xFF"sv, TextEncoding::Utf32BigEndian, 4, true},
      {"\xFF\xFE"sv, TextEncoding::Utf16LittleEndian, 2, false},
      {"\xFE\xFF"sv, TextEncoding::Utf16BigEndian, 2, true},
  };
  for (const Mark& mark : marks) {
    if (!StartsWith(start, mark.Bytes)) continue;
    Encoding_ = mark.Encoding;
    UnitSize_ = mark.UnitSize;
    BigEndian_ = mark.BigEndian;
    Position_ = mark.Bytes.size();
    return;
  }
}

void LineReader::ReadMore(std::size_t bytes) {
  const std::size_t kept = Buffer_.size();
  Buffer_.resize(kept + bytes);
  const ssize_t got = SystemCall::Read(Descriptor_.Get(), Buffer_.data() + kept, bytes);
  if (got < 0) ThrowSystemError(errno, "Could not read", File_);
  Buffer_.resize(kept + static_cast<std::size_t>(got));
  if (got == 0) AtEnd_ = true;
}

bool LineReader::NextRun(std::string_view& run, std::size_t bytes) {
  Buffer_.erase(0, Position_);
  Position_ = 0;
  for (std::size_t wanted = std::max<std::size_t>(bytes, 1);; wanted *= 2) {
    while (!AtEnd_ && Buffer_.size() < wanted) ReadMore(wanted - Buffer_.size());
    const std::size_t end = AtEnd_ ? Buffer_.size() : RunEnd(Buffer_);
    if (end == 0 && !AtEnd_) continue;  // one line longer than asked for
    run = std::string_view(Buffer_).substr(0, end);
    Position_ = end;
    return end > 0;
  }
}

void LineReader::ThrowIllFormed(std::size_t number) const {
  const char* encoding = UnitSize_ == 1 ? "UTF-8" : UnitSize_ == 2 ? "UTF-16" : "UTF-32";
  throw Error(File_.string() + " line " + std::to_string(number) + ": the text is not valid " + encoding +
              "; save the file as UTF-8 (or UTF-16 with a byte-order mark) and run again.");
}

void LineReader::ThrowInvalid() const { ThrowIllFormed(LineNumber_); }

bool LineReader::Next(std::string& line) {
  line.clear();
  if (UnitSize_ != 1) return NextWide(line);
  // Most lines lie whole in what was read: found there and copied once.
  std::string_view whole;
  if (!NextInBuffer(whole)) return NextUtf8(line);
  line.assign(whole);
  return true;
}

// A UTF-8 line that ends within what the buffer holds, viewed there; false (nothing taken)
// when its end is not yet read.
bool LineReader::NextInBuffer(std::string_view& line) {
  if (SkipLineFeed_ && Position_ < Buffer_.size()) {
    SkipLineFeed_ = false;
    if (Buffer_[Position_] == '\n') ++Position_;
  }
  if (SkipLineFeed_ || Position_ >= Buffer_.size()) return false;
  const char* data = Buffer_.data() + Position_;
  const std::size_t left = Buffer_.size() - Position_;
  const void* feed = std::memchr(data, '\n', left);
  std::size_t length = feed == nullptr ? left : static_cast<std::size_t>(static_cast<const char*>(feed) - data);
  if (const void* ret = std::memchr(data, '\r', length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(ret) - data);
  }
  if (length == left) return false;
  line = std::string_view(data, length);
  std::size_t next = length + 1;
  // A CR LF pair is taken whole when both are read; a CR at the end of the read may have its LF next.
  if (data[length] == '\r') {
    if (next < left) {
      if (data[next] == '\n') ++next;
    } else {
      SkipLineFeed_ = true;
    }
  }
  Position_ += next;
  ++LineNumber_;
  if (!IsWellFormedLine(line)) ThrowInvalid();
  return true;
}

bool LineReader::NextUtf8(std::string& line) {
  bool started = false;
  for (;;) {
    if (Position_ >= Buffer_.size() && !Fill()) break;
    if (SkipLineFeed_) {
      SkipLineFeed_ = false;
      if (Buffer_[Position_] == '\n') {
        ++Position_;
        continue;
      }
    }
    const char* data = Buffer_.data();
    std::size_t end = Position_;
    while (end < Buffer_.size() && data[end] != '\n' && data[end] != '\r') ++end;
    const std::size_t length = end - Position_;
    if (line.empty() && length > line.capacity()) {
      // Made to measure: growing the string would round its room up to twice the short form's.
      line = std::string(data + Position_, length);
    } else {
      line.append(data + Position_, length);
    }
    started = true;
    if (end < Buffer_.size()) {
      SkipLineFeed_ = data[end] == '\r';
      Position_ = end + 1;
      ++LineNumber_;
      if (!IsWellFormedLine(line)) ThrowInvalid();
      return true;
    }
    Position_ = end;
  }
  if (!started) return false;
  ++LineNumber_;
  if (!IsWellFormedLine(line)) ThrowInvalid();
  return true;
}

// UTF-16 and UTF-32: one code unit at a time, a surrogate pair and a unit cut by a read
// waiting for the bytes of the next read.
bool LineReader::NextWide(std::string& line) {
  const auto size = static_cast<std::size_t>(UnitSize_);
  auto unitAt = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < size; ++b) {
      value = (value << 8) | static_cast<unsigned char>(Buffer_[at + (BigEndian_ ? b : size - 1 - b)]);
    }
    return value;
  };
  bool started = false;
  bool invalid = false;
  for (;;) {
    // A high surrogate needs its partner unit in the buffer as well.
    const std::size_t needed = size == 2 ? 2 * size : size;
    if (Buffer_.size() - Position_ < needed && !AtEnd_) {
      Fill();
      continue;
    }
    if (Buffer_.size() - Position_ < size) {
      if (Buffer_.size() > Position_) {
        invalid = true;
        started = true;
        Position_ = Buffer_.size();
      }
      break;
    }
    std::uint32_t c = unitAt(Position_);
    Position_ += size;
    if (SkipLineFeed_) {
      SkipLineFeed_ = false;
      if (c == '\n') continue;
    }
    started = true;
    if (c == '\n' || c == '\r') {
      SkipLineFeed_ = c == '\r';
      ++LineNumber_;
      if (invalid) ThrowInvalid();
      return true;
    }
    if (size == 2 && c >= 0xD800 && c <= 0xDBFF && Buffer_.size() - Position_ >= size) {
      const std::uint32_t low = unitAt(Position_);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        Position_ += size;
      }
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      invalid = true;
      c = 0xFFFD;
    }
    line += EncodeUtf8(static_cast<char32_t>(c));
  }
  if (!started) return false;
  ++LineNumber_;
  if (invalid) ThrowInvalid();
  return true;
}

}  // namespace Vorlinde::Platform
