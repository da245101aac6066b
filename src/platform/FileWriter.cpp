#include "platform/FileWriter.hpp"

#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"

namespace Vorlinde::Platform {

namespace {

constexpr std::size_t kFlushSize = 1 << 20;

}  // namespace

FileWriter::FileWriter(const std::filesystem::path& file) : File_(file), Temporary_(file) {}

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

void FileWriter::WriteAll(std::string_view text) { SystemCall::WriteAll(Temporary_.Fd().Get(), text, File_); }

void FileWriter::Commit() {
  StopIfRequested();
  Flush();
  Temporary_.ReplaceInto(File_);
}

}  // namespace Vorlinde::Platform
