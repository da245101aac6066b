// The map from ids to values that the genealogy task finds its records and persons in.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "genealogy/IdMap.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {
namespace {

TEST(IdMapTest, EveryIdOfManyShapesIsFoundAfterTheTableGrew) {
  // Ids in steps of 65536 share their low 16 bits and would crowd together in a table that placed
  // them by those bits alone. The last shape counts down from the largest value, so no id
  // overflows.
  const struct {
    const char* shape;
    std::int64_t first, step;
  } shapes[] = {
      {"one after another", 1, 1}, {"in steps of the table size", 0, 1 << 16},  {"in steps of eight", 8, 8},
      {"negative", -1, -3},        {"at the ends of the range", INT64_MAX, -1},
  };
  for (const auto& shape : shapes) {
    IdMap<std::string> map;  // no room reserved: it grows as ids come
    for (std::int64_t i = 0; i < 5000; ++i) {
      ASSERT_TRUE(map.emplace(shape.first + i * shape.step, std::to_string(i))) << shape.shape;
    }
    EXPECT_EQ(map.size(), 5000u) << shape.shape;
    for (std::int64_t i = 0; i < 5000; ++i) {
      ASSERT_NE(map.Find(shape.first + i * shape.step), nullptr) << shape.shape << " " << i;
      EXPECT_EQ(map.at(shape.first + i * shape.step), std::to_string(i)) << shape.shape;
    }
    // The next id of the same shape was not added and must not be found, however close it lies to
    // the others.
    EXPECT_FALSE(map.contains(shape.first + 5000 * shape.step)) << shape.shape;
  }
}

// For an id that is not there, Find returns null while at throws. Adding an id again returns false
// and changes neither the value 1 nor the size.
TEST(IdMapTest, AnIdKeepsItsFirstValue) {
  IdMap<int> map;
  EXPECT_EQ(map.Find(7), nullptr);
  EXPECT_THROW((void)map.at(7), std::out_of_range);
  map.reserve(10);
  EXPECT_TRUE(map.emplace(7, 1));
  EXPECT_FALSE(map.emplace(7, 2));
  EXPECT_EQ(map.at(7), 1);
  EXPECT_EQ(map.size(), 1u);
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
