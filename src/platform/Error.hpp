// The one family of failures the program raises, with the kinds its tasks tell apart.
#pragma once

#include <filesystem>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vorlinde::Platform {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Where an error was raised, for a standard library whose std::source_location the compiler
// cannot serve (libstdc++ 12 under clang 14, which builds the fuzz targets).
struct SourceLocation {
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          unsigned line = __builtin_LINE()) noexcept {
    return SourceLocation{file, function, line};
  }
  constexpr const char* file_name() const noexcept { return File; }
  constexpr const char* function_name() const noexcept { return Function; }
  constexpr unsigned line() const noexcept { return Line; }

  const char* File = "";
  const char* Function = "";
  unsigned Line = 0;
};
#endif

enum class ErrorKind {
  NullReference,
  NotSupported,
  NotImplemented,
  Plain,
  InputOutput,
  AccessDenied,
  DuplicateKey,
};

// The kind's name as start-up failures print it ("null-reference", "input-output", ...).
std::string_view KindName(ErrorKind kind);

// A failure of the program. Records where it was raised; that place is its stack-trace text.
// An error raised without a message of its own reports a default description of its kind.
class Error : public std::exception {
 public:
  explicit Error(ErrorKind kind, SourceLocation where = SourceLocation::current());
  Error(ErrorKind kind, std::string message, SourceLocation where = SourceLocation::current());
  explicit Error(std::string message, SourceLocation where = SourceLocation::current())
      : Error(ErrorKind::Plain, std::move(message), where) {}

  ErrorKind Kind() const noexcept { return Kind_; }
  const std::string& Message() const noexcept { return Message_; }
  // "   at <function> in <file>:line <n>", the place the error was raised.
  std::string StackTrace() const;
  const char* what() const noexcept override { return Message_.c_str(); }

 private:
  ErrorKind Kind_;
  std::string Message_;
  SourceLocation Where_;
};

// Raises the error kind that `errnum` stands for (access refusals as access-denied, everything
// else as input-output), its message naming `path` and what was being done.
[[noreturn]] void ThrowSystemError(int errnum, std::string_view action, const std::filesystem::path& path,
                                   SourceLocation where = SourceLocation::current());

// The same, for a std::filesystem failure.
[[noreturn]] void ThrowFilesystemError(const std::filesystem::filesystem_error& error,
                                       SourceLocation where = SourceLocation::current());

}  // namespace Vorlinde::Platform
