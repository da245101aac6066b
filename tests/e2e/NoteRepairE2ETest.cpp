// Note repair (key M) run by the built program on small note trees and on a real one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>

#include "e2e/TaskOutput.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const fs::path kFoamDocs = fs::path(VORLINDE_CORPUS_DIR) / "notes" / "foam-docs";
const fs::path kPersonalVault = fs::path(VORLINDE_CORPUS_DIR) / "notes" / "personal-vault";

ino_t Inode(const fs::path& file) {
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0) return 0;
  return info.st_ino;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Decoded(std::string text) {
  for (std::size_t at; (at = text.find("%20")) != std::string::npos;) text.replace(at, 3, " ");
  return text;
}

// The notes each note's links reach, by inode (which a rename and a rewrite in place keep), as
// a reader of the tree resolves them: a Markdown link, image or reference definition by its
// path from the note's folder, a wiki link by the one note of its name.
std::map<ino_t, std::set<ino_t>> ResolvedLinks(const fs::path& root) {
  std::map<std::string, std::vector<fs::path>> byStem;
  std::vector<fs::path> notes;
  for (const std::string& name : Tree(root)) {
    if (!name.ends_with(".md")) continue;
    notes.push_back(root / name);
    byStem[Lower(fs::path(name).stem().string())].push_back(root / name);
  }
  std::map<ino_t, std::set<ino_t>> reached;
  for (const fs::path& note : notes) {
    std::set<ino_t>& targets = reached[Inode(note)];
    const auto reach = [&](const fs::path& file) {
      // A link of a note to itself is struck out on purpose.
      if (file.extension() == ".md" && fs::is_regular_file(file) && Inode(file) != Inode(note)) {
        targets.insert(Inode(file));
      }
    };
    std::string text = ReadFile(note);
    for (std::size_t at; (at = text.find('\r')) != std::string::npos;) text.replace(at, 1, "\n");
    std::vector<std::string> destinations;
    for (std::size_t open = text.find("]("); open != std::string::npos; open = text.find("](", open + 2)) {
      std::size_t end = text.find_first_of(")\n", open + 2);
      if (end == std::string::npos || text[end] != ')') continue;
      std::string destination = text.substr(open + 2, end - open - 2);
      if (destination.starts_with("<") && destination.ends_with(">"))
        destination = destination.substr(1, destination.size() - 2);
      destinations.push_back(destination);
    }
    for (std::size_t line = 0; line < text.size(); line = text.find('\n', line) + 1) {
      const std::string_view rest = std::string_view(text).substr(line);
      const std::size_t label = rest.find("]: ");
      if (rest.starts_with("[") && !rest.starts_with("[[") && label != std::string::npos && label < rest.find('\n')) {
        const std::string_view value = rest.substr(label + 3);
        destinations.emplace_back(value.substr(0, value.find_first_of(" \n")));
      }
      if (text.find('\n', line) == std::string::npos) break;
    }
    for (std::string destination : destinations) {
      if (destination.empty() || destination.find("://") != std::string::npos || destination.starts_with("#")) continue;
      const std::size_t hash = destination.find(".md#");
      if (hash != std::string::npos) destination.resize(hash + 3);
      reach((note.parent_path() / Decoded(destination)).lexically_normal());
    }
    for (std::size_t open = text.find("[["); open != std::string::npos; open = text.find("[[", open + 2)) {
      const std::size_t close = text.find("]]", open);
      if (close == std::string::npos) break;
      std::string target = text.substr(open + 2, close - open - 2);
      target = target.substr(0, target.find_first_of("|#"));
      if (target.ends_with(".md")) target.resize(target.size() - 3);
      const auto named = byStem.find(Lower(fs::path(target).filename().string()));
      if (named != byStem.end() && named->second.size() == 1) reach(named->second.front());
    }
  }
  return reached;
}

// The links of `before` that no longer reach their note in `after`, as "note -> target" inodes.
std::vector<std::string> LostLinks(const std::map<ino_t, std::set<ino_t>>& before,
                                   const std::map<ino_t, std::set<ino_t>>& after) {
  std::vector<std::string> lost;
  for (const auto& [note, targets] : before) {
    const auto now = after.find(note);
    for (const ino_t target : targets) {
      if (now == after.end() || !now->second.contains(target)) {
        lost.push_back(std::to_string(note) + " -> " + std::to_string(target));
      }
    }
  }
  return lost;
}

// Every note last written on the same day, as if the repair followed the day's edits.
void TouchNotes(const fs::path& root, const std::string& date) {
  // Tree lists folders with a final slash, so the ending ".md" matches files alone.
  for (const std::string& name : Tree(root)) {
    if (name.ends_with(".md")) Touch(root / name, date);
  }
}

