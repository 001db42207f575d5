#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <thread>

#include "cadhost/pooled_normal.h"

namespace cadhost {
namespace {

using cad::Point3;

// A pooled direction gives back exactly what it was given, down to the sign of
// a zero (a changed record writes its direction from these values), and equal
// directions made apart, on any thread, are one pool entry.
TEST(PooledNormal, KeepsTheExactDirectionAndSharesEqualOnes) {
  EXPECT_EQ(PooledNormal().point(), (Point3{0, 0, 1}));
  EXPECT_EQ(&PooledNormal().point(), &PooledNormal(0, 0, 1).point());

  const Point3 tilted{0.6, -0.0, 0.8};
  const PooledNormal a(tilted);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a->y), std::bit_cast<std::uint64_t>(-0.0));
  EXPECT_EQ(a.point(), tilted);
  // +0.0 and -0.0 are equal values but kept apart, each as given.
  const PooledNormal b(Point3{0.6, 0.0, 0.8});
  EXPECT_NE(&a.point(), &b.point());
  EXPECT_EQ(std::bit_cast<std::uint64_t>(b->y), 0u);
  EXPECT_EQ(a, b);

  PooledNormal fromThread;
  std::thread([&] { fromThread = PooledNormal(tilted); }).join();
  EXPECT_EQ(&fromThread.point(), &a.point());
  EXPECT_EQ(&PooledNormal(0, 0, -1).point(), &PooledNormal(Point3{0, 0, -1}).point());
}

}  // namespace
}  // namespace cadhost
