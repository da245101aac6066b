// Archives written here must be ordinary zip files to every other tool, and archives written by
// other tools must read back the same.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/ZipArchive.hpp"
#include "support/ProgramRun.hpp"
#include "support/ShellCommand.hpp"

namespace Vorlinde::Platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Testing::Quoted;
using Testing::Shell;
using Testing::TempDir;

std::string RandomBytes(std::size_t size) {
  std::mt19937 generator(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

std::vector<std::string> EntryNames(const fs::path& archive) {
  std::vector<std::string> names;
  for (const ZipEntryInfo& entry : ZipReader(archive).Entries()) names.push_back(entry.Name);
  return names;
}

// Nothing but the given names is left in the folder: no temporary archive.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::path& entry : GetEntries(folder)) names.push_back(entry.filename().string());
  return names;
}

TEST(ZipWriterTest, WritesAnArchiveOtherToolsReadWithContentAndDates) {
  TempDir dir;
  const std::string text(300'000, 'a');
  const std::string binary = RandomBytes(3 << 20);
  Testing::WriteFile(dir / "in/text.txt", text);
  Testing::WriteFile(dir / "in/binary.bin", binary);
  Testing::WriteFile(dir / "in/Grüße.txt", "");
  Testing::Touch(dir / "in/text.txt", "2024-01-05 10:11:12");

  ZipWriter writer = ZipWriter::Create(dir / "out.zip");
  writer.AddDirectory("sub");
  writer.AddFile("text.txt", dir / "in/text.txt");
  writer.AddFile("sub/binary.bin", dir / "in/binary.bin");
  writer.AddFile("Grüße.txt", dir / "in/Grüße.txt");
  writer.Commit();

  EXPECT_EQ(Shell("unzip -tq " + Quoted(dir / "out.zip")).ExitCode, 0);
  EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "out.zip") + " text.txt").Output, text);
  EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "out.zip") + " sub/binary.bin").Output, binary);
  EXPECT_EQ(Shell("unzip -Z -T " + Quoted(dir / "out.zip") + " text.txt").Output.find("defN 20240105.101112") !=
                std::string::npos,
            true);
  const std::vector<ZipEntryInfo> entries = ZipReader(dir / "out.zip").Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "sub/");
  EXPECT_TRUE(entries[0].IsDirectory);
  EXPECT_EQ(entries[1].LastWrite, FromLocal(2024y / January / 5, 10, 11, 12));
  EXPECT_EQ(entries[2].Size, binary.size());
  EXPECT_EQ(entries[3].Name, "Grüße.txt");
  EXPECT_LT(fs::file_size(dir / "out.zip"), binary.size() + text.size() / 10);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"in", "out.zip"}));
}

TEST(ZipWriterTest, AFileThatCannotBeReadLeavesNoArchive) {
  TempDir dir;
  Testing::WriteFile(dir / "a.txt", "a");
  Testing::WriteFile(dir / "b.txt", "b");
  ZipWriter writer = ZipWriter::Create(dir / "out.zip");
  writer.AddFile("a.txt", dir / "a.txt");
  writer.AddFile("b.txt", dir / "b.txt");
  fs::remove(dir / "b.txt");  // vanishes between listing and packing
  try {
    writer.Commit();
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_NE(error.Message().find("b.txt"), std::string::npos) << error.Message();
  }
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.txt"}));
}

TEST(ZipWriterTest, ANewArchiveNeverReplacesAFileThatAppearedMeanwhile) {
  TempDir dir;
  Testing::WriteFile(dir / "a.txt", "a");
  ZipWriter writer = ZipWriter::Create(dir / "out.zip");
  writer.AddFile("a.txt", dir / "a.txt");
  Testing::WriteFile(dir / "out.zip", "someone else's");
  EXPECT_THROW(writer.Commit(), Error);
  EXPECT_EQ(Testing::ReadFile(dir / "out.zip"), "someone else's");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.txt", "out.zip"}));
}

TEST(ZipWriterTest, UpdateKeepsTheOldEntriesAndRefusesADuplicateName) {
  TempDir dir;
  Testing::WriteFile(dir / "old.txt", "old");
  Testing::WriteFile(dir / "new.txt", "new");
  ASSERT_EQ(Shell("cd " + Quoted(dir.Path()) + " && zip -q made.zip old.txt").ExitCode, 0);
  {
    ZipWriter abandoned = ZipWriter::Update(dir / "made.zip");
    abandoned.AddFile("new.txt", dir / "new.txt");
    EXPECT_THROW(abandoned.AddFile("old.txt", dir / "old.txt"), Error);
  }
  EXPECT_EQ(EntryNames(dir / "made.zip"), (std::vector<std::string>{"old.txt"}));

  ZipWriter writer = ZipWriter::Update(dir / "made.zip");
  writer.AddDirectory("folder");
  writer.AddFile("new.txt", dir / "new.txt");
  writer.Commit();
  EXPECT_EQ(EntryNames(dir / "made.zip"), (std::vector<std::string>{"old.txt", "folder/", "new.txt"}));
  EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "made.zip") + " old.txt").Output, "old");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"made.zip", "new.txt", "old.txt"}));
}

TEST(ZipWriterTest, OnlyRegularFilesArePacked) {
  TempDir dir;
  fs::create_symlink("/etc/hostname", dir / "link");
  ZipWriter writer = ZipWriter::Create(dir / "out.zip");
  EXPECT_THROW(writer.AddFile("link", dir / "link"), Error);
}

TEST(ZipReaderTest, ReadsArchivesOfOtherToolsAndRefusesOtherFiles) {
  const fs::path nupkg = fs::path(VORLINDE_CORPUS_DIR) / "archives/Newtonsoft.Json.6.0.4.nupkg";
  const std::vector<ZipEntryInfo> entries = ZipReader(nupkg).Entries();
  ASSERT_EQ(entries.size(), 19u);
  EXPECT_EQ(entries[1].Name, "Newtonsoft.Json.nuspec");
  EXPECT_EQ(entries[1].Size, 750u);
  EXPECT_EQ(entries[1].LastWrite, FromLocal(2016y / January / 18, 11, 19, 42));

  TempDir dir;
  Testing::WriteFile(dir / "not.nupkg", "just text\n");
  EXPECT_THROW(ZipReader{dir / "not.nupkg"}, Error);
  EXPECT_THROW(ZipReader{dir / "missing.zip"}, Error);
}

TEST(DateFormatTest, CustomPatterns) {
  LocalDateTime time;
  time.Date = 2024y / January / 5;
  time.Hour = 7;
  time.Minute = 8;
  time.Second = 9;
  time.Nanosecond = 123'456'700;
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"yyyyMMdd", "20240105"},
      {"yyyy-MM-dd", "2024-01-05"},
      {"yyMMdd", "240105"},
      {"yy-MM-dd", "24-01-05"},
      {"d.M.yyyy H:mm:ss", "5.1.2024 7:08:09"},
      {"HHmmss.fff", "070809.123"},
      {"'Day' dd", "Day 05"},
      {"\\d", "d"},
      {"ddd", "05"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(time, c.pattern), c.text) << c.pattern;
}

}  // namespace
}  // namespace Vorlinde::Platform
