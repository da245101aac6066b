// A note's bytes through the note reader: decoding, line positions, type and title, and the
// front-matter conversion. Only errors of the program may come out, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "notes/JsonFriendlyFrontMatter.hpp"
#include "notes/NoteReader.hpp"
#include "platform/Error.hpp"
#include "platform/TextFile.hpp"
#include "settings/AppSettings.hpp"

using namespace Vorlinde;
namespace Markdown = Vorlinde::Helpers::HelperMarkdown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Models::AppSettings settings("Company", "note", {}, {"http", "https"}, "yyyy-MM-dd", {}, {}, "");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Platform::DecodedText decoded = Platform::DecodeText(bytes);
  const std::vector<std::string> lines = Platform::SplitLines(decoded.Text);
  const Models::LineNumber lineNumber = Markdown::GetLineNumber(lines);
  (void)Markdown::GetTypeAndH1(settings, "title", lines, lineNumber);
  try {
    if (lineNumber.FrontMatterYamlEnd) (void)Markdown::Get(*lineNumber.FrontMatterYamlEnd, lines, "fuzz.md");
  } catch (const Platform::Error&) {
  }
  return 0;
}
