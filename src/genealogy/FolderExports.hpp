// The folder exports of the genealogy task, run when a destination is given: a text file per
// family row beside the GEDCOM file, and per person a record file under the destination and
// two under the output folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genealogy/Families.hpp"
#include "genealogy/GenealogyInput.hpp"
#include "genealogy/IdMap.hpp"
#include "genealogy/PersonKeys.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// Writes "<root>/<family>/<person name>/<key date>/<person name>.txt" with the row's second line
// for each family row, where root is the GEDCOM file's folder (nothing without a GEDCOM file).
// Every folder and file name is checked before the first write: raises a not-supported error
// naming it when it is empty, "." or "..".
void ExportFamilies(const Models::AppSettings& settings, const Input& input, const std::vector<Family>& families);

// Writes each person's record under the destination (once per name and age text) and under
// the output folder (two files named by a running number that starts at `startTicks`). Every
// name is checked before the first write, as for ExportFamilies; a person whose key hour has
// no hour group (a not-implemented error with the person's name) or who has no birth
// continuation line also stops the export before it writes. Raises a not-supported error after
// writing everything when a name and age text came twice.
void Export(const Input& input, std::int64_t startTicks, const IdMap<std::string_view>& idToName,
            const std::vector<PersonExport>& personExportCollection);

// The checks of ExportFamilies and Export alone, writing nothing, so that the task can refuse
// before either export writes its first file.
void CheckFamilyExport(const Models::AppSettings& settings, const Input& input, const std::vector<Family>& families);
void CheckPersonExport(const Input& input, std::int64_t startTicks, const IdMap<std::string_view>& idToName,
                       const std::vector<PersonExport>& personExportCollection);

// The state folder of a key hour: "Alive-Male-Yes" for 5, ... Raises a not-implemented error
// whose message is `name` for the hours 8 to 12 and 18 to 23.
std::string GetHourGroup(std::string_view name, int hour);

// Whole calendar years from the instant `personKey` to `now`, both in ticks; 0 when the key is
// later.
int GetAge(std::int64_t now, std::int64_t personKey);

// "19++" for "1975", "19--" for "1925": the year without its last two digits and the half of
// its century. Nothing when the text from its third character on is empty or no number.
std::optional<std::string> GetYearGroup(std::string_view year);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
