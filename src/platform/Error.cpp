#include "platform/Error.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace Vorlinde::Platform {

namespace {

std::string DefaultDescription(ErrorKind kind) {
  return fmt::format("An error of kind {} was raised.", KindName(kind));
}

ErrorKind KindOfErrno(int errnum) {
  switch (errnum) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorKind::AccessDenied;
    default:
      return ErrorKind::InputOutput;
  }
}

}  // namespace

std::string_view KindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NullReference:
      return "null-reference";
    case ErrorKind::NotSupported:
      return "not-supported";
    case ErrorKind::NotImplemented:
      return "not-implemented";
    case ErrorKind::Plain:
      return "plain";
    case ErrorKind::InputOutput:
      return "input-output";
    case ErrorKind::AccessDenied:
      return "access-denied";
    case ErrorKind::DuplicateKey:
      return "duplicate-key";
  }
  return "plain";
}

Error::Error(ErrorKind kind, SourceLocation where) : Kind_(kind), Message_(DefaultDescription(kind)), Where_(where) {}

Error::Error(ErrorKind kind, std::string message, SourceLocation where)
    : Kind_(kind), Message_(std::move(message)), Where_(where) {}

std::string Error::StackTrace() const {
  return fmt::format("   at {} in {}:line {}", Where_.function_name(), Where_.file_name(), Where_.line());
}

void ThrowSystemError(int errnum, std::string_view action, const std::filesystem::path& path, SourceLocation where) {
  throw Error(KindOfErrno(errnum), fmt::format("{} '{}': {}", action, path.string(), std::strerror(errnum)), where);
}

void ThrowFilesystemError(const std::filesystem::filesystem_error& error, SourceLocation where) {
  const int errnum =
      error.code().category() == std::generic_category() || error.code().category() == std::system_category()
          ? error.code().value()
          : EIO;
  throw Error(KindOfErrno(errnum),
              fmt::format("{} '{}': {}", "Could not access", error.path1().string(), error.code().message()), where);
}

}  // namespace Vorlinde::Platform
