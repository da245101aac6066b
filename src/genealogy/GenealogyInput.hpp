// What the genealogy task works on: the GEDCOM file named after the chosen folder, the output
// folder inside it and the two options.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

struct Input {
  std::filesystem::path GenealogicalDataCommunicationDirectory;  // the folder joined with its own name
  std::optional<std::filesystem::path> GenealogicalDataCommunicationFile;
  std::optional<std::filesystem::path> SingletonDirectory;  // option s; not checked here
  std::optional<std::filesystem::path> Destination;         // option d; exists once the input is built
};

// Reads the argument list (the chosen folder first, then option pairs: "s" the singleton
// folder, "d" the destination). The GEDCOM file is the one file "<folder name>.ged" at the
// top of the folder (names compared without regard to case), else absent. Creates the output
// folder and the destination when missing. Raises a not-supported error when the destination's
// root is no existing folder.
Input GetInput(const std::vector<std::string>& args);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
