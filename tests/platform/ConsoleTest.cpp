// The key reader fed through a pipe on standard input, as the program reads piped keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/Console.hpp"
#include "platform/Error.hpp"

namespace Vorlinde::Platform {
namespace {

// Standard input replaced by a pipe for the life of the object; the test writes the keys.
class PipedInput {
 public:
  PipedInput() {
    saved_ = dup(STDIN_FILENO);
    if (pipe(fds_) != 0) throw std::runtime_error("pipe");
    dup2(fds_[0], STDIN_FILENO);
    close(fds_[0]);
  }
  ~PipedInput() {
    CloseWriting();
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  void Send(const std::string& bytes) {
    if (write(fds_[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("write");
  }
  void CloseWriting() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int saved_ = -1;
  int fds_[2] = {-1, -1};
};

// Every key of `bytes`, read until the input ends.
std::vector<std::string> KeysOf(const std::string& bytes) {
  PipedInput input;
  input.Send(bytes);
  input.CloseWriting();
  std::vector<std::string> keys;
  try {
    for (;;) keys.push_back(KeyName(ReadKey().Key));
  } catch (const Error&) {
  }
  return keys;
}

using Keys = std::vector<std::string>;

TEST(ConsoleKeyTest, EachEscapeSequenceIsOneKeyAndOnlyEsc3TildeIsDelete) {
  const struct {
    const char* bytes;
    Keys keys;
  } cases[] = {
      {"\x1BOP\x1BOQ\x1BOR\x1BOS", {"F1", "F2", "F3", "F4"}},
      {"\x1B[15~\x1B[24~\x1B[11~\x1B[[A", {"F5", "F12", "F1", "F1"}},
      {"\x1B[A\x1B[B\x1B[C\x1B[D\x1BOA", {"UpArrow", "DownArrow", "RightArrow", "LeftArrow", "UpArrow"}},
      {"\x1B[H\x1B[F\x1B[1~\x1B[4~\x1BOH", {"Home", "End", "Home", "End", "Home"}},
      {"\x1B[1;5A\x1B[1;2P\x1B[15;3~", {"UpArrow", "F1", "F5"}},
      {"\x1B[3~\x1B[3;5~\x1B[3;2~", {"Delete", "Delete", "Delete"}},
      {"\x1B[2~\x1B[5~\x1B[6~", {"Insert", "PageUp", "PageDown"}},
      // Near-misses of Delete, and sequences of no key of ours: none leaves letters behind.
      {"\x1B[33~\x1B[13~\x1B[?3~\x1B[3;5;7~\x1B[2;3Z", {"None", "F3", "None", "None", "None"}},
      // Esc followed by a letter is Esc, then the letter; a cut sequence is no key.
      {"\x1Bz", {"Escape", "Z"}},
      {"\x1B[1;5", {"None"}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeysOf(c.bytes), c.keys) << c.bytes;
}

TEST(ConsoleKeyTest, ALoneEscIsTakenAfterAShortWait) {
  PipedInput input;
  input.Send("\x1B");  // the input stays open: nothing follows the Esc
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadKey().Key, ConsoleKey::Escape);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds{5});
  input.Send("[3~");  // what comes later is keys of its own
  EXPECT_EQ(ReadKey().Key, ConsoleKey::Other);
  EXPECT_EQ(ReadKey().Key, ConsoleKey::Digit);
  input.CloseWriting();
  EXPECT_EQ(ReadKey().Key, ConsoleKey::Other);
}

}  // namespace
}  // namespace Vorlinde::Platform