// Both stamps come from the last write time set by the test. This order, with the type last, fits
// a note that had front matter without a type; one without front matter gets the type first.
const std::string kStamps =
    "created: \"2023-10-16T09:05:03.000Z\"\r\nupdated: \"2023-10-16T09:05:03.000Z\"\r\ntype: \"note\"\r\n";

TEST(NoteRepairTest, EveryPassInTurnThenASecondRunChangesNothing) {
  TempDir root;
  const fs::path notes = root / "notes";
  WriteFiles(notes, {{"plan.md",
                      "---\nstatus: draft\n---\n\n# Project plan\nSelf: [[plan]]\nSee [[ideas|my ideas]] today.\n"
                      "Web: [site](https://example.org/A B.md)\n"},
                     {"ideas.md", "Some ideas\n[more](Big Ideas.md#top)\n[[Nowhere]]\n"},
                     {"Big Ideas.md", "---\ntype: \"note\"\n---\n\n# Big ideas\n"},
                     {"picture.png", "png"}});
  TouchNotes(notes, "2023-10-16 09:05:03");
  const RunResult first = RunProgram({notes.string(), "M", "s"});
  EXPECT_THAT(TaskLines(first), ElementsAre("info: 3 Markdown file(s) were updated",  // stamps and headings
                                            "info: 1 Markdown file(s) were updated",  // "draft" quoted
                                            "info: 1 Markdown file(s) were updated",  // the self link struck
                                            "info: Didn't find [[Nowhere]] in <ideas>",
                                            "info: 1 Markdown file(s) were updated",    // the wiki link
                                            "info: 1 Markdown file(s) were updated"));  // the renamed link
  const Files repaired = {
      {"big-ideas.md",
       "---\r\ntype: \"note\"\r\ncreated: \"2023-10-16T09:05:03.000Z\"\r\nupdated: \"2023-10-16T09:05:03.000Z\"\r\n"
       "---\r\n\r\n# Big ideas\r\n"},
      {"ideas.md",
       "---\r\ntype: \"note\"\r\ncreated: \"2023-10-16T09:05:03.000Z\"\r\nupdated: \"2023-10-16T09:05:03.000Z\"\r\n"
       "---\r\n\r\n# ideas\r\n\r\nSome ideas\r\n[Big ideas](big-ideas.md#top)\r\n[[Nowhere]]\r\n"},
      {"picture.png", "png"},
      {"plan.md", "---\r\nstatus: \"draft\"\r\n" + kStamps +
                      "---\r\n\r\n# Project plan\r\nSelf: ~~plan.md~~\r\nSee [ideas](ideas.md) today.\r\n"
                      "Web: [site](https://example.org/A B.md)\r\n"},
  };
  EXPECT_EQ(ReadFiles(notes), repaired);

  TouchNotes(notes, "2023-10-16 18:00:00");
  const RunResult second = RunProgram({notes.string(), "M", "s"});
  EXPECT_THAT(TaskLines(second), ElementsAre("info: Didn't find [[Nowhere]] in <ideas>"));
  EXPECT_EQ(ReadFiles(notes), repaired);
}

TEST(NoteRepairTest, WithAStartAtFolderAndADestinationTheOutlinesAreWritten) {
  TempDir root;
  WriteFiles(root / "notes", {{"work/top.md", "---\ntype: \"note\"\n---\n\n# top\n## Goals\n[Child](../child.md)\n"},
                              {"child.md", "---\ntype: \"note\"\n---\n\n# Child\n## Steps\n"}});
  TouchNotes(root / "notes", "2023-10-16 09:05:03");
  const RunResult result = RunProgram(
      {(root / "notes").string(), "M", "-s", (root / "notes/work").string(), "-d", (root / "out").string(), "s"});
  EXPECT_EQ(ReadFile(root / "out/top.md"), "## Goals\r\n[Child](../child.md)\r\n\t## Steps\r\n");
  // Outside the start-at folder a note is read for its links but never rewritten.
  EXPECT_EQ(ReadFile(root / "notes/child.md"), "---\ntype: \"note\"\n---\n\n# Child\n## Steps\n");
  // What follows the outlines is the board file's to say.
  EXPECT_THAT(result.Output, HasSubstr("info: 1 Markdown file(s) were updated"));
}

