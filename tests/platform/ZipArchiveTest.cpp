// Archives written here must be ordinary zip files to every other tool, and archives written by
// other tools must read back the same.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "platform/DateFormat.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/SystemCall.hpp"
#include "platform/ZipArchive.hpp"
#include "support/ProgramRun.hpp"
#include "support/ScopedTimeZone.hpp"
#include "support/ShellCommand.hpp"

namespace Vorlinde::Platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Testing::Quoted;
using Testing::Shell;
using Testing::TempDir;

std::string RandomBytes(std::size_t size) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated. Bytes like
  // these hardly deflate, which keeps their entry about as large as its source.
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
  // Equal letters shrink to almost nothing while the binary keeps its size. The size check below
  // relies on both: stored without compression, the text alone would add 300,000 bytes, and the
  // check leaves room for 30,000.
  const std::string text(300'000, 'a');
  const std::string binary = RandomBytes(3 << 20);
  Testing::WriteFile(dir / "in/text.txt", text);
  Testing::WriteFile(dir / "in/binary.bin", binary);
  Testing::WriteFile(dir / "in/Grüße.txt", "");
  // The second is even because a DOS time counts in steps of two; an odd one would not read back
  // the same.
  Testing::Touch(dir / "in/text.txt", "2024-01-05 10:11:12");

  ZipWriter writer = ZipWriter::Create(dir / "out.zip");
  // The name is given without a slash and reads back as "sub/", the zip convention that marks a
  // folder.
  writer.AddDirectory("sub");
  writer.AddFile("text.txt", dir / "in/text.txt");
  writer.AddFile("sub/binary.bin", dir / "in/binary.bin");
  writer.AddFile("Grüße.txt", dir / "in/Grüße.txt");
  writer.Commit();

  EXPECT_EQ(Shell("unzip -tq " + Quoted(dir / "out.zip")).ExitCode, 0);
  EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "out.zip") + " text.txt").Output, text);
  EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "out.zip") + " sub/binary.bin").Output, binary);
  // zipinfo prints defN for an entry deflated at the normal level, and -T prints the date as
  // yyyymmdd.hhmmss. One search thus checks both method and time.
  EXPECT_EQ(Shell("unzip -Z -T " + Quoted(dir / "out.zip") + " text.txt").Output.find("defN 20240105.101112") !=
                std::string::npos,
            true);
  // Entries come back in the order they were added, so the indexes below follow the four Add calls
  // above.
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
  // AddFile has already accepted the file, so the loss can only show in Commit, which must name
  // the missing file in its error.
  fs::remove(dir / "b.txt");  // vanishes between listing and packing
  try {
    writer.Commit();
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_NE(error.Message().find("b.txt"), std::string::npos) << error.Message();
  }
  // b.txt was removed by the test itself; a.txt alone means that neither out.zip nor a
  // half-written temporary stayed behind.
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.txt"}));
}

TEST(ZipWriterTest, ANewArchiveNeverReplacesAFileThatAppearedMeanwhile) {
  TempDir dir;
  Testing::WriteFile(dir / "a.txt", "a");
  ZipWriter writer = ZipWriter::Create(dir / "out.zip");
  writer.AddFile("a.txt", dir / "a.txt");
  // The name was free when Create ran and is taken only now, so a check made in Create alone would
  // not be enough: Commit has to refuse by itself.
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
    // This writer goes out of scope without Commit, which must leave made.zip as it was even
    // though new.txt had been accepted. The duplicate is refused by AddFile, not later by Commit.
    ZipWriter abandoned = ZipWriter::Update(dir / "made.zip");
    abandoned.AddFile("new.txt", dir / "new.txt");
    EXPECT_THROW(abandoned.AddFile("old.txt", dir / "old.txt"), Error);
  }
  EXPECT_EQ(EntryNames(dir / "made.zip"), (std::vector<std::string>{"old.txt"}));

  ZipWriter writer = ZipWriter::Update(dir / "made.zip");
  writer.AddDirectory("folder");
  writer.AddFile("new.txt", dir / "new.txt");
  writer.Commit();
  // Old entries stay in front, and the new ones follow in the order they were added.
  EXPECT_EQ(EntryNames(dir / "made.zip"), (std::vector<std::string>{"old.txt", "folder/", "new.txt"}));
  EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "made.zip") + " old.txt").Output, "old");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"made.zip", "new.txt", "old.txt"}));
}

