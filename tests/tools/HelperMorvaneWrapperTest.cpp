#include <gtest/gtest.h>

#include "platform/Error.hpp"
#include "support/ProgramRun.hpp"
#include "tools/HelperMorvaneWrapper.hpp"

namespace Vorlinde::Helpers::HelperMorvaneWrapper {
namespace {

namespace fs = std::filesystem;
using Testing::TempDir;

TEST(HelperMorvaneWrapperTest, OptionsAreReadInPairsFromTheSecondArgument) {
  TempDir temp;
  const std::string out = (temp / "out").string();
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> destination;  // below the temporary folder
    std::optional<std::string> key;
    std::optional<char> parser;
  } cases[] = {
      {{"/s/scans", "-d", out, "-p", "S"}, "out/scans", std::nullopt, 'S'},
      {{"/s/scans", "/d", out + "/scans", "-p", "G"}, "out/scans", std::nullopt, 'G'},
      {{"/s/scans", "-d", out + "/scans/", "-p", "K"}, "out/scans", std::nullopt, 'K'},
      {{"/s/scans", "-d", out + "/x/../myscans"}, "out/myscans", std::nullopt, std::nullopt},
      {{"/s/scans", "-p", "g"}, std::nullopt, std::nullopt, std::nullopt},
      {{"/s/scans", "-p", "SG"}, std::nullopt, std::nullopt, std::nullopt},
      {{"/s/scans", "-p", "S", "-p", "K"}, std::nullopt, std::nullopt, 'K'},
      {{"/s/scans", "-k", " Wafer\t"}, std::nullopt, "Wafer", std::nullopt},
      {{"/s/scans", "-k", "-d", "-p", "K"}, std::nullopt, "-d", 'K'},
      {{"/s/scans", "x", "-k", "v", "-k"}, std::nullopt, "v", std::nullopt},
  };
  for (const auto& c : cases) {
    const Input input = GetInput(c.args);
    const std::string shown = c.args.size() > 2 ? c.args[1] + " " + c.args[2] : c.args.back();
    if (c.destination) {
      ASSERT_TRUE(input.DestinationDirectory) << shown;
      EXPECT_EQ(*input.DestinationDirectory, temp / *c.destination) << shown;
      EXPECT_TRUE(fs::is_directory(*input.DestinationDirectory)) << shown;
    } else {
      EXPECT_FALSE(input.DestinationDirectory) << shown;
    }
    EXPECT_EQ(input.Key, c.key) << shown;
    EXPECT_EQ(input.Parser, c.parser) << shown;
  }
}

TEST(HelperMorvaneWrapperTest, AKeyThatWouldLeaveTheDestinationIsRefused) {
  TempDir temp;
  Platform::Logger logger = Platform::Logger::Console();
  Testing::WriteFile(temp / "a.txt", "../x: 1\n");
  EXPECT_THROW(ParseStrip(logger, temp.Path(), "../x", {temp / "a.txt"}), Platform::Error);
  EXPECT_FALSE(fs::exists(temp.Path().parent_path() / "x.txt"));
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMorvaneWrapper
