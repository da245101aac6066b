/*
 * Turns a level, a message template and its values into one prefixed line and hands it to spdlog,
 * which carries it to the sink. Filtering, rendering and the prefix are done here, in Write.
 */
#include "platform/Logger.hpp"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/MessageTemplate.hpp"

namespace Vorlinde::Platform {

namespace {

std::string_view Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Trace:
      return "trce: ";
    case LogLevel::Debug:
      return "dbug: ";
    case LogLevel::Information:
      return "info: ";
    case LogLevel::Warning:
      return "warn: ";
    case LogLevel::Error:
      return "fail: ";
    case LogLevel::Critical:
      return "crit: ";
  }
  return "info: ";
}

}  // namespace

Logger Logger::Console() { return Logger(std::make_shared<spdlog::sinks::stdout_sink_mt>()); }

Logger::Logger(std::shared_ptr<spdlog::sinks::sink> sink, LogLevel minimum)
    : Logger_(std::make_shared<spdlog::logger>("Vorlinde", std::move(sink))), Minimum_(minimum) {
  // The level prefix is ours; spdlog only carries the finished line.
  Logger_->set_pattern("%v");
  // Lets spdlog pass every level, so that Minimum_ alone decides what is dropped.
  Logger_->set_level(spdlog::level::trace);
  Logger_->flush_on(spdlog::level::trace);
}

void Logger::Write(LogLevel level, std::string_view messageTemplate, const std::vector<std::string>& values) {
  if (level < Minimum_) return;
  std::string line(Prefix(level));
  line += RenderTemplate(messageTemplate, values);
  // Sent as info whatever the level, which the prefix already shows. The line goes in as a
  // finished message, not a format string, so braces in it are left alone.
  Logger_->info(line);
}

}  // namespace Vorlinde::Platform
