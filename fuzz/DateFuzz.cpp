// The date readers on any text: package times, front-matter dates and tick-folder names, and
// the times they give through the local clock and the date formatter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "notes/JsonFriendlyFrontMatter.hpp"
#include "platform/DateFormat.hpp"
#include "platform/IntegerText.hpp"
#include "platform/LocalTime.hpp"
#include "tools/PackageJson.hpp"

using namespace Vorlinde;

namespace {

constexpr std::int64_t kMaximumTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

void Format(Platform::Timestamp time) {
  (void)Platform::FormatDateTime(Platform::ToLocal(time), "yyyy-MM-dd HH:mm:ss.fffffff");
  (void)Platform::WeekKey(Platform::ToLocal(time).Date);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool zoned = [] { return setenv("TZ", "Europe/Berlin", 1) == 0; }();
  (void)zoned;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto time = Models::ParsePackageTime(text)) {
    const std::int64_t ticks = time->Ticks();
    if (ticks >= 0 && ticks <= kMaximumTicks) Format(time->Instant);
  }
  (void)Helpers::HelperMarkdown::IsDateOrTime(text);
  if (const auto ticks = Platform::ParseInteger(text); ticks && *ticks >= 0 && *ticks <= kMaximumTicks) {
    const Platform::Timestamp time = Platform::FromTicks(*ticks);
    Format(time);
    (void)Platform::Ticks(time);
  }
  return 0;
}
