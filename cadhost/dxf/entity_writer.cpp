/*
 * Writes one entity record by building its canonical tags and merging them with its source. The
 * type name, handle, owner, AcDbEntity marker and common fields come first, then the typed fields
 * from the entity's table. Extended data goes into a separate reused buffer, and writeMergedRecord
 * combines the source tags with these buffers, replacing the modelled codes.
 */
#include "cadhost/dxf/entity_writer.h"

#include <charconv>

#include "cadhost/dxf/tag_writer.h"
#include "cadhost/dxf/values.h"

namespace cadhost::dxf {

namespace {

void appendInteger(TagBuffer& out, int code, std::int32_t value) {
  char buffer[16];
  out.text().append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  out.end(code);
}

}  // namespace

// Each application's name comes first, under kXDataApp, followed by its items; a point item
// becomes three groups, code, code + 10 and code + 20.
void appendXData(TagBuffer& out, const std::vector<ExtendedData>& xdata, const TextCodec& codec) {
  for (const ExtendedData& data : xdata) {
    codec.encodeTo(out.text(), data.application);
    out.end(codes::kXDataApp);
    for (const cad::XDataItem& item : data.items) {
      if (const auto* text = std::get_if<std::string>(&item.value)) {
        // Only 1000 and 1003 strings are encoded; other strings are written as their raw bytes.
        if (item.code == 1000 || item.code == 1003) codec.encodeTo(out.text(), *text);
        else out.text() += *text;
        out.end(item.code);
      } else if (const auto* real = std::get_if<double>(&item.value)) {
        out.addReal(item.code, *real);
      } else if (const auto* integer = std::get_if<std::int32_t>(&item.value)) {
        appendInteger(out, item.code, *integer);
      } else if (const auto* point = std::get_if<Point>(&item.value)) {
        out.addReal(item.code, point->x);
        out.addReal(item.code + 10, point->y);
        out.addReal(item.code + 20, point->z);
      }
    }
  }
}

void EntityRecordWriter::write(TagWriter& out, const Entity& entity, bool hasAttributes) {
  TagBuilder& b = builder_;
  b.tags.clear();
  // When the entity has no type name of its own, the name is derived from its data.
  if (entity.type.empty()) b.add(0, DxfTypeName(entity.data));
  else b.add(0, entity.type.str());
  if (entity.handle) b.add(5, HandleText(entity.handle));
  // R12 output never carries an owner.
  if (!context_.r12 && entity.owner) b.add(330, HandleText(entity.owner));
  b.subclass("AcDbEntity");
  if (entity.paperSpace) b.integer(67, 1);
  b.text(8, entity.layer);
  if (!entity.linetype.empty()) b.text(6, entity.linetype);
  // By-layer colour is left out; layer is always written.
  if (entity.color != cad::kColorByLayer) b.integer(62, entity.color);
  const CodeSet& modelled = WriteEntityFields(entity.data, b, hasAttributes);
  // The xdata buffer is cleared and reused for each record.
  xdata_.clear();
  appendXData(xdata_, entity.xdata.groups(), context_.codec);
  // A record the host made has only its fields: the merge writes them as they are.
  writeMergedRecord(out, entity.SourceTags(), b.tags, modelled, xdata_, scratch_);
}

}  // namespace cadhost::dxf