TEST(ZipWriterTest, OnlyRegularFilesArePacked) {
  TempDir dir;
  // The link's target does not count: AddFile looks at the link itself and refuses it at once,
  // before any Commit.
  fs::create_symlink("/etc/hostname", dir / "link");
  ZipWriter writer = ZipWriter::Create(dir / "out.zip");
  EXPECT_THROW(writer.AddFile("link", dir / "link"), Error);
}

// The flag bits, Unix mode and DOS date of every entry as an outside reader sees them:
// "name flags mode yyyy-mm-dd hh:mm:ss" a line.
std::string EntryDetails(const fs::path& archive) {
  // zipfile decodes names as UTF-8 or cp437 depending on flag 0x800, so encoding them back the
  // same way recovers the stored bytes. They are printed as hex because a name that is not UTF-8
  // would not survive as text. The upper 16 bits of external_attr hold the Unix mode, the lower
  // ones the DOS attributes.
  return Shell(
             "python3 -c 'import sys, zipfile\n"
             "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
             "  name = i.orig_filename.encode(\"utf-8\" if i.flag_bits & 0x800 else \"cp437\")\n"
             "  print(name.hex(), hex(i.flag_bits), "
             "oct(i.external_attr >> 16), hex(i.external_attr & 0xFFFF), \"%04d-%02d-%02d %02d:%02d:%02d\" % "
             "i.date_time)' " +
             Quoted(archive))
      .Output;
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  // The loop variable is unsigned so that a byte such as 0xE9 prints as e9; as a signed char it
  // would be -23.
  for (const unsigned char byte : bytes) hex += fmt::format("{:02x}", byte);
  return hex;
}

