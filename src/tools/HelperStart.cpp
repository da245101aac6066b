#include "tools/HelperStart.hpp"

#include <algorithm>
#include <chrono>

#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperStart {

namespace {

constexpr std::chrono::seconds kWait{20};

bool ContainsAny(const std::string& text, const std::vector<std::string>& parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [&text](const std::string& part) { return text.find(part) != std::string::npos; });
}

bool Judge(const std::string& text, const std::vector<std::string>& failureTexts,
           const std::vector<std::string>& successTexts) {
  return ContainsAny(text, successTexts) && !ContainsAny(text, failureTexts);
}

}  // namespace

bool Start(const std::vector<std::string>& failureTexts, const std::vector<std::string>& successTexts,
           const Platform::ProcessStartInfo& startInfo, const std::filesystem::path& outputFile) {
  Platform::ProcessStartInfo separated = startInfo;
  separated.SeparateError = true;
  // Both streams are read together while waiting: a program that fills one while the other is
  // being read to its end would otherwise wait for ever.
  const Platform::ProcessResult result = Platform::RunProcess(separated, kWait);
  bool verdict = false;
  if (!result.Output.empty()) verdict = Judge(result.Output, failureTexts, successTexts);
  if (!result.ErrorOutput.empty() && verdict) verdict = Judge(result.ErrorOutput, failureTexts, successTexts);
  if (!verdict && result.Output.empty() && result.ErrorOutput.empty()) verdict = true;
  if (!verdict) {
    Platform::ReplaceFile(outputFile, Platform::TerminateLines({result.Output, "\r\n", "\r\n", result.ErrorOutput}));
  }
  return verdict;
}

}  // namespace Vorlinde::Helpers::HelperStart
