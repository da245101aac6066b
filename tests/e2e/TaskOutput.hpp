// What a silent run of one task logged, without the start-up and "Done" lines around it.
#pragma once

#include <string>
#include <vector>

#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {

inline std::vector<std::string> TaskLines(const RunResult& result) {
  std::vector<std::string> lines = result.Lines();
  if (!lines.empty() && lines.front().starts_with("crit: ")) lines.erase(lines.begin());
  if (!lines.empty() && lines.back() == "info: Done. Bye") lines.pop_back();
  return lines;
}

inline RunOptions WithInput(std::string input) {
  RunOptions options;
  options.Input = std::move(input);
  return options;
}

// An executable shell script with `body`, for a stand-in tool on PATH.
inline void WriteScript(const std::filesystem::path& file, const std::string& body) {
  WriteFile(file, "#!/bin/sh\n" + body + "\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
}

}  // namespace Vorlinde::Testing
