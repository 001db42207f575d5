/*
 * Turns one record of a shared tag list into an Entity. The type name picks the empty typed data,
 * and the record's range in the file is kept as its source. Each group is then skipped
 * (application data), routed to the common-field reader, or dispatched to the type's table. The
 * first extended-data or embedded-object group stops the scan, and the extended data is then
 * parsed from the record's layout. FinishEntityFields runs after the scan, so a normal gathered
 * from the file is always stored.
 */
#include "cadhost/dxf/entity_reader.h"

#include <string_view>
#include <utility>

#include "cadhost/dxf/entity_fields.h"
#include "cadhost/dxf/group_codes.h"
#include "cadhost/dxf/values.h"

namespace cadhost::dxf {

namespace {

// The fields every entity has; its own fields come from its type's table.
struct CommonFieldReader {
  const TextCodec& codec;
  Entity& entity;
  // Only the first owner group (330) sets the owner; later 330 groups are ignored.
  bool sawOwner = false;

  void operator()(int code, std::string_view value) {
    switch (code) {
      // A handle that fails to parse is stored as 0.
      case 5: entity.handle = ParseHandle(value).value_or(0); break;
      case 330:
        if (!sawOwner) entity.owner = ParseHandle(value).value_or(0);
        sawOwner = true;
        break;
      case 8: entity.layer = codec.decode(value); break;
      // kColorByLayer is passed as toInt's second argument.
      case 62: entity.color = toInt(value, cad::kColorByLayer); break;
      case 6: entity.linetype = codec.decode(value); break;
      // Only a value of exactly 1 marks paper space.
      case 67: entity.paperSpace = toInt(value) == 1; break;
      default: break;
    }
  }
};

template <class Data>
void makeEmpty(EntityData& data) {
  data.emplace<Data>();
}

// The modelled entity types by the name the file gives them.
constexpr std::pair<std::string_view, void (*)(EntityData&)> kModelledTypes[] = {
    {"INSERT", makeEmpty<InsertData>}, {"ATTRIB", makeEmpty<AttribData>}, {"ATTDEF", makeEmpty<AttdefData>},
    {"TEXT", makeEmpty<TextData>},     {"MTEXT", makeEmpty<MTextData>},   {"LINE", makeEmpty<LineData>},
    {"ARC", makeEmpty<ArcData>},       {"CIRCLE", makeEmpty<CircleData>}, {"LWPOLYLINE", makeEmpty<LwPolylineData>},
    {"POLYLINE", makeEmpty<PolylineData>}, {"VERTEX", makeEmpty<VertexData>}, {"POINT", makeEmpty<PointData>},
    {"SEQEND", makeEmpty<SeqEndData>},
};

// Gives the entity's data the empty fields of its type, made in place.
void makeEmptyData(EntityData& data, std::string_view type) {
  // A type name outside this list gets OtherData, whose fields are left in the source; SEQEND gets
  // data but has no table.
  for (const auto& [name, make] : kModelledTypes)
    if (name == type) return make(data);
  data.emplace<OtherData>();
}

// For codes 1010 to 1013, the following code + 10 and code + 20 groups join the point, and `i`
// advances past them: 1010, 1020, 1030 make one point, while a lone 1010 sets only x.
cad::XDataValue xdataValue(int code, const TagList& tags, std::uint32_t& i, std::uint32_t last,
                           const TextCodec& codec) {
  const std::string_view value = tags.value(i);
  if (code >= 1010 && code <= 1013) {
    Point point;
    point.x = toDouble(value);
    if (i + 1 < last && tags.code(i + 1) == code + 10) point.y = toDouble(tags.value(++i));
    if (i + 1 < last && tags.code(i + 1) == code + 20) point.z = toDouble(tags.value(++i));
    return point;
  }
  if (code >= 1040 && code <= 1042) return toDouble(value);
  // Both integer codes are held as int32.
  if (code == 1070 || code == 1071) return static_cast<std::int32_t>(toInt(value));
  // Only 1000 and 1003 go through the codec; other strings are kept as raw text.
  if (code == 1000 || code == 1003) return codec.decode(value);
  return std::string(value);
}

}  // namespace

std::vector<ExtendedData> readXData(const TagList& tags, const RecordLayout& layout, const TextCodec& codec) {
  std::vector<ExtendedData> all;
  for (const auto& part : layout.xdata) {
    ExtendedData data;
    data.application = codec.decode(part.name);
    // Each part's items start after its first tag; a point can consume several tags per item.
    for (std::uint32_t i = part.tags.first + 1; i < part.tags.last; ++i) {
      const int code = tags.code(i);
      data.items.push_back(cad::XDataItem{static_cast<std::int16_t>(code), xdataValue(code, tags, i, part.tags.last, codec)});
    }
    all.push_back(std::move(data));
  }
  return all;
}

Entity readEntity(const std::shared_ptr<const TagList>& file, Record record, const TextCodec& codec) {
  const TagList& tags = *file;
  Entity entity;
  entity.type = tags.value(record.first);
  makeEmptyData(entity.data, entity.type);
  // The source shares ownership of the tag list, so the record's tags stay alive as long as the
  // entity does.
  entity.source.emplace(file, record.first, record.last);
  CommonFieldReader common{codec, entity};
  FieldReadState state;
  bool hasXData = false;
  const bool other = std::holds_alternative<OtherData>(entity.data);
  for (std::uint32_t i = record.first + 1; i < record.last; ++i) {
    const int code = tags.code(i);
    const std::string_view value = tags.value(i);
    if (code == codes::kAppData && value.starts_with('{')) {  // app data: not the entity's own fields
      while (i + 1 < record.last && !(tags.code(i + 1) == codes::kAppData && tags.value(i + 1) == "}")) ++i;
      ++i;
      continue;
    }
    if (code >= 1000 || code == 101) {  // extended data, or an embedded object
      hasXData = true;
      // Groups after this point are not read as fields; readXData finds the extended data through
      // the record's layout.
      break;
    }
    if (IsCommonEntityCode(code)) {
      common(code, value);
      // No modelled type has a field of these codes.
      continue;
    }
    // OtherData has no table, so its groups are skipped here.
    if (!other) ReadEntityField(entity.data, code, value, codec, state);
  }
  FinishEntityFields(state);
  if (hasXData) entity.xdata = readXData(tags, layoutOf(tags, record), codec);
  return entity;
}

}  // namespace cadhost::dxf