TEST(ZipWriterTest, EntriesCarryTheUtf8FlagModeBitsAndDosDatesReadersExpect) {
  // DOS dates hold local time without a zone, and Touch sets its dates in UTC. With the zone fixed
  // to UTC the expected lines hold on any machine.
  Testing::ScopedTimeZone zone("UTC");
  TempDir dir;
  // In UTF-8 the byte E9 must be followed by two continuation bytes. Here a dot follows, so the
  // name is not valid UTF-8.
  const std::string raw = "caf\xE9.txt";
  Testing::WriteFile(dir / "in/plain.txt", "plain");
  Testing::WriteFile(dir / "in/Grüße.txt", "utf-8");
  Testing::WriteFile(dir / "in" / raw, "latin-1");
  fs::create_directories(dir / "in/folder");
  // Modes that differ from the defaults show that they are read from disk: 0600 appears below as
  // 0o100600 and the folder's 0750 as 0o40750, file type bits included. The files left alone are
  // expected as 0644, which presumes a umask of 022.
  fs::permissions(dir / "in/plain.txt", fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(dir / "in/folder", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  Testing::Touch(dir / "in/plain.txt", "1970-01-01 00:00:00");
  Testing::Touch(dir / "in/Grüße.txt", "2024-02-29 23:59:59");
  // One second after the earliest DOS date: the odd second is rounded down, so 00:00:01 is stored
  // as 00:00:00, just as 23:59:59 above becomes 23:59:58.
  Testing::Touch(dir / "in" / raw, "1980-01-01 00:00:01");
  Testing::Touch(dir / "in/folder", "2023-06-07 08:09:10");
  Testing::WriteFile(dir / "in/far.txt", "far");
  // A DOS year is seven bits counted from 1980, so it ends at 1980 + 127 = 2107. A later date must
  // be held at that limit and not wrap round to an early year.
  Testing::Touch(dir / "in/far.txt", "2200-01-01 00:00:00");

  ZipWriter writer = ZipWriter::Create(dir / "out.zip");
  writer.AddDirectory("folder", dir / "in/folder");
  writer.AddFile("plain.txt", dir / "in/plain.txt");
  writer.AddFile("Grüße.txt", dir / "in/Grüße.txt");
  writer.AddFile(raw, dir / "in" / raw);
  writer.AddFile("far.txt", dir / "in/far.txt");
  writer.Commit();

  const std::pair<std::string, const char*> expected[] = {
      {"folder/", "0x0 0o40750 0x10 2023-06-07 08:09:10"},      // the DOS folder bit too
      {"plain.txt", "0x0 0o100600 0x0 1980-01-01 00:00:00"},    // 1970: the earliest DOS date
      {"Grüße.txt", "0x800 0o100644 0x0 2024-02-29 23:59:58"},  // UTF-8: flagged; two-second steps
      {raw, "0x0 0o100644 0x0 1980-01-01 00:00:00"},            // not UTF-8: its bytes, no flag
      {"far.txt", "0x0 0o100644 0x0 2107-12-31 23:59:58"},      // the last DOS date
  };
  // All entries are compared as one text, so a missing, extra or misplaced entry fails as surely
  // as a wrong detail.
  std::string lines;
  for (const auto& [name, details] : expected) lines += Hex(name) + " " + details + "\n";
  EXPECT_EQ(EntryDetails(dir / "out.zip"), lines);
  EXPECT_EQ(Shell("unzip -tq " + Quoted(dir / "out.zip")).ExitCode, 0);
}

// More entries than the classic end record counts: the ZIP64 end records must be there, for
// this program's readers and the others, and an update must keep every entry.
TEST(ZipWriterTest, AnArchiveOfMoreThan65535EntriesReadsBackEverywhere) {
  TempDir dir;
  Testing::WriteFile(dir / "tiny.txt", "tiny");
  // The classic end record counts entries in 16 bits, up to 65,535. Cut to 16 bits, 65,600 would
  // read as 64. Names are numbered from zero, so the last is e65599.txt.
  constexpr std::size_t kEntries = 65'600;
  ZipWriter writer = ZipWriter::Create(dir / "many.zip");
  for (std::size_t i = 0; i < kEntries; ++i) writer.AddFile(fmt::format("e{:05}.txt", i), dir / "tiny.txt");
  writer.Commit();
  EXPECT_EQ(writer.PackedFiles().size(), kEntries);

  EXPECT_EQ(Shell("unzip -tq " + Quoted(dir / "many.zip")).ExitCode, 0);
  EXPECT_EQ(Shell("zipinfo -1 " + Quoted(dir / "many.zip") + " | wc -l").Output, "65600\n");
  EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "many.zip") + " e65599.txt").Output, "tiny");

  Testing::WriteFile(dir / "last.txt", "last");
  ZipWriter update = ZipWriter::Update(dir / "many.zip");
  // The writer knows the old names before Commit, including those past the 16-bit limit; refusing
  // duplicates depends on that.
  EXPECT_TRUE(update.HoldsEntry("e65599.txt"));
  update.AddFile("last.txt", dir / "last.txt");
  update.Commit();
  const std::vector<ZipEntryInfo> entries = ZipReader(dir / "many.zip").Entries();
  ASSERT_EQ(entries.size(), kEntries + 1);
  // Index 65,535 is the 65,536th entry, the first one beyond what the classic count can express.
  EXPECT_EQ(entries[65'535].Name, "e65535.txt");
  EXPECT_EQ(entries.back().Name, "last.txt");
  EXPECT_EQ(Shell("unzip -tq " + Quoted(dir / "many.zip")).ExitCode, 0);
  EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "many.zip") + " last.txt").Output, "last");
}

// An update keeps the bytes of another maker's archive as they were, every entry and header.
TEST(ZipWriterTest, AnUpdateOfAnotherToolsArchiveKeepsItsEntriesIntact) {
  TempDir dir;
  const fs::path nupkg = dir / "package.nupkg";
  fs::copy_file(fs::path(VORLINDE_CORPUS_DIR) / "archives/Newtonsoft.Json.6.0.4.nupkg", nupkg);
  // Both the raw bytes and the entry list are taken before the update, since Commit replaces the
  // file they are compared with.
  const std::string before = Testing::ReadFile(nupkg);
  const std::vector<ZipEntryInfo> old = ZipReader(nupkg).Entries();
  Testing::WriteFile(dir / "added.txt", "added");

  ZipWriter writer = ZipWriter::Update(nupkg);
  EXPECT_TRUE(writer.HoldsEntry("Newtonsoft.Json.nuspec"));
  writer.AddFile("added.txt", dir / "added.txt");
  writer.Commit();

  EXPECT_EQ(Shell("unzip -tq " + Quoted(nupkg)).ExitCode, 0);
  const std::vector<ZipEntryInfo> entries = ZipReader(nupkg).Entries();
  ASSERT_EQ(entries.size(), old.size() + 1);
  for (std::size_t i = 0; i < old.size(); ++i) {
    EXPECT_EQ(entries[i].Name, old[i].Name);
    EXPECT_EQ(entries[i].Size, old[i].Size);
    EXPECT_EQ(entries[i].LastWrite, old[i].LastWrite);
  }
  const std::string after = Testing::ReadFile(nupkg);
  // Everything up to the old central directory is where it was.
  const std::size_t directory = before.find(std::string("PK\x01\x02", 4));
  EXPECT_EQ(after.substr(0, directory), before.substr(0, directory));
  EXPECT_EQ(Shell("unzip -p " + Quoted(nupkg) + " added.txt").Output, "added");
}

