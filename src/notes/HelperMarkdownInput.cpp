#include "notes/HelperMarkdownInput.hpp"

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/OptionPairs.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;
using Platform::Error;
using Platform::ErrorKind;

std::optional<fs::path> Option(const std::map<char, std::string>& options, char letter) {
  const auto found = options.find(letter);
  if (found == options.end()) return std::nullopt;
  return FullPath(found->second);
}

void RequireStartAt(const fs::path& startAt) {
  if (!Platform::IsRealDirectory(startAt)) {
    throw Error("Start at directory <" + startAt.string() + "> doesn't exist!");
  }
}

void RequireDestinationRoot(const fs::path& destination) {
  const fs::path root = destination.root_path();
  if (root.empty() || !Platform::IsRealDirectory(root)) {
    throw Error(ErrorKind::NotSupported,
                "This method requires frontMatterYamlLines valid -d path <" + root.string() + ">!");
  }
}

}  // namespace

fs::path FullPath(const fs::path& path) {
  fs::path full = fs::absolute(path).lexically_normal();
  // A path ending in a separator has an empty file name, so "/notes/" becomes "/notes"; "/" has no
  // relative part and stays as it is.
  if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();
  return full;
}

Input GetInput(const std::vector<std::string>& args, const std::function<void(const Input&)>& beforeCreating) {
  if (args.empty()) throw Error(ErrorKind::NullReference, "args");
  const std::map<char, std::string> options = Platform::ReadOptionPairs(args);
  Input input{FullPath(args[0]), Option(options, 's'), Option(options, 'd')};
  if (input.StartAt) RequireStartAt(*input.StartAt);
  if (!input.Destination) return input;
  RequireDestinationRoot(*input.Destination);
  if (beforeCreating) beforeCreating(input);
  Platform::CreateDirectories(*input.Destination);
  return input;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
