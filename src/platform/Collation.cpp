#include "platform/Collation.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/Error.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Platform {

namespace {

// One collator per culture name; opening one costs far more than a comparison.
const icu::Collator& CurrentCollator() {
  static std::mutex guard;
  static std::string openedFor;
  static std::unique_ptr<icu::Collator> collator;
  const std::string culture = CurrentCultureName();
  std::lock_guard lock(guard);
  if (collator == nullptr || openedFor != culture) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = culture.empty() ? icu::Locale::getRoot() : icu::Locale(culture.c_str());
    collator.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || collator == nullptr) throw Error("No collation for the culture '" + culture + "'");
    openedFor = culture;
  }
  return *collator;
}

}  // namespace

int CultureCompare(std::string_view left, std::string_view right) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result =
      CurrentCollator().compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
                                    icu::StringPiece(right.data(), static_cast<int32_t>(right.size())), status);
  if (U_FAILURE(status)) return left < right ? -1 : left == right ? 0 : 1;
  return result == UCOL_LESS ? -1 : result == UCOL_EQUAL ? 0 : 1;
}

}  // namespace Vorlinde::Platform
