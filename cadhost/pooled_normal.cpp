#include "cadhost/pooled_normal.h"

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <mutex>

namespace cadhost {

namespace {

using Bits = std::array<std::uint64_t, 3>;

Bits BitsOf(const cad::Point3& p) {
  return {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y), std::bit_cast<std::uint64_t>(p.z)};
}

// The pool itself, keyed by the bits of the three values. Entries of a map keep
// their address when it grows, which makes a pointer to one a stable identity.
class NormalPool {
 public:
  const cad::Point3* Find(const cad::Point3& direction) {
    std::lock_guard lock(mutex_);
    return &points_.try_emplace(BitsOf(direction), direction).first->second;
  }

 private:
  std::mutex mutex_;
  std::map<Bits, cad::Point3> points_;
};

NormalPool& Pool() {
  static auto* pool = new NormalPool;  // never destroyed: records of static drawings may outlive it
  return *pool;
}

const cad::Point3* WorldZ() {
  static const cad::Point3* const z = Pool().Find({0, 0, 1});
  return z;
}

const cad::Point3* MirroredZ() {
  static const cad::Point3* const z = Pool().Find({0, 0, -1});
  return z;
}

}  // namespace

PooledNormal::PooledNormal() : point_(WorldZ()) {}

// The two usual directions are found without the pool's lock: a drawing
// opened on two threads asks for them hundreds of thousands of times.
PooledNormal::PooledNormal(const cad::Point3& direction) {
  const Bits bits = BitsOf(direction);
  if (bits == BitsOf(*WorldZ())) point_ = WorldZ();
  else if (bits == BitsOf(*MirroredZ())) point_ = MirroredZ();
  else point_ = Pool().Find(direction);
}

}  // namespace cadhost
