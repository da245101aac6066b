// Text out of PDF files through outside converters, then the collection of key lines from the
// text files (menu key P).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperMorvaneWrapper {

struct Input {
  // The full path of the value of option d, with the chosen folder's name appended when it
  // does not already end with it.
  std::optional<std::filesystem::path> DestinationDirectory;
  // The value of option k, trimmed.
  std::optional<std::string> Key;
  // S, G or K when option p is exactly that letter.
  std::optional<char> Parser;

  bool operator==(const Input&) const = default;
};

// Reads the options d, k and p of `args` (pairs from the second entry on; the last pair of a
// letter wins) and creates a given destination that does not exist. Raises when the
// destination value is empty or the folder cannot be created.
Input GetInput(const std::vector<std::string>& args);

// Converts each PDF of the folder `args[0]` (top level) with the converter that option p names
// into "<PDF path>.txt" below the destination of option d, logging each PDF's text length.
// A missing converter, a missing option or a folder without PDF is logged and ends the step.
// Raises when a converter cannot be started or a file cannot be read.
void ParseSave(Platform::Logger& logger, const std::vector<std::string>& args);
void ParseSave(Platform::Logger& logger, const std::filesystem::path& morvaneFile,
               const std::filesystem::path& ghostPclFile, const std::filesystem::path& kofaxFile,
               const std::filesystem::path& destinationDirectory, char parser,
               const std::vector<std::filesystem::path>& pdfFiles);

// Collects, from the text files of the destination of option d (top level), the lines whose part
// before the first ":" is the key of option k, each as the file's name, a tab and the line, into
// "<key>.txt" in the destination, replacing an earlier one. After 2023-09-15 it only logs that it
// has expired. A missing option or a destination without text file is logged and ends the step.
// Raises when the key names no plain file name or a file cannot be read or written.
void ParseStrip(Platform::Logger& logger, const std::vector<std::string>& args);
void ParseStrip(Platform::Logger& logger, const std::filesystem::path& destinationDirectory, const std::string& key,
                const std::vector<std::filesystem::path>& textFiles);

// Each runs its converter on `pdfFile`, waits at most 30 seconds for it (never stopping it), and
// returns the content of `textFile` as it then is, or "" when there is none. Raises when the
// converter cannot be started.
std::string GetTextFromPDF(const std::filesystem::path& morvaneFile, const std::filesystem::path& pdfFile,
                           const std::filesystem::path& textFile);
std::string GetGhostTextFromPDF(const std::filesystem::path& ghostPclFile, const std::filesystem::path& pdfFile,
                                const std::filesystem::path& textFile);
std::string GetKofaxTextFromPDF(const std::filesystem::path& kofaxFile, const std::filesystem::path& pdfFile,
                                const std::filesystem::path& textFile);

}  // namespace Vorlinde::Helpers::HelperMorvaneWrapper
