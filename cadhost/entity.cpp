/*
 * Gives each EntityData alternative its DXF type name, as text and as a pooled value, and supplies
 * the pooled layer and style that entity.h uses as defaults. The names live in one table indexed
 * by the variant's index, and the checks below tie that table to the variant's order.
 */
#include "cadhost/entity.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace cadhost {

namespace {
// The DXF name of each alternative of EntityData, in its order.
constexpr std::array<std::string_view, 14> kTypeNames{
    "INSERT", "ATTRIB", "ATTDEF", "TEXT",    "MTEXT",  "LINE",   "ARC",
    "CIRCLE", "LWPOLYLINE", "POLYLINE", "VERTEX", "POINT", "SEQEND", ""};
// Adding or reordering an alternative without updating the table stops compilation here, so
// data.index() always picks the matching name.
static_assert(kTypeNames.size() == std::variant_size_v<EntityData>);
template <std::size_t I, class T>
constexpr bool kAlternative = std::is_same_v<std::variant_alternative_t<I, EntityData>, T>;
static_assert(kAlternative<0, InsertData> && kAlternative<1, AttribData> && kAlternative<2, AttdefData> &&
              kAlternative<3, TextData> && kAlternative<4, MTextData> && kAlternative<5, LineData> &&
              kAlternative<6, ArcData> && kAlternative<7, CircleData> && kAlternative<8, LwPolylineData> &&
              kAlternative<9, PolylineData> && kAlternative<10, VertexData> && kAlternative<11, PointData> &&
              kAlternative<12, SeqEndData> && kAlternative<13, OtherData>);
}  // namespace

std::string DxfTypeName(const EntityData& data) { return std::string(kTypeNames[data.index()]); }

const PooledText& PooledDxfTypeName(const EntityData& data) {
  // The array is built on the first call, with each name pooled once; later calls only index into
  // it.
  static const auto pooled = [] {
    std::array<PooledText, kTypeNames.size()> names;
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kTypeNames[i];
    return names;
  }();
  return pooled[data.index()];
}

const PooledText& LayerZero() {
  // Being a function-local static, it is built on first use, so it is ready even for an Entity
  // made during another file's static initialisation.
  static const PooledText zero("0");
  return zero;
}

const PooledText& StandardStyle() {
  static const PooledText standard("Standard");
  return standard;
}

}  // namespace cadhost
