#include "tools/HelperMorvaneWrapper.hpp"

#include <chrono>

#include "platform/CharacterClass.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/FixedLocations.hpp"
#include "platform/LocalTime.hpp"
#include "platform/OptionPairs.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/Process.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperMorvaneWrapper {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kConverterWait{30};

fs::path MorvaneFile() { return Platform::ProgramDirectory() / "Morvane.exe"; }
fs::path GhostPclFile() { return Platform::ProgramDirectory() / "gPcl6win64.exe"; }
fs::path KofaxFile() { return Platform::ProgramFilesX86Directory() / "Kofax" / "Power PDF 50" / "batchConverter.com"; }

bool ProgramExists(const fs::path& file) {
  std::error_code missing;
  return fs::is_regular_file(file, missing);
}

// A trailing "/" would defeat the test whether the destination already ends with the folder's name.
fs::path FullPathWithoutTrailingSeparator(const std::string& value) {
  fs::path full = fs::absolute(value).lexically_normal();
  while (!full.has_filename() && full.has_relative_path()) full = full.parent_path();
  return full;
}

// The time the converter may take; a converter still running afterwards is left be, and the
// text file is read as it then stands.
void RunConverter(const fs::path& converter, std::vector<std::string> arguments, bool discardOutput) {
  Platform::ProcessStartInfo startInfo;
  startInfo.FileName = converter.string();
  startInfo.Arguments = std::move(arguments);
  startInfo.DiscardOutput = discardOutput;
  startInfo.InheritOutput = !discardOutput;
  Platform::RunProcess(startInfo, kConverterWait);
}

std::string TextIfAny(const fs::path& textFile) {
  std::error_code missing;
  if (!fs::is_regular_file(textFile, missing)) return "";
  return Platform::ReadAllText(textFile);
}

void DeleteIfExists(const fs::path& file) {
  if (Platform::EntryExists(file)) Platform::DeleteFile(file);
}

// A PDF path reaches a converter absolute, so that a folder given as "-x" is never read as an option.
std::string ConverterPath(const fs::path& file) { return fs::absolute(file).string(); }

bool HasExpired() {
  using namespace std::chrono;
  return Platform::Now() > Platform::FromLocal(2023y / September / 15);
}

}  // namespace

Input GetInput(const std::vector<std::string>& args) {
  const std::map<char, std::string> options = Platform::ReadOptionPairs(args);
  Input input;
  if (const auto d = options.find('d'); d != options.end()) {
    if (d->second.empty()) throw Platform::Error("The destination given with -d is empty.");
    input.DestinationDirectory = FullPathWithoutTrailingSeparator(d->second);
  }
  if (const auto k = options.find('k'); k != options.end())
    input.Key = std::string(Platform::TrimWhiteSpace(k->second));
  if (const auto p = options.find('p'); p != options.end()) {
    if (p->second == "S" || p->second == "G" || p->second == "K") input.Parser = p->second[0];
  }
  if (input.DestinationDirectory) {
    const std::string folderName = fs::path(args.front()).filename().string();
    if (!input.DestinationDirectory->native().ends_with(folderName)) *input.DestinationDirectory /= folderName;
    Platform::CreateDirectories(*input.DestinationDirectory);
  }
  return input;
}

void ParseSave(Platform::Logger& logger, const std::vector<std::string>& args) {
  const fs::path morvaneFile = MorvaneFile();
  if (!ProgramExists(morvaneFile)) return logger.Information("exe <{morvaneFileName}> doesn't exist!", morvaneFile);
  const fs::path ghostPclFile = GhostPclFile();
  if (!ProgramExists(ghostPclFile)) return logger.Information("exe <{ghostPCLFileName}> doesn't exist!", ghostPclFile);
  const fs::path kofaxFile = KofaxFile();
  if (!ProgramExists(kofaxFile)) return logger.Information("exe <{kofaxFileName}> doesn't exist!", kofaxFile);
  const Input input = GetInput(args);
  if (!input.DestinationDirectory) {
    return logger.Information("-d <{DestinationDirectory}> wasn't supplied!", "DestinationDirectory");
  }
  if (!input.Parser) return logger.Information("-p <{Parser}> wasn't supplied!", "Parser");
  const std::vector<fs::path> pdfFiles = Platform::GetFiles(args.front(), "*.pdf");
  if (pdfFiles.empty()) return logger.Information("Length == {length}", 0);
  ParseSave(logger, morvaneFile, ghostPclFile, kofaxFile, *input.DestinationDirectory, *input.Parser, pdfFiles);
}

