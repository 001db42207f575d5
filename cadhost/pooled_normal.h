// Extrusion directions that repeat across a drawing's records, kept once.
#pragma once

#include "host/cad.h"

namespace cadhost {

// An extrusion direction (group 210) held once in a process-wide pool; a
// record holds only a pointer to it.
//
// Nearly every entity of a drawing lies in the world's x-y plane, so its
// direction is (0, 0, 1), and a mirrored one (0, 0, -1). As a point each
// costs 24 bytes in every text, attribute and block reference; pooled it costs
// 8. The pool keeps each direction exactly as given (its bits: -0.0 stays
// -0.0), so a changed record writes back the very values it read. It only
// grows, with the directions the drawings opened so far used, and a pointer
// handed out never dangles.
class PooledNormal {
 public:
  PooledNormal();  // the world's z axis
  PooledNormal(const cad::Point3& direction);  // NOLINT: implicit, stands in for a point
  PooledNormal(double x, double y, double z) : PooledNormal(cad::Point3{x, y, z}) {}

  const cad::Point3& point() const { return *point_; }
  operator const cad::Point3&() const { return *point_; }
  const cad::Point3* operator->() const { return point_; }

  friend bool operator==(const PooledNormal& a, const PooledNormal& b) { return *a.point_ == *b.point_; }
  friend bool operator==(const PooledNormal& a, const cad::Point3& b) { return *a.point_ == b; }

 private:
  const cad::Point3* point_;
};

}  // namespace cadhost
