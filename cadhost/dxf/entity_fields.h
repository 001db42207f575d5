// The group codes of each entity type the host models, in one table per type.
#pragma once

#include <string>
#include <string_view>

#include "cadhost/dxf/group_codes.h"
#include "cadhost/dxf/tag_buffer.h"
#include "cadhost/dxf/text_codec.h"
#include "cadhost/entity.h"

namespace cadhost::dxf {

// Builds a record's canonical tags into a buffer the writer reuses.
struct TagBuilder {
  const TextCodec& codec;
  bool r12 = false;  // no subclass markers
  TagBuffer tags;

  void add(int code, std::string_view value) { tags.add(code, value); }
  void text(int code, std::string_view value) {
    codec.encodeTo(tags.text(), value);
    tags.end(code);
  }
  void number(int code, double value);
  void integer(int code, int value);
  void angle(int code, double radians);
  void point(int code, const Point& p);
  // 210: the plane of a planar entity, written when it is not the world's.
  void normal(const Point& n);
  void subclass(const char* name) {
    if (!r12) add(100, name);
  }
};

// What reading one record's fields keeps between its groups.
struct FieldReadState {
  std::string mtextChunks;  // MTEXT 3 groups, before the closing 1
  // An extrusion direction is pooled once whole: its 210, 220 and 230 are
  // gathered here and stored by FinishEntityFields, so that the pool never
  // holds the half-read directions between them.
  PooledNormal* normalField = nullptr;
  Point normal;
};

// Reads one group of an entity's own fields (not the common ones: handle,
// owner, layer, colour, linetype, paper space) into its typed data. Codes the
// type does not model are left alone; they stay in the record's source.
void ReadEntityField(EntityData& data, int code, std::string_view value, const TextCodec& codec,
                     FieldReadState& state);

// Stores what ReadEntityField gathered over several groups: call once the
// record's last group is read.
void FinishEntityFields(FieldReadState& state);

// Appends the canonical tags of the data's own fields (subclass markers
// included) and returns the codes they model, the common ones included: the
// merge of a changed record replaces exactly those codes of its source.
// `hasAttributes` tells an INSERT whether ATTRIBs follow it (66).
const CodeSet& WriteEntityFields(const EntityData& data, TagBuilder& builder, bool hasAttributes);

// Whether a code is one of the common fields every entity has (handle, owner,
// layer, colour, linetype, paper space): asked for every group read.
inline bool IsCommonEntityCode(int code) {
  switch (code) {
    case 5: case 330: case 8: case 62: case 6: case 67: return true;
    default: return false;
  }
}

}  // namespace cadhost::dxf
