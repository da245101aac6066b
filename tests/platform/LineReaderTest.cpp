// The streaming line reader gives the lines SplitLines gives, wherever the reads cut the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Error.hpp"
#include "platform/LineReader.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Platform {
namespace {

using namespace std::string_literals;
using Testing::TempDir;

std::vector<std::string> ReadLines(const std::string& bytes, std::size_t chunk) {
  // Declared before the reader, so the reader is destroyed first and the directory after it.
  TempDir dir;
  Testing::WriteFile(dir / "f.txt", bytes);
  LineReader reader(dir / "f.txt", chunk);
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) {
    lines.push_back(line);
    // Numbers start at 1 and name the line just returned, so they equal the count of lines
    // collected so far.
    EXPECT_EQ(reader.LineNumber(), lines.size());
  }
  return lines;
}

std::string Utf16(const std::string& utf8, bool bigEndian) {
  // The mark comes first because it is what tells the reader the byte order.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : ToUtf16(utf8)) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    // The braces build a string of exactly two chars, so the zero high byte of an ASCII letter is
    // kept: "a" becomes 61 00 in little-endian order.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

const struct {
  const char* text;
  // A break ends a line and does not open another, so "one\r\ntwo\r\n" has two lines, "\n" has one
  // empty line and an empty text has none. LF followed by CR counts as two breaks.
  std::vector<std::string> lines;
} kLineBreakCases[] = {
    {"", {}},
    {"one", {"one"}},
    {"one\r\ntwo\r\n", {"one", "two"}},
    {"one\ntwo", {"one", "two"}},
    {"one\rtwo\r", {"one", "two"}},
    {"a\r\n\r\nb", {"a", "", "b"}},
    {"a\n\rb", {"a", "", "b"}},
    {"\n", {""}},
    {"caf\xC3\xA9\r\n\xF0\x9F\x98\x80", {"caf\xC3\xA9", "\xF0\x9F\x98\x80"}},
};

TEST(LineReaderTest, EveryLineBreakFormInEveryEncodingAcrossReads) {
  for (const auto& c : kLineBreakCases) {
    // Checked first, so that the table is known to hold for SplitLines before the reader is
    // measured against it.
    ASSERT_EQ(SplitLines(c.text), c.lines) << c.text;
    // One byte per read cuts every CR LF pair, character and UTF-16 unit; the other small sizes
    // move the cuts around, and 65536 takes each of these files in one read.
    for (const std::size_t chunk : {1, 2, 3, 5, 7, 65536}) {
      EXPECT_EQ(ReadLines(c.text, chunk), c.lines) << c.text << " chunk " << chunk;
      EXPECT_EQ(ReadLines("\xEF\xBB\xBF"s + c.text, chunk), c.lines) << c.text << " chunk " << chunk;
      EXPECT_EQ(ReadLines(Utf16(c.text, false), chunk), c.lines) << c.text << " chunk " << chunk;
      EXPECT_EQ(ReadLines(Utf16(c.text, true), chunk), c.lines) << c.text << " chunk " << chunk;
    }
  }
}

TEST(LineReaderTest, RunsHoldWholeLinesAndTheWholeText) {
  for (const auto& c : kLineBreakCases) {
    for (const std::size_t bytes : {1, 2, 3, 64}) {
      for (const bool marked : {false, true}) {
        TempDir dir;
        Testing::WriteFile(dir / "f.txt", (marked ? "\xEF\xBB\xBF"s : ""s) + c.text);
        LineReader reader(dir / "f.txt", 2);
        std::string joined;
        for (std::string_view run; reader.NextRun(run, bytes);) {
          // A run never ends inside a line, nor between the CR and the LF of one break.
          const std::string rest = std::string(c.text).substr(joined.size() + run.size());
          // joined does not hold this run yet, which is why both sizes were added to find the
          // rest. In "one\r\ntwo", a run that stopped after the CR would leave a rest starting
          // with LF and fail.
          EXPECT_TRUE(rest.empty() || run.back() == '\n' || (run.back() == '\r' && rest.front() != '\n'))
              << c.text << " runs of " << bytes;
          joined += run;
        }
        // The runs keep the line breaks as they were in the file, but the mark is not part of
        // them.
        EXPECT_EQ(joined, c.text) << " runs of " << bytes;
      }
    }
  }
}

TEST(LineReaderTest, TheEncodingComesFromTheMark) {
  TempDir dir;
  const struct {
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"plain", TextEncoding::Utf8},
      {"\xEF\xBB\xBFmark", TextEncoding::Utf8WithMark},
      {"\xFF\xFE"
       "a\0"s,
       TextEncoding::Utf16LittleEndian},
      {"\xFE\xFF\0a"s, TextEncoding::Utf16BigEndian},
      {"\xFF\xFE\0\0a\0\0\0"s, TextEncoding::Utf32LittleEndian},
      {"\0\0\xFE\xFF\0\0\0a"s, TextEncoding::Utf32BigEndian},
  };
  for (const auto& c : cases) {
    Testing::WriteFile(dir / "f.txt", c.bytes);
    // FF FE begins both the UTF-16 and the UTF-32 little-endian mark, and the two bytes after it
    // decide. Reading one byte at a time shows that the reader waits for them.
    LineReader reader(dir / "f.txt", 1);
    std::string line;
    EXPECT_TRUE(reader.Next(line));
    EXPECT_EQ(reader.Encoding(), c.encoding) << c.bytes;
    EXPECT_EQ(line, DecodeText(c.bytes).Text) << c.bytes;
  }
}

TEST(LineReaderTest, IllFormedTextNamesTheFileAndTheLine) {
  const struct {
    std::string bytes;
    const char* where;
  } cases[] = {
      {"good\ncaf\xE9\n", " line 2: the text is not valid UTF-8"},
      {"\xC3", " line 1: the text is not valid UTF-8"},
      {"\xFF\xFE"
       "a\0\n\0\0\xD8\n\0"s,
       " line 2: the text is not valid UTF-16"},  // lone high surrogate
      {"\xFF\xFE"
       "a\0b"s,
       " line 1: the text is not valid UTF-16"},  // half a unit at the end
  };
  for (const auto& c : cases) {
    // Lines cut by every read, and lines found whole in one read.
    for (const std::size_t chunk : {1, 65536}) {
      TempDir dir;
      Testing::WriteFile(dir / "f.txt", c.bytes);
      LineReader reader(dir / "f.txt", chunk);
      try {
        // Drains the file, since the good lines before the faulty one are read without an error.
        for (std::string line; reader.Next(line);) {
        }
        // ADD_FAILURE does not leave the test, so the remaining rows still run.
        ADD_FAILURE() << "no error for " << c.where;
      } catch (const Error& error) {
        EXPECT_EQ(error.Message().rfind((dir / "f.txt").string() + c.where, 0), 0u) << error.Message();
      }
    }
  }
}

TEST(LineReaderTest, AMissingFileIsAnError) {
  TempDir dir;
  // The error comes from the constructor, before a line is asked for.
  EXPECT_THROW(LineReader(dir / "missing.txt"), Error);
}

}  // namespace
}  // namespace Vorlinde::Platform
