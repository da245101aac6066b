#include "genealogy/TitleTables.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/Collation.hpp"
#include "platform/ShortDate.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

constexpr std::string_view kProfilePrefix = "https://www.facebook.com/";
constexpr std::string_view kNumericMarker = "profile.php?id=";
const std::string kNumericPrefix = std::string(kProfilePrefix) + std::string(kNumericMarker);

bool Matches(const Family& family, char32_t title) {
  if (!family.Id || !family.Title || family.Title->empty()) return false;
  return Platform::DecodeUtf8(std::string_view(*family.Title).substr(0, 4)).front() == title;
}

std::string UpTo(std::string_view text, char stop) { return std::string(text.substr(0, text.find(stop))); }

}  // namespace

std::string GetKey(const Family& family) {
  return TrimDashes(std::string(family.Id.value_or("")) + "-" + std::string(family.Index.value_or("")));
}

std::vector<std::string> GetDistinctSortedKeys(const std::vector<Family>& families, char32_t title) {
  std::vector<std::string> keys;
  for (const Family& family : families) {
    if (Matches(family, title)) keys.push_back(GetKey(family));
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return Platform::CultureCompare(a, b) < 0; });
  std::vector<std::string> distinct;
  std::unordered_set<std::string> seen;
  for (std::string& key : keys) {
    if (seen.insert(key).second) distinct.push_back(std::move(key));
  }
  return distinct;
}

TitleTable GetKeyValuePairs(const std::vector<Family>& families, char32_t title) {
  TitleTable table;
  std::unordered_map<std::string, std::size_t> at;
  for (std::string& key : GetDistinctSortedKeys(families, title)) {
    at.emplace(key, table.size());
    table.push_back({std::move(key), {GetObjectCollection(nullptr)}});
  }
  for (const Family& family : families) {
    if (Matches(family, title)) table[at.at(GetKey(family))].second.push_back(GetObjectCollection(family.Person));
  }
  return table;
}

TableRow GetObjectCollection(const Models::Person* person) {
  if (person == nullptr) {
    return {"Id",  "First-Name", "Last-Name", "Birth-Date", "Sex",         "Address", "City", "State",
            "Zip", "Phone",      "E-mail",    "Facebook",   "Facebook-Id", "Comment", "U-Id"};
  }
  const auto& name = person->Name();
  const auto& birth = person->Birth();
  return {std::to_string(person->Id()),
          std::string(name && name->Given() ? *name->Given() : ""),
          std::string(name && name->Sur() ? *name->Sur() : ""),
          birth && birth->Date() ? Platform::FormatShortDate(*birth->Date()) : "",
          person->Sex() ? Platform::FromUtf16(std::u16string(1, *person->Sex())) : "",
          "",
          "",
          "NM",
          "",
          "",
          "",
          GetFaceBook(*person).value_or(""),
          GetFaceBookId(*person).value_or(""),
          "",
          std::string(person->UId().value_or(""))};
}

std::optional<std::string> GetFaceBook(const Models::Person& person) {
  if (!person.Birth() || !person.Birth()->Continue()) return std::nullopt;
  for (const std::string_view line : *person.Birth()->Continue()) {
    if (line.find(kNumericMarker) != std::string_view::npos || !line.starts_with(kProfilePrefix)) continue;
    return UpTo(line.substr(kProfilePrefix.size()), '/');
  }
  return std::nullopt;
}

std::optional<std::string> GetFaceBookId(const Models::Person& person) {
  if (!person.Birth() || !person.Birth()->Continue()) return std::nullopt;
  for (const std::string_view line : *person.Birth()->Continue()) {
    if (line.starts_with(kNumericPrefix)) return UpTo(line.substr(kNumericPrefix.size()), '&');
  }
  return std::nullopt;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
