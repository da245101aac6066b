// The options of the note tasks (menu keys M and U).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vorlinde::Helpers::HelperMarkdown {

struct Input {
  std::filesystem::path Source;                      // the notes root, a full path
  std::optional<std::filesystem::path> StartAt;      // only notes below it may be rewritten
  std::optional<std::filesystem::path> Destination;  // where outlines and copies are written
};

// Reads the folder (element 0) and the options "-s <folder>" and "-d <folder>" (only the
// second character of an option counts; the last of a letter wins) as full paths. Raises a
// plain error "Start at directory <...> doesn't exist!" when the start-at folder is not an
// existing folder, and a not-supported error "This method requires frontMatterYamlLines valid
// -d path <root>!" when the destination's root is not an existing folder; otherwise runs
// `beforeCreating` on the input (which raises to refuse it, so that nothing is created) and
// then creates the destination with its missing parents.
Input GetInput(const std::vector<std::string>& args, const std::function<void(const Input&)>& beforeCreating = {});

// `path` made absolute and normal, without a trailing separator (the root excepted).
std::filesystem::path FullPath(const std::filesystem::path& path);

}  // namespace Vorlinde::Helpers::HelperMarkdown
