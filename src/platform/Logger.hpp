// Levelled logging of message templates, one line per message on standard output.
#pragma once

#include <fmt/format.h>

#include <concepts>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MessageTemplate.hpp"

namespace spdlog {
class logger;
namespace sinks {
class sink;
}
}  // namespace spdlog

namespace Vorlinde::Platform {

enum class LogLevel { Trace, Debug, Information, Warning, Error, Critical };

// How one argument of a message is shown in its hole. Text is shown with its control characters
// escaped, so a name holding a line break cannot forge a log line.
inline std::string ToLogText(std::string_view text) { return EscapeControlCharacters(text); }
inline std::string ToLogText(const char* text) { return EscapeControlCharacters(text); }
inline std::string ToLogText(const std::string& text) { return EscapeControlCharacters(text); }
inline std::string ToLogText(const std::filesystem::path& path) { return EscapeControlCharacters(path.string()); }
// The one value shown as it stands: the line break of a failure's "{NewLine}" hole.
struct LineBreak {};
inline std::string ToLogText(LineBreak) { return "\n"; }
inline std::string ToLogText(bool value) { return value ? "True" : "False"; }
template <typename T>
requires std::integral<T> || std::floating_point<T> std::string ToLogText(T value) { return fmt::format("{}", value); }

// Writes "info: <text>", "warn: <text>", "fail: <text>", "crit: <text>" lines (and "dbug",
// "trce" below Information, which are dropped unless the minimum level allows them).
// Safe to use from several threads; every line is flushed as it is written.
class Logger {
 public:
  // The console logger: standard output, minimum level Information.
  static Logger Console();
  // A logger writing to `sink`; tests use it to read what was logged.
  explicit Logger(std::shared_ptr<spdlog::sinks::sink> sink, LogLevel minimum = LogLevel::Information);

  // `values` are shown as they stand; the typed calls below escape text through ToLogText.
  void Write(LogLevel level, std::string_view messageTemplate, const std::vector<std::string>& values);

  template <typename... Args>
  void Information(std::string_view messageTemplate, const Args&... args) {
    Write(LogLevel::Information, messageTemplate, {ToLogText(args)...});
  }
  template <typename... Args>
  void Warning(std::string_view messageTemplate, const Args&... args) {
    Write(LogLevel::Warning, messageTemplate, {ToLogText(args)...});
  }
  template <typename... Args>
  void Error(std::string_view messageTemplate, const Args&... args) {
    Write(LogLevel::Error, messageTemplate, {ToLogText(args)...});
  }
  template <typename... Args>
  void Critical(std::string_view messageTemplate, const Args&... args) {
    Write(LogLevel::Critical, messageTemplate, {ToLogText(args)...});
  }
  template <typename... Args>
  void Debug(std::string_view messageTemplate, const Args&... args) {
    Write(LogLevel::Debug, messageTemplate, {ToLogText(args)...});
  }

 private:
  std::shared_ptr<spdlog::logger> Logger_;
  LogLevel Minimum_;
};

}  // namespace Vorlinde::Platform
