// One line of a note through the link readers: the local link, its target's parts and the
// board's column and card lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "notes/BoardLines.hpp"
#include "notes/LocalLink.hpp"
#include "settings/AppSettings.hpp"

using namespace Vorlinde;
namespace Markdown = Vorlinde::Helpers::HelperMarkdown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Models::AppSettings settings("Company", "note", {}, {"http", "https"}, "yyyy-MM-dd", {}, {}, "");
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (const auto link = Markdown::GetLocalLink(settings, line)) (void)Markdown::SplitFragment(link->Target);
  (void)Markdown::SplitFragment(line);
  (void)Markdown::IsColumnHeading(line);
  (void)Markdown::SingleLinkTarget(line);
  return 0;
}
