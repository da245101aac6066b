#include "platform/FileWriter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Error.hpp"

namespace Vorlinde::Platform {

namespace {

constexpr std::size_t kFlushSize = 1 << 20;

}  // namespace

FileWriter::FileWriter(const std::filesystem::path& file) : File_(file) {
  std::filesystem::path temporary = file;
  temporary += ".vorlinde-tmp-XXXXXX";
  Temporary_ = temporary.string();
  Descriptor_ = mkstemp(Temporary_.data());
  if (Descriptor_ < 0) ThrowSystemError(errno, "Could not create a temporary file beside", file);
}

FileWriter::~FileWriter() {
  if (Descriptor_ >= 0) close(Descriptor_);
  if (!Committed_) unlink(Temporary_.c_str());
}

void FileWriter::Write(std::string_view text) {
  // A caller that hands over large pieces has buffered them already.
  if (Pending_.empty() && text.size() >= kFlushSize) {
    WriteAll(text);
    return;
  }
  Pending_.append(text);
  if (Pending_.size() >= kFlushSize) Flush();
}

void FileWriter::Flush() {
  WriteAll(Pending_);
  Pending_.clear();
}

void FileWriter::WriteAll(std::string_view text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t put = write(Descriptor_, text.data() + written, text.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) ThrowSystemError(errno, "Could not write", File_);
    written += static_cast<std::size_t>(put);
  }
}

void FileWriter::Commit() {
  Flush();
  const int descriptor = Descriptor_;
  Descriptor_ = -1;
  if (close(descriptor) != 0) ThrowSystemError(errno, "Could not write", File_);
  // The replacement keeps the permissions of the file it replaces; a new file gets the usual ones.
  struct stat existing {};
  const mode_t mask = umask(0);
  umask(mask);
  chmod(Temporary_.c_str(), stat(File_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~mask));
  if (rename(Temporary_.c_str(), File_.c_str()) != 0) ThrowSystemError(errno, "Could not replace", File_);
  Committed_ = true;
}

}  // namespace Vorlinde::Platform
