/*
 * Runs small real programs through RunProcess and checks what comes back, then tests TryRepeatedly
 * and ParseInteger without starting anything. The process tests need sh, cat, printf and sleep on
 * the PATH. Their time limits are far longer than the commands take, except where the limit itself
 * is tested.
 */
#include <gtest/gtest.h>

#include "platform/Error.hpp"
#include "platform/IntegerText.hpp"
#include "platform/Process.hpp"
#include "platform/Retry.hpp"

namespace Vorlinde::Platform {
namespace {

using namespace std::chrono_literals;

TEST(ProcessTest, FeedsInputAndReadsOutputAndErrorTogether) {
  // cat ends only once its input is closed, so exit code 3 also shows that RunProcess closes the
  // pipe after the last byte.
  const ProcessResult result =
      RunProcess({"sh", {"-c", "cat; echo oops >&2; exit 3"}, {}, "line one\nline two\n", false}, 10s);
  EXPECT_TRUE(result.Exited);
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Output, "line one\nline two\noops\n");
}

TEST(ProcessTest, TheErrorStreamCanBeReadApartFromTheOutput) {
  ProcessStartInfo startInfo{"sh", {"-c", "echo out; echo err >&2; echo more"}, {}, "", false};
  startInfo.SeparateError = true;
  const ProcessResult result = RunProcess(startInfo, 10s);
  EXPECT_EQ(result.Output, "out\nmore\n");
  EXPECT_EQ(result.ErrorOutput, "err\n");
}

TEST(ProcessTest, ArgumentsReachTheChildUntouchedByAnyShell) {
  // printf repeats its format for each argument left, hence three fields. A shell would have
  // expanded $(x) and split at the semicolon.
  const ProcessResult result = RunProcess({"printf", {"%s|", "a b", "$(x)", ";rm"}, {}, "", false}, 10s);
  EXPECT_EQ(result.Output, "a b|$(x)|;rm|");
}

TEST(ProcessTest, InputLargerThanAPipeIsFedWhileOutputIsRead) {
  // 1 MiB is more than a Linux pipe holds by default. Writing it all before reading would leave
  // both sides blocked.
  const std::string input(1 << 20, 'x');
  const ProcessResult result = RunProcess({"cat", {}, {}, input, false}, 30s);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output.size(), input.size());
}

TEST(ProcessTest, AChildThatStopsReadingDoesNotEndThisProcess) {
  // Writing to a pipe nobody reads raises SIGPIPE, which by default ends the writer.
  const ProcessResult result = RunProcess({"sh", {"-c", "exit 0"}, {}, std::string(1 << 20, 'x'), false}, 10s);
  EXPECT_TRUE(result.Exited);
  EXPECT_EQ(result.ExitCode, 0);
}

TEST(ProcessTest, TheWaitIsBoundedAndTheChildLeftRunning) {
  const ProcessResult result = RunProcess({"sleep", {"2"}, {}, "", true}, 50ms);
  EXPECT_FALSE(result.Exited);
  EXPECT_EQ(result.ExitCode, -1);
}

TEST(ProcessTest, AMissingProgramIsAnErrorNamingIt) {
  try {
    RunProcess({"no-such-program-here", {}, {}, "", false}, 1s);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::InputOutput);
    EXPECT_NE(error.Message().find("no-such-program-here"), std::string::npos);
  }
  EXPECT_FALSE(FindProgram("no-such-program-here"));
  EXPECT_TRUE(FindProgram("sh"));
}

TEST(RetryTest, StopsAtTheFirstSuccessOrAfterTheLastAttempt) {
  int calls = 0;
  // Calls 1 and 2 throw and call 3 returns, so attempts 4 and 5 are not made.
  EXPECT_TRUE(TryRepeatedly(5, 1ms, [&calls] {
    if (++calls < 3) throw Error("not yet");
  }));
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_FALSE(TryRepeatedly(4, 1ms, [&calls] {
    ++calls;
    throw Error("never");
  }));
  EXPECT_EQ(calls, 4);
}

TEST(IntegerTextTest, IntegerStyle) {
  // Blanks around the number pass, but a sign must touch its digits. One past INT64_MAX gives
  // nullopt, not a wrapped value.
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"638400000000000000", 638400000000000000},
      {" 7", 7},
      {"07", 7},
      {"+5 ", 5},
      {"-12", -12},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1a", std::nullopt},
      {"- 1", std::nullopt},
      {"1 2", std::nullopt},
      {"_1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace Vorlinde::Platform
