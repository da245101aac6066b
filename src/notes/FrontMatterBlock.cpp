/*
 * Locates front matter by line index and puts changed lines back into the note's file; an index
 * found here holds only until a line is inserted or removed before it.
 */
#include "notes/FrontMatterBlock.hpp"

#include "notes/NoteReader.hpp"
#include "platform/FileSystem.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

bool IsDashLine(std::string_view line) { return line.starts_with("---"); }

}  // namespace

std::optional<std::size_t> FrontMatterClosingLine(const std::vector<std::string>& lines,
                                                  const Models::LineNumber& lineNumber) {
  if (!lineNumber.FrontMatterYamlEnd || lines.empty() || !IsDashLine(lines.front())) return std::nullopt;
  const auto end = static_cast<std::size_t>(*lineNumber.FrontMatterYamlEnd);
  // The reader's end is only an upper bound: the first dash line after the opening one wins.
  for (std::size_t i = 1; i <= end && i < lines.size(); ++i) {
    if (IsDashLine(lines[i])) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> LastValueLine(const std::vector<std::string>& lines, std::size_t first, std::size_t last,
                                         std::string_view prefix) {
  // `i` stands one past the line examined, so the unsigned index cannot wrap below zero.
  for (std::size_t i = std::min(last, lines.size()); i > first; --i) {
    if (IsValueLine(lines[i - 1], prefix)) return i - 1;
  }
  return std::nullopt;
}

void RewriteKeepingLastWrite(const MarkdownFile& note, const std::vector<std::string>& lines) {
  Platform::WriteAllText(note.File, Platform::TerminateLines(lines));
  // Must follow the write, which itself changes the last-write time.
  Platform::SetLastWriteTime(note.File, note.LastWriteDateTime);
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
