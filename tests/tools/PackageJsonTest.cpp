// Reading registry documents strictly, and the date-times of their "time" maps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/Error.hpp"
#include "support/ScopedTimeZone.hpp"
#include "tools/PackageJson.hpp"

namespace Vorlinde::Models {
namespace {

using namespace std::chrono;

// sys_days counts from the epoch in universal time, so the result does not depend on the time zone
// that the tests switch to.
Platform::Timestamp Utc(sys_days day, int hour, int minute, int second, int milliseconds = 0) {
  return Platform::Timestamp{
      (day + hours{hour} + minutes{minute} + seconds{second} + std::chrono::milliseconds{milliseconds})
          .time_since_epoch()};
}

TEST(PackageJsonTest, ReadsTheFourMembersAndSkipsTheRest) {
  // The nested "time" and "name" hold types that would be refused at the top level, and they come
  // before the real members. Reading them by name alone, without regard to depth, would fail or
  // pick up wrong values.
  const std::optional<PackageJson> package = ReadPackageJson(R"({
    "_id": "lodash", "_rev": "7-abc", "versions": {"4.17.21": {"deps": [1, {"time": "x"}], "name": 3}},
    "name": "lodash",
    "time": {"created": "2012-04-23T16:37:12.000Z", "4.17.21": "2021-02-20T15:42:16.891Z"},
    "maintainers": [{"name": 1}], "extra": null, "flag": true
  })",
                                                             "package.json");
  ASSERT_TRUE(package);
  EXPECT_EQ(package->Name, "lodash");
  EXPECT_EQ(package->Rev, "7-abc");
  EXPECT_EQ(package->Id, "lodash");
  ASSERT_TRUE(package->Times);
  EXPECT_EQ(package->Times->size(), 2u);
  EXPECT_EQ(package->Times->at("4.17.21").Instant, Utc(2021y / February / 20, 15, 42, 16, 891));
}

TEST(PackageJsonTest, NullAndMissingMembers) {
  // A document that is just null is valid and yields no package, whereas a null member yields a
  // package with that member unset, the same as if it were missing.
  EXPECT_FALSE(ReadPackageJson("null", "p"));
  const std::optional<PackageJson> package = ReadPackageJson(R"({"name": null, "time": null})", "p");
  ASSERT_TRUE(package);
  EXPECT_EQ(*package, PackageJson(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
  // An empty map is kept apart from a missing one: Times is set but holds nothing.
  EXPECT_TRUE(ReadPackageJson(R"({"time": {}})", "p")->Times->empty());
}

TEST(PackageJsonTest, MalformedDocumentsNameTheFile) {
  const char* cases[] = {
      R"({"name": "a",})",              // trailing comma
      "// comment\n{\"name\": \"a\"}",  // comment
      R"({"name": 3})",                 // wrong types
      R"({"_id": {"a": 1}})",
      R"({"time": ["2021-02-20T15:42:16Z"]})",
      R"({"time": {"1.0.0": 5}})",
      R"({"time": {"1.0.0": null}})",
      R"({"time": {"1.0.0": "yesterday"}})",
      R"([1, 2])",
      R"("text")",
      R"({"name": "a")",                                 // cut short
      R"({"time": {"1.0.0": "0000-01-01T00:00:00Z"}})",  // year 0 is no date
      R"({"other": 1E400})",                             // beyond a double, even where skipped
  };
  // The brackets balance, so the nesting depth is the only thing wrong with this text. The list
  // below stores a bare pointer into the string, which must therefore stay alive and unchanged
  // until the loop ends.
  const std::string deep = "{\"other\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  std::vector<const char*> all(std::begin(cases), std::end(cases));
  all.push_back(deep.c_str());  // deeper than every reader's limit, even where skipped
  for (const char* json : all) {
    try {
      ReadPackageJson(json, "/mirror/lodash/package.json");
      ADD_FAILURE() << "accepted: " << json;
    } catch (const Platform::Error& error) {
      // Only Platform::Error is caught, so an exception of another type from the parser fails the
      // test too. The path must appear in single quotes.
      EXPECT_NE(error.Message().find("'/mirror/lodash/package.json'"), std::string::npos) << error.Message();
    }
  }
}

class PackageTimeTest : public ::testing::Test {
 protected:
  // Texts without an offset are read as local time, so the expected instants hold only in a fixed
  // zone.
  void SetUp() override { Zone_.Use("Europe/Berlin"); }

 private:
  Testing::ZoneSwitch Zone_;
};

// Berlin is an hour ahead of universal time in February.
TEST_F(PackageTimeTest, TimesByZone) {
  // A tick is 100 nanoseconds: the first and third rows differ by 8910000 ticks, which is 0.891
  // seconds. Ticks follow the clock reading, not the instant: universal time for a text ending in
  // Z, Berlin time otherwise. So 15:42:16+02:00 is the instant 13:42:16 and counts as 14:42:16, an
  // hour of ticks less than the third row. A bare date is midnight in Berlin, 23:00 universal time
  // on the day before.
  const struct {
    const char* text;
    Platform::Timestamp instant;
    bool universal;
    std::int64_t ticks;
  } cases[] = {
      {"2021-02-20T15:42:16.891Z", Utc(2021y / February / 20, 15, 42, 16, 891), true, 637494325368910000},
      {"2021-02-20T15:42:16+02:00", Utc(2021y / February / 20, 13, 42, 16), false, 637494289360000000},
      {"2021-02-20T15:42:16", Utc(2021y / February / 20, 14, 42, 16), false, 637494325360000000},
      {"2021-02-20T15:42", Utc(2021y / February / 20, 14, 42, 0), false, 637494325200000000},
      {"2021-02-20", Utc(2021y / February / 19, 23, 0, 0), false, 637493760000000000},
  };
  for (const auto& c : cases) {
    const std::optional<PackageTime> time = ParsePackageTime(c.text);
    ASSERT_TRUE(time) << c.text;
    EXPECT_EQ(time->Instant, c.instant) << c.text;
    EXPECT_EQ(time->IsUniversal, c.universal) << c.text;
    EXPECT_EQ(time->Ticks(), c.ticks) << c.text;
  }
  // Bad text gives an empty result instead of an exception. Several cases put a sign where a digit
  // belongs, such as "-1" for the hour or "-021" for the year. They have the right width, and a
  // general integer parser would accept them, so each character has to be checked as a digit.
  for (const char* bad : {"2021-02-30T00:00:00Z", "2021-02-20T25:00:00Z", "2021-02-20 15:42:16Z",
                          "2021-02-20T15:42:16ZZ", "2021-2-20", "2021-02-20T15:42:16.Z", "", "2021-02-20T-1:00:00Z",
                          "2021-02-20T15:-5:16", "-021-02-20", "2021-02-20T15:42:16+-1:00"}) {
    EXPECT_FALSE(ParsePackageTime(bad)) << bad;
  }
}

}  // namespace
}  // namespace Vorlinde::Models
