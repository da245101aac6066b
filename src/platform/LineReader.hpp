// Reading a text file line by line without holding the whole of it: the byte-order marked
// encodings of TextFile (UTF-8 without a mark as well), lines split at CR LF, LF or CR wherever
// the reads happen to cut the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/SystemCall.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Platform {

// True when `line` is well-formed UTF-8, as Next requires of a line.
bool IsWellFormedLine(std::string_view line);

class LineReader {
 public:
  // Opens `file`; raises an input-output or access-denied error naming it. `chunkSize` is the
  // size of each read (tests make it small to put line breaks across reads).
  explicit LineReader(const std::filesystem::path& file, std::size_t chunkSize = 1 << 16);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line as UTF-8 without its line break; false after the last one (a final line
  // break ends the last line, so "a\n" is one line and "" none). Raises a plain error naming
  // the file and the line number when that line is not well-formed in the file's encoding,
  // and an input-output error when the file cannot be read.
  bool Next(std::string& line);

  // The next run of whole lines of a UTF-8 file (`Encoding` Utf8 or Utf8WithMark) as the file
  // holds them, line breaks included: `bytes` or more, but never a line cut. Viewed until the
  // next call; false after the last. The lines are not checked (see IsWellFormedLine) and not
  // counted in LineNumber. A reader is read by lines or by runs, not both.
  bool NextRun(std::string_view& run, std::size_t bytes);
  // Raises the error that Next raises for an ill-formed line, for line `number`.
  [[noreturn]] void ThrowIllFormed(std::size_t number) const;

  // The number of the line that Next gave last, from 1.
  std::size_t LineNumber() const { return LineNumber_; }
  TextEncoding Encoding() const { return Encoding_; }

 private:
  bool Fill();
  void DetectEncoding();
  bool NextUtf8(std::string& line);
  bool NextInBuffer(std::string_view& line);
  void ReadMore(std::size_t bytes);
  bool NextWide(std::string& line);
  [[noreturn]] void ThrowInvalid() const;

  std::filesystem::path File_;
  UniqueFd Descriptor_;
  std::size_t ChunkSize_;
  std::string Buffer_;
  std::size_t Position_ = 0;
  bool AtEnd_ = false;
  bool SkipLineFeed_ = false;  // the last line ended with a CR whose LF may start the next read
  std::size_t LineNumber_ = 0;
  TextEncoding Encoding_ = TextEncoding::Utf8;
  int UnitSize_ = 1;
  bool BigEndian_ = false;
};

}  // namespace Vorlinde::Platform