void ParseSave(Platform::Logger& logger, const fs::path& morvaneFile, const fs::path& ghostPclFile,
               const fs::path& kofaxFile, const fs::path& destinationDirectory, char parser,
               const std::vector<fs::path>& pdfFiles) {
  Platform::CreateDirectories(destinationDirectory);
  for (const fs::path& pdfFile : pdfFiles) {
    fs::path textFile = destinationDirectory / pdfFile;
    textFile += ".txt";
    std::string text;
    switch (parser) {
      case 'S':
        text = GetTextFromPDF(morvaneFile, pdfFile, textFile);
        break;
      case 'G':
        text = GetGhostTextFromPDF(ghostPclFile, pdfFile, textFile);
        break;
      case 'K':
        text = GetKofaxTextFromPDF(kofaxFile, pdfFile, textFile);
        break;
      default:
        throw Platform::Error(Platform::ErrorKind::NotImplemented);
    }
    logger.Information("<{file}> == {length}", pdfFile.filename(), Platform::ToUtf16(text).size());
  }
}

void ParseStrip(Platform::Logger& logger, const std::vector<std::string>& args) {
  if (HasExpired()) return logger.Information("This helper was a short term helper!");
  const Input input = GetInput(args);
  if (!input.DestinationDirectory) {
    return logger.Information("-d <{DestinationDirectory}> wasn't supplied!", "DestinationDirectory");
  }
  if (!input.Key || input.Key->empty()) return logger.Information("-k <{key}> wasn't supplied!", "Key");
  const std::vector<fs::path> textFiles = Platform::GetFiles(*input.DestinationDirectory, "*.txt");
  if (textFiles.empty()) return logger.Information("Length == {length}", 0);
  ParseStrip(logger, *input.DestinationDirectory, *input.Key, textFiles);
}

void ParseStrip(Platform::Logger& logger, const fs::path& destinationDirectory, const std::string& key,
                const std::vector<fs::path>& textFiles) {
  // The key names the collected file; it must not lead out of the destination.
  if (key.find('/') != std::string::npos || key.find('\0') != std::string::npos) {
    throw Platform::Error("The key '" + key + "' cannot name a file in '" + destinationDirectory.string() + "'.");
  }
  std::vector<std::string> collected;
  for (const fs::path& textFile : textFiles) {
    const std::string fileName = textFile.filename().string();
    for (const std::string& line : Platform::ReadAllLines(textFile)) {
      const std::vector<std::string_view> segments = Platform::Split(line, ":");
      if (segments.size() > 1 && Platform::TrimWhiteSpace(segments[0]) == key)
        collected.push_back(fileName + "\t" + line);
    }
    logger.Information("<{fileName}>", fileName);
  }
  if (!collected.empty()) {
    Platform::ReplaceFile(destinationDirectory / (key + ".txt"), Platform::TerminateLines(collected));
  }
}

std::string GetTextFromPDF(const fs::path& morvaneFile, const fs::path& pdfFile, const fs::path& textFile) {
  // Never read, so sent nowhere: a converter that talks much must not stall on a full pipe.
  RunConverter(morvaneFile, {"s", ConverterPath(pdfFile)}, true);
  return TextIfAny(textFile);
}

std::string GetGhostTextFromPDF(const fs::path& ghostPclFile, const fs::path& pdfFile, const fs::path& textFile) {
  DeleteIfExists(textFile);
  RunConverter(ghostPclFile,
               {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-dFIXEDMEDIA", "-dFitPage", "-dAutoRotatePages=/All",
                "-dDEVICEWIDTHPOINTS=792", "-dDEVICEHEIGHTPOINTS=612", "-sOutputFile=" + textFile.string(),
                "-sDEVICE=pdfwrite", ConverterPath(pdfFile)},
               false);
  return TextIfAny(textFile);
}

std::string GetKofaxTextFromPDF(const fs::path& kofaxFile, const fs::path& pdfFile, const fs::path& textFile) {
  DeleteIfExists(textFile);
  RunConverter(kofaxFile, {"-i" + ConverterPath(pdfFile), "-o" + textFile.string(), "-ttxt"}, false);
  return TextIfAny(textFile);
}

}  // namespace Vorlinde::Helpers::HelperMorvaneWrapper
