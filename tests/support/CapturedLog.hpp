// A logger whose lines a test can read back.
#pragma once

#include <spdlog/sinks/ostream_sink.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Logger.hpp"

namespace Vorlinde::Testing {

class CapturedLog {
 public:
  CapturedLog() : Sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(Stream_)), Logger_(Sink_) {}

  Platform::Logger& Logger() { return Logger_; }

  std::vector<std::string> Lines() const {
    // Splits a copy of the stream's text, so reading takes nothing away and later calls see the
    // earlier lines again.
    std::vector<std::string> lines;
    std::istringstream in(Stream_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  // Must stay first: the sink keeps a reference to this stream, and members are destroyed in
  // reverse order.
  std::ostringstream Stream_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> Sink_;
  Platform::Logger Logger_;
};

}  // namespace Vorlinde::Testing
