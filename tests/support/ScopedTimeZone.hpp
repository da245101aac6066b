// Runs a test in one time zone and gives the process its own zone back afterwards.
#pragma once

#include <ctime>
#include <optional>

#include "support/ScopedVariable.hpp"

namespace Vorlinde::Testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : Zone_(std::in_place, "TZ", zone) { tzset(); }
  ~ScopedTimeZone() {
    Zone_.reset();
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<ScopedVariable> Zone_;
};

// For fixtures that move between zones within one test: each call replaces the zone in force,
// and the process gets its own back when the fixture ends.
class ZoneSwitch {
 public:
  void Use(const char* zone) {
    Zone_.reset();
    Zone_.emplace(zone);
  }

 private:
  std::optional<ScopedTimeZone> Zone_;
};

}  // namespace Vorlinde::Testing
