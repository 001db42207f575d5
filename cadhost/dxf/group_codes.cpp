/*
 * Maps a DXF group code to the kind of value it carries. A range test decides each kind, and a
 * table built from those same tests at compile time answers every code from 0 to 1071, so the two
 * always agree. Any other code, negative ones included, falls back to the tests.
 */
#include "cadhost/dxf/group_codes.h"

#include <array>
#include <cstddef>

namespace cadhost::dxf {

namespace {
constexpr bool in(int code, int first, int last) { return code >= first && code <= last; }

constexpr ValueType valueTypeOf(int code) {
  if (in(code, 10, 59) || in(code, 110, 149) || in(code, 210, 239) || in(code, 460, 469) ||
      in(code, 1010, 1059))
    return ValueType::Double;
  if (in(code, 60, 79) || in(code, 170, 179) || in(code, 270, 289) || in(code, 370, 389) ||
      in(code, 400, 409) || in(code, 1060, 1070))
    return ValueType::Int16;
  if (in(code, 90, 99) || in(code, 420, 429) || in(code, 440, 459) || code == 1071)
    return ValueType::Int32;
  if (in(code, 160, 169)) return ValueType::Int64;
  if (in(code, 290, 299)) return ValueType::Bool;
  if (in(code, 310, 319) || code == 1004) return ValueType::Binary;
  // Any code in none of the ranges above is text, 0 to 9 and 999 among them.
  return ValueType::String;
}

// Asked for every number written: looked up rather than tested range by range.
constexpr int kTabled = 1072;
constexpr std::array<ValueType, kTabled> kValueTypes = [] {
  std::array<ValueType, kTabled> types{};
  for (int code = 0; code < kTabled; ++code) types[static_cast<std::size_t>(code)] = valueTypeOf(code);
  return types;
}();
}  // namespace

ValueType valueType(int code) {
  return code >= 0 && code < kTabled ? kValueTypes[static_cast<std::size_t>(code)] : valueTypeOf(code);
}

}  // namespace cadhost::dxf
