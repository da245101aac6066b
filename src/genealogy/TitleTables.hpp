// Title tables: the persons of the families whose title begins with one character, as contact
// rows of 15 columns grouped by family key.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "genealogy/Families.hpp"
#include "genealogy/Person.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

using TableRow = std::vector<std::string>;  // always 15 texts
// Family keys in sorted order, each with its rows, the header row first.
using TitleTable = std::vector<std::pair<std::string, std::vector<TableRow>>>;

// The row's Id, "-" and Index (an absent part empty), without "-" at either end.
std::string GetKey(const Family& family);

// The distinct keys of the rows whose Id is present and whose Title begins with `title`,
// sorted under the current culture (the first of repeated keys kept).
std::vector<std::string> GetDistinctSortedKeys(const std::vector<Family>& families, char32_t title);

// For each such key the header row and the row of each matching family row's person, in
// family-row order.
TitleTable GetKeyValuePairs(const std::vector<Family>& families, char32_t title);

// The person's row, or the header row for no person.
TableRow GetObjectCollection(const Models::Person* person);

// The profile name of the first birth continuation line that is a profile address, and the
// number of the first that is a numeric profile address; nothing when there is none.
std::optional<std::string> GetFaceBook(const Models::Person& person);
std::optional<std::string> GetFaceBookId(const Models::Person& person);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
