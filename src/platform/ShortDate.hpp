// The current culture's short date form ("d"), as dates are shown in tables for a person.
#pragma once

#include <chrono>
#include <string>

namespace Vorlinde::Platform {

// `date` in the current culture's short date pattern with a four-digit year: "MM/dd/yyyy" for
// the invariant culture, "1/31/2024" under en_US, "31.01.2024" under de_DE.
std::string FormatShortDate(const std::chrono::year_month_day& date);

}  // namespace Vorlinde::Platform
