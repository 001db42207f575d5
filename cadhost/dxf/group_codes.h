// What kind of value each DXF group code carries.
#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>

namespace cadhost::dxf {

// The binary DXF storage of a group code's value; ASCII files write every kind
// as text.
enum class ValueType { String, Double, Int16, Int32, Int64, Bool, Binary };

ValueType valueType(int code);

// A set of group codes (0 to 1071): which codes of a record its typed fields
// model. Asked once for every tag of every changed record written, so it is a
// bit per code rather than a tree.
class CodeSet {
 public:
  CodeSet() = default;
  CodeSet(std::initializer_list<int> codes) { insert(codes); }
  void insert(int code) {
    if (inRange(code)) bits_.set(static_cast<std::size_t>(code));
  }
  void insert(std::initializer_list<int> codes) {
    for (int code : codes) insert(code);
  }
  bool contains(int code) const { return inRange(code) && bits_.test(static_cast<std::size_t>(code)); }

 private:
  static constexpr int kCodes = 1072;
  static bool inRange(int code) { return code >= 0 && code < kCodes; }
  std::bitset<kCodes> bits_;
};

// Group codes with a meaning of their own in every record.
namespace codes {
inline constexpr int kStructure = 0;       // record type, or SECTION/ENDSEC/EOF
inline constexpr int kName = 2;            // section, table, block name
inline constexpr int kHeaderVariable = 9;  // $NAME in the HEADER section
inline constexpr int kHandle = 5;
inline constexpr int kDimStyleHandle = 105;  // DIMSTYLE entries keep their handle here
inline constexpr int kSubclass = 100;
inline constexpr int kAppData = 102;       // "{APP" ... "}"
inline constexpr int kOwner = 330;
inline constexpr int kXDataApp = 1001;
inline constexpr int kComment = 999;  // a writer's comment line, anywhere in the file
inline constexpr int kTrueColor = 420;     // an entity's own 24-bit colour
inline constexpr int kTransparency = 440;  // an entity's own transparency
}  // namespace codes

}  // namespace cadhost::dxf
