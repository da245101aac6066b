/*
 * Gathers small pieces in a buffer and writes them to the temporary file in large blocks; `Settle`
 * and `Commit` empty the buffer before they sync or rename, so nothing appended is left behind.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/Error.hpp"
#include "platform/ReplacingFile.hpp"
#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"

namespace Vorlinde::Platform {

namespace {

// Large enough that a listing of a big tree takes few writes, small beside the tree.
constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

ReplacingFile::ReplacingFile(const std::filesystem::path& file) : File_(file), Temporary_(file) {
  Buffer_.reserve(kBufferSize);
}

void ReplacingFile::Append(std::string_view text) {
  // Flushing comes first so that a large text written directly lands after the earlier pieces. A
  // text of 65536 bytes or more skips the buffer.
  if (Buffer_.size() + text.size() > kBufferSize) Flush();
  if (text.size() >= kBufferSize) {
    SystemCall::WriteAll(Temporary_.Fd().Get(), text, File_);
  } else {
    Buffer_.append(text);
  }
}

void ReplacingFile::AppendContentOf(ReplacingFile& other) {
  // What `other` still buffers must be in its file before it is read back. `pread` leaves that
  // file's own position alone, so `other` can go on appending.
  other.Flush();
  std::vector<char> chunk(kBufferSize);
  for (off_t offset = 0;;) {
    const ssize_t got = pread(other.Temporary_.Fd().Get(), chunk.data(), chunk.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ThrowSystemError(errno, "Could not read back", other.Temporary_.Path());
    if (got == 0) return;
    Append(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    offset += got;
  }
}

void ReplacingFile::Flush() {
  if (Buffer_.empty()) return;
  SystemCall::WriteAll(Temporary_.Fd().Get(), Buffer_, File_);
  Buffer_.clear();
}

void ReplacingFile::Settle() {
  Flush();
  if (SystemCall::Fsync(Temporary_.Fd().Get()) != 0) ThrowSystemError(errno, "Could not write", File_);
}

void ReplacingFile::Commit() {
  StopIfRequested();
  Flush();
  Temporary_.ReplaceInto(File_);
}

}  // namespace Vorlinde::Platform
