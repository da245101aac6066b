// The genealogy task (menu key G): one GEDCOM file to persons, families, JSON tables and, with a
// destination, folder exports.
#pragma once

#include <string>
#include <vector>

#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// Converts the GEDCOM file "<folder name>.ged" of the chosen folder (`args` front; options
// "-s" singleton folder, "-d" destination) into the output folder "<folder>/<folder name>".
// Nothing is written when the file cannot be read, when a line is not one the task reads, or
// when a person lacks a name or a birth note in the form of PersonBirthdayFormat: each raises
// an error naming the file and line. A folder without its GEDCOM file gets the empty outputs
// and the line "{file} is null?".
void FileSystemToGenealogicalDataCommunication(const Models::AppSettings& settings, Platform::Logger& logger,
                                               const std::vector<std::string>& args);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
