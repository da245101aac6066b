// The JSON files of the genealogy task: "people.json", "family.json" and one title table per
// character of the setting PersonTitleFilters.
#pragma once

#include <functional>
#include <vector>

#include "genealogy/Families.hpp"
#include "genealogy/GedcomCollections.hpp"
#include "genealogy/GenealogyInput.hpp"
#include "genealogy/Persons.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// Writes the files into the output folder, each replacing one of its name, and reads
// "people.json" back as a check. Raises a not-supported error before writing anything when the
// persons are not as many as the individual records or a title character cannot name a file;
// the reader's error when "people.json" does not read back as persons.
void WriteJsonFiles(const Models::AppSettings& settings, const Input& input,
                    const GenealogicalDataCommunicationCollections& collections, const Persons& persons,
                    const std::vector<Family>& families);
// The same, and calls `whileReadingBack` on another thread once "people.json" is in place, while
// it is read back (for flushing files written ahead, which would slow down writing it); it must
// not raise. Returns, or raises, only once the call has ended.
void WriteJsonFiles(const Models::AppSettings& settings, const Input& input,
                    const GenealogicalDataCommunicationCollections& collections, const Persons& persons,
                    const std::vector<Family>& families, const std::function<void()>& whileReadingBack);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
