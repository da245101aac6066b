#include <gtest/gtest.h>

#include "tools/day/Helper20231010.hpp"

namespace Vorlinde::Day::Helper20231010 {
namespace {

TEST(HgCVMinutesTest, ThreePlacesWithMidpointsToEven) {
  const struct {
    std::int64_t ticks;
    const char* minutes;
  } cases[] = {
      {0, "0"},
      {36000000000, "60"},
      {900000000, "1.5"},
      {600000, "0.001"},
      {300000, "0"},
      {900000, "0.002"},
      {1500000, "0.002"},
      {300001, "0.001"},
      {599999999, "1"},
      {599700000, "1"},
      {599100000, "0.998"},
      {6000000, "0.01"},
      {3155378975999999999, "5258964960"},
  };
  for (const auto& c : cases) EXPECT_EQ(TotalMinutesText(c.ticks), c.minutes) << c.ticks;
}

}  // namespace
}  // namespace Vorlinde::Day::Helper20231010
