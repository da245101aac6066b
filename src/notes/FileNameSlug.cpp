/*
 * Derives names from note paths and titles by plain text steps alone, without touching the disk;
 * both path functions first cut the folders off, so the dot in "v1.2/readme" is not taken for an
 * extension.
 */
#include "notes/FileNameSlug.hpp"

#include "platform/OrdinalText.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

std::string_view FileNamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FileNameSlug(std::string_view text) {
  using Platform::ReplaceAll;
  return ReplaceAll(ReplaceAll(Platform::SimpleLower(text), "%20", "-"), " ", "-");
}

std::string FileNameWithoutExtension(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  // Without a dot rfind gives npos, and substr then keeps the whole name.
  return std::string(name.substr(0, name.rfind('.')));
}

std::string Extension(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