// An archive whose entries do not begin at its first byte (something glued before it) is not
// updated: its offsets cannot be trusted to stay true.
TEST(ZipWriterTest, AnArchiveWithBytesBeforeItsEntriesIsNotUpdated) {
  TempDir dir;
  Testing::WriteFile(dir / "old.txt", "old");
  ASSERT_EQ(Shell("cd " + Quoted(dir.Path()) + " && zip -q plain.zip old.txt").ExitCode, 0);
  // The offsets stored in a zip count from its own first byte. With 17 bytes of script in front,
  // each of them points 17 bytes too low.
  Testing::WriteFile(dir / "glued.zip", "#!/bin/sh\nexit 0\n" + Testing::ReadFile(dir / "plain.zip"));
  Testing::WriteFile(dir / "text.zip", "not an archive at all");
  for (const char* name : {"glued.zip", "text.zip"}) {
    const std::string before = Testing::ReadFile(dir / name);
    try {
      // Update itself has to throw, before any entry is added, and with the same message for the
      // shifted archive and for plain text.
      ZipWriter::Update(dir / name);
      ADD_FAILURE() << name << ": no error";
    } catch (const Error& error) {
      EXPECT_NE(error.Message().find("is not a readable zip archive"), std::string::npos) << error.Message();
    }
    EXPECT_EQ(Testing::ReadFile(dir / name), before) << name;
  }
}

// A disk that drops half of any one write, the rewritten headers of an entry larger than the
// write buffer included: the archive never takes its name unless it reads back whole.
TEST(ZipWriterTest, ATornWriteAnywhereKeepsTheArchiveFromItsName) {
  TempDir dir;
  const std::string binary = RandomBytes(1 << 20);
  Testing::WriteFile(dir / "binary.bin", binary);
  Testing::WriteFile(dir / "small.txt", "small");
  int caught = 0;
  // Round n tears the nth write of one Commit. The number of writes is not known beforehand, so
  // the loop goes on until a Commit finishes with fewer than n.
  for (int n = 1;; ++n) {
    // A round that succeeded leaves out.zip behind, and a new archive does not replace an existing
    // file.
    fs::remove(dir / "out.zip");
    ZipWriter writer = ZipWriter::Create(dir / "out.zip");
    writer.AddFile("binary.bin", dir / "binary.bin");
    writer.AddFile("small.txt", dir / "small.txt");
    // Reset and armed right before Commit, so that n counts only the writes Commit makes.
    FaultInjection::Reset();
    FaultInjection::TearNthWrite(n);
    bool failed = false;
    try {
      writer.Commit();
    } catch (const Error&) {
      failed = true;
    }
    // Read before the Reset below, while the count still belongs to this Commit.
    const bool reached = FaultInjection::Count(FaultInjection::Call::Write) >= n;
    FaultInjection::Reset();
    if (!reached) break;
    // Either outcome is allowed, but not a mixture: a failed Commit leaves only the two source
    // files, and one that reports success must hold binary.bin in full.
    if (failed) {
      ++caught;
      EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"binary.bin", "small.txt"})) << "write #" << n;
    } else {
      EXPECT_EQ(Shell("unzip -p " + Quoted(dir / "out.zip") + " binary.bin").Output, binary) << "write #" << n;
    }
  }
  // Guards against a loop that passes without testing anything: at least four torn writes must
  // have made Commit fail.
  EXPECT_GT(caught, 3);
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
  // The constructor must throw, without waiting for Entries, for a file of the wrong kind as well
  // as for a missing one.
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
  // One letter prints the number bare and two pad it: "d.M" gives 5.1, "dd" gives 05. Quotes and a
  // backslash turn pattern letters into plain text, so "\\d" prints the letter d.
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
