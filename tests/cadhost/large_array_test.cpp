#include <gtest/gtest.h>

#include <cstdint>

#include "cadhost/large_arrays.h"

namespace cadhost {
namespace {

struct Position {
  std::uint32_t start = 0;
  std::int16_t code = 0;
};

// Values pushed past the room the array had, across a reserve, and written
// into its room from elsewhere are all kept in order; an array moved keeps
// them and leaves the other empty.
TEST(LargeArray, KeepsEveryValueAsItGrowsAndWhatWasWrittenIntoItsRoom) {
  LargeArray<Position> array;
  for (std::uint32_t i = 0; i < 100; ++i) array.push_back({i, static_cast<std::int16_t>(i % 7)});
  array.reserve(kHugePageBytes / sizeof(Position) + 1);  // from the heap to mapped huge pages
  for (std::uint32_t i = 100; i < 1000; ++i) array.push_back({i, static_cast<std::int16_t>(i % 7)});
  ASSERT_GE(array.roomLeft(), 500u);
  for (std::uint32_t i = 0; i < 500; ++i) array.room()[i] = {1000 + i, static_cast<std::int16_t>((1000 + i) % 7)};
  array.extendInto(500);

  const LargeArray<Position> moved = std::move(array);
  EXPECT_TRUE(array.empty());
  ASSERT_EQ(moved.size(), 1500u);
  for (std::uint32_t i = 0; i < moved.size(); ++i) {
    ASSERT_EQ(moved[i].start, i);
    ASSERT_EQ(moved[i].code, i % 7);
  }
}

}  // namespace
}  // namespace cadhost
