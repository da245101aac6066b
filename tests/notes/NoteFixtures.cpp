/*
 * Builds the inputs of the note tests from plain values: settings, notes held in memory, time
 * points and collections read from disk. ReadTree hands the default settings to the collection
 * reader, so a tree is read with `.git` as its one excluded name. The functions share no state and
 * can be called in any order.
 */
#include "notes/NoteFixtures.hpp"

#include <cstdio>

#include "notes/FileNameSlug.hpp"

namespace Vorlinde::Testing {

namespace HM = Helpers::HelperMarkdown;

Models::AppSettings NoteSettings(std::vector<std::string> excludeDirectoryNames) {
  return Models::AppSettings("Test Company", "note", std::move(excludeDirectoryNames), {"http"}, "yyyy", {}, {}, "w");
}

HM::MarkdownFileAndLines MemoryNote(const std::string& file, const std::string& h1, std::vector<std::string> lines) {
  const std::filesystem::path path(file);
  HM::MarkdownFile note{{},
                        path.parent_path().string(),
                        HM::Extension(file),
                        file,
                        path.filename().string(),
                        HM::FileNameWithoutExtension(file),
                        h1,
                        {},
                        {},
                        "note"};
  return {std::move(note), std::move(lines)};
}

Platform::Timestamp UtcTime(const std::string& dateTime, std::int64_t nanoseconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Fields that are not read keep 0, so a date alone means midnight, while a missing month or day
  // gives no valid date.
  std::sscanf(dateTime.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  using namespace std::chrono;
  const sys_days day{year{y} / mo / d};
  // The nanoseconds can be finer than a tick; floor rounds down to a whole one.
  return floor<Platform::TickDuration>(Platform::Timestamp{day} + hours{h} + minutes{mi} + seconds{s} +
                                       std::chrono::nanoseconds{nanoseconds});
}

HM::NoteCollection ReadTree(const std::filesystem::path& root, bool force) {
  return HM::GetRelativeToCollection(NoteSettings(), HM::GetInput({root.string()}), force);
}

}  // namespace Vorlinde::Testing
