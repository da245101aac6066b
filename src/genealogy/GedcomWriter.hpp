// Writing the split GEDCOM file back: its parts as "a.pged" to "d.pged" and all of them joined
// as "e.ged", each individual record as its person holds it.
#pragma once

#include "genealogy/GedcomCollections.hpp"
#include "genealogy/GenealogyInput.hpp"
#include "genealogy/Persons.hpp"
#include "platform/Logger.hpp"
#include "platform/PreparedFiles.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// Writes into the output folder, every line followed by CR LF, each file replacing one of its
// name: "a.pged" the header, "b.pged" the persons' lines, "c.pged" the family blocks, "d.pged"
// the footer (a part that is empty is not written) and always "e.ged". Logs "{name} has been
// changed" for each person whose lines differ in number from its record. Raises a
// not-supported error when a person has no individual record.
void WriteGenealogicalDataCommunicationCollections(Platform::Logger& logger, const Input& input,
                                                   const GenealogicalDataCommunicationCollections& collections,
                                                   const Persons& persons);

// The same files written ahead under their temporary names, safe to run beside other work (it
// neither logs nor raises): `CommitInOrder` of the result then logs, puts the files in place and
// raises exactly as `WriteGenealogicalDataCommunicationCollections` would have. `logger`, the
// collections and the persons must outlive the result.
Platform::PreparedFiles PrepareGenealogicalDataCommunicationCollections(
    Platform::Logger& logger, const Input& input, const GenealogicalDataCommunicationCollections& collections,
    const Persons& persons);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