TEST(NoteRepairTest, ADestinationAmongTheNotesIsRefusedBeforeAnyNoteIsTouched) {
  const struct {
    const char* what;
    const char* startAt;
    const char* destination;
    const char* inside;
  } cases[] = {
      {"below the notes root", "notes/work", "notes/out", "notes"},
      {"the notes root itself", "notes/work", "notes", "notes"},
      {"the start-at folder, which lies elsewhere", "other", "other", "other"},
      {"below the start-at folder", "other", "other/out", "other"},
  };
  for (const auto& c : cases) {
    TempDir root;
    WriteFiles(root.Path(), {{"notes/work/a.md", "[[b]]\n"}, {"notes/b.md", "x\n"}, {"other/c.md", "y\n"}});
    const Files before = ReadFiles(root.Path());
    const bool existed = fs::exists(root / c.destination);
    const RunResult result = RunProgram({(root / "notes").string(), "M", "-s", (root / c.startAt).string(), "-d",
                                         (root / c.destination).string(), "s"});
    EXPECT_THAT(TaskLines(result),
                ElementsAre("fail: The -d path <" + (root / c.destination).string() + "> must lie outside <" +
                                (root / c.inside).string() + ">: what is written there would land among the notes!",
                            HasSubstr("   at ")))
        << c.what;
    // Not even the refused folder is made.
    EXPECT_EQ(ReadFiles(root.Path()), before) << c.what;
    EXPECT_EQ(fs::exists(root / c.destination), existed) << c.what;
  }
}

TEST(NoteRepairTest, AStartAtFolderThatDoesNotExistEndsTheTaskBeforeAnyPass) {
  TempDir root;
  WriteFiles(root / "notes", {{"a.md", "x\n"}});
  const RunResult result = RunProgram({(root / "notes").string(), "M", "-s", (root / "none").string(), "s"});
  EXPECT_THAT(
      TaskLines(result),
      ElementsAre("fail: Start at directory <" + (root / "none").string() + "> doesn't exist!", HasSubstr("   at ")));
  EXPECT_EQ(ReadFile(root / "notes/a.md"), "x\n");
}

// Real trees of notes: nothing is lost, every file that is no note stays as it was, every link
// that reached a note still reaches it (under its new name, perhaps), and once the first run
// has repaired what it could, later runs write nothing and rename nothing.
TEST(NoteRepairTest, RealTreesKeepEveryFileAndLinkAndSettle) {
  for (const fs::path& corpus : {kFoamDocs, kPersonalVault}) {
    TempDir root;
    const fs::path notes = root / corpus.filename();
    fs::copy(corpus, notes, fs::copy_options::recursive);
    TouchNotes(notes, "2023-10-16 09:05:03");
    std::size_t noteCount = 0;
    Files others;
    for (const auto& [name, content] : ReadFiles(notes)) {
      if (name.ends_with(".md"))
        ++noteCount;
      else
        others[name] = content;
    }
    const auto linksBefore = ResolvedLinks(notes);
    const RunResult first = RunProgram({notes.string(), "M", "s"});
    EXPECT_THAT(first.Output, Not(HasSubstr("fail:"))) << corpus;
    std::size_t notesAfter = 0;
    Files othersAfter;
    for (const auto& [name, content] : ReadFiles(notes)) {
      if (name.ends_with(".md"))
        ++notesAfter;
      else
        othersAfter[name] = content;
    }
    EXPECT_EQ(notesAfter, noteCount) << corpus;
    EXPECT_EQ(othersAfter, others) << corpus;
    EXPECT_THAT(LostLinks(linksBefore, ResolvedLinks(notes)), IsEmpty()) << corpus;

    // The next day's runs: the first may stamp what the last one wrote, the second writes nothing.
    TouchNotes(notes, "2023-10-17 18:00:00");
    RunProgram({notes.string(), "M", "s"});
    TouchNotes(notes, "2023-10-17 18:00:00");
    const Files settled = ReadFiles(notes);
    const RunResult third = RunProgram({notes.string(), "M", "s"});
    for (const std::string& line : TaskLines(third)) {
      EXPECT_THAT(line, Not(HasSubstr("Markdown file(s) were updated"))) << corpus;
    }
    EXPECT_EQ(ReadFiles(notes), settled) << corpus;
    EXPECT_THAT(LostLinks(linksBefore, ResolvedLinks(notes)), IsEmpty()) << corpus;
  }
}

TEST(NoteRepairTest, ANoteThatIsNotValidTextIsNamedAndLeftAlone) {
  TempDir root;
  const fs::path notes = root / "notes";
  WriteFiles(notes, {{"bad.md", "caf\xE9 [x](My Note.md)\n"}, {"My Note.md", "\n# Mine\n"}});
  TouchNotes(notes, "2023-10-16 09:05:03");
  const RunResult result = RunProgram({notes.string(), "M", "s"});
  const std::vector<std::string> lines = TaskLines(result);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "warn: <" + (notes / "bad.md").string() + "> is not valid text and stays as it is");
  EXPECT_EQ(ReadFile(notes / "bad.md"), "caf\xE9 [x](My Note.md)\n");
  // Its link could not follow a rename, so the note it links keeps its name.
  EXPECT_TRUE(fs::exists(notes / "My Note.md"));
}

}  // namespace
}  // namespace Vorlinde::Testing
